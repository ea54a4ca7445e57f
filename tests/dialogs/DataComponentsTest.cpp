/*
 * Exercises the ADO-style database, table and query components against the SQLite fixture
 * database. It covers creation by class name with companion objects, renaming, password masking,
 * login prompts, filters, master/detail links, band datasets, parameter expressions and record
 * streaming. Components are built with CreateObject(okAddIn, ...), named through AssignProperty,
 * and refer to each other by name, mostly to the database called Database1 that the fixture class
 * sets up. Persistence tests write records with StreamWriter into a QBuffer and read them back
 * with StreamReader into new objects of the same classes in the same order. Only then is
 * AfterTemplateLoad called on every loaded object, so names can resolve to objects read later.
 */
#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoQuery.h"
#include "dialogs/AdoTable.h"
#include "data/Components.h"
#include "data/KmDataset.h"
#include "data/SqlError.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "engine/SqliteFixture.h"

#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Creates a component of the named class and sets its Name. The static_cast assumes className
// names T itself or a class derived from it.
template <class T>
std::unique_ptr<T> Create(const QString& className, const QString& name)
{
    std::unique_ptr<TkmView> view = CreateObject(okAddIn, className);
    EXPECT_NE(view, nullptr);
    view->AssignProperty(QStringLiteral("Name"), km::Variant(name));
    // release hands the object to the typed pointer, so ownership moves without a second delete.
    return std::unique_ptr<T>(static_cast<T*>(view.release()));
}

// Writes the views' records one after another and reads them back into new
// views in the same order, then runs AfterTemplateLoad on all of them.
std::vector<std::unique_ptr<TkmView>> RoundTrip(const std::vector<TkmView*>& views)
{
    QByteArray bytes;
    {
        // The writer and buffer live in their own scope, so both are gone before the bytes are
        // read back.
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter w(out);
        for (TkmView* v : views)
            v->WriteRecord(w);
    }
    // ReadRecord needs an object of the right class up front, so the class names are taken from
    // the originals before anything is read.
    std::vector<QString> classes;
    for (TkmView* v : views)
        classes.push_back(v->ClassName());
    std::vector<std::unique_ptr<TkmView>> loaded;
    kmtest::ReadBuffer in(bytes);
    km::StreamReader r(in.device());
    for (const QString& c : classes) {
        loaded.push_back(CreateObject(okAddIn, c));
        loaded.back()->ReadRecord(r);
    }
    // AfterTemplateLoad waits until every record is in, so a view can link by name to one that
    // came later in the stream.
    for (auto& v : loaded)
        v->AfterTemplateLoad();
    return loaded;
}

// Supplies path, the SQLite file whose customers and orders tables the assertions below depend on.
class DataComponentsTest : public kmtest::SqliteFixture {
protected:
    void SetUp() override
    {
        SqliteFixture::SetUp();
        // Named Database1 so tables and queries can link to it by setting their Database property
        // to that name.
        database = Create<TkmADODatabase>(QStringLiteral("TkmADODatabase"), QStringLiteral("Database1"));
        database->AssignProperty(QStringLiteral("DatabaseName"),
                                 km::Variant(QStringLiteral("Provider=SQLite;Data Source=") + path));
    }

    std::unique_ptr<TkmADODatabase> database;
};

struct NameCase {
    const char* className;
    const char* prefix;
};

// One instance per NameCase: each class must be creatable, carry the given NamePrefix and have bit
// 0x4000 set in Flags.
class ComponentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ComponentNameTest, CreatedByClassNameWithCompanions)
{
    auto view = CreateObject(okAddIn, QString::fromUtf8(GetParam().className));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->NamePrefix, QString::fromUtf8(GetParam().prefix));
    EXPECT_TRUE(view->Flags & 0x4000);
}

INSTANTIATE_TEST_SUITE_P(Classes, ComponentNameTest,
                         ::testing::Values(NameCase{"TkmADODatabase", "Database"}, NameCase{"TkmADOTable", "Table"},
                                           NameCase{"TkmADOQuery", "Query"}));

// A query named Query1 registers companions findable by global path: "_Query1" for ReportDataSet
// and "SQuery1" for DataSourceLink.
TEST(DataComponentNames, RenamingRenamesCompanions)
{
    auto query = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("Query1"));
    EXPECT_NE(FindComponentByPath(nullptr, QStringLiteral("_Query1")), nullptr);
    EXPECT_NE(FindComponentByPath(nullptr, QStringLiteral("SQuery1")), nullptr);
    // The property is spelled "NAME" here, so the lookup is case-insensitive. Renaming moves both
    // companions, and the query's Data, to the new name.
    query->AssignProperty(QStringLiteral("NAME"), km::Variant(QStringLiteral("Orders")));
    EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("_Query1")), nullptr);
    EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("_Orders")), &query->ReportDataSet());
    EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("SOrders")), &query->DataSourceLink());
    EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("Orders")), &query->Data());
    // Destroying the query also unregisters its companions.
    query.reset();
    EXPECT_EQ(FindComponentByPath(nullptr, QStringLiteral("_Orders")), nullptr);
}

// The connection string carries a password. Reading DatabaseName shows it as four asterisks, while
// the connection keeps the real one.
TEST_F(DataComponentsTest, PasswordIsMaskedAndNeverStored)
{
    database->AssignProperty(QStringLiteral("DatabaseName"),
                             km::Variant(QStringLiteral("Provider=SQLite;Data Source=") + path +
                                         QStringLiteral(";Password=hunter2")));
    const QString shown = database->ReadProperty(QStringLiteral("DatabaseName")).toString();
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Password=****")));
    // Writing back what was shown keeps the password.
    database->AssignProperty(QStringLiteral("DatabaseName"), km::Variant(shown));
    // The masked text assigned back must not overwrite the stored password with asterisks.
    EXPECT_TRUE(database->Connection().ConnectionString().endsWith(QStringLiteral("Password=hunter2")));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    km::StreamWriter w(out);
    // The record must hold neither the password nor even the word "Password".
    database->WriteRecord(w);
    EXPECT_FALSE(bytes.contains("hunter2"));
    EXPECT_FALSE(bytes.contains("Password"));
}

TEST_F(DataComponentsTest, LoginPromptAsksThroughTheInteraction)
{
    // RecordingScope captures prompts. Its password field is the answer given when a password is
    // asked for.
    RecordingScope recording;
    // Clears KM_DB_PASSWORD so the outcome does not depend on the environment.
    qunsetenv("KM_DB_PASSWORD");
    database->AssignProperty(QStringLiteral("LoginPrompt"), km::Variant(true));
    recording->password = QStringLiteral("pw");
    // With LoginPrompt on, connecting asks for the password exactly once and then connects.
    database->AssignProperty(QStringLiteral("Connected"), km::Variant(true));
    EXPECT_EQ(recording->passwordAsked, 1);
    EXPECT_TRUE(database->ReadProperty(QStringLiteral("Connected")).toBool());
    database->AssignProperty(QStringLiteral("Connected"), km::Variant(false));
    // With no answer available, connecting fails with SqlError rather than connecting without a
    // password.
    recording->password.reset();
    EXPECT_THROW(database->AssignProperty(QStringLiteral("Connected"), km::Variant(true)), km::SqlError);
}

TEST_F(DataComponentsTest, TableReadsFieldsAndFilters)
{
    auto table = Create<TkmADOTable>(QStringLiteral("TkmADOTable"), QStringLiteral("Table1"));
    table->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    table->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("customers")));
    table->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    // The fixture's customers table has 200 rows and 4 columns.
    EXPECT_EQ(table->ReadProperty(QStringLiteral("RecordCount")).toInt(), 200);
    EXPECT_EQ(table->ReadProperty(QStringLiteral("FieldCount")).toInt(), 4);
    EXPECT_FALSE(table->ReadProperty(QStringLiteral("EOF")).toBool());
    // The filter keeps 100 of the 200 rows, and RecordCount counts only the filtered rows.
    table->AssignProperty(QStringLiteral("Filter"), km::Variant(QStringLiteral("country = 'FR'")));
    EXPECT_EQ(table->ReadProperty(QStringLiteral("RecordCount")).toInt(), 100);
    table->CallMethod(QStringLiteral("NEXT"), {}, {}, {});
    // After one NEXT in the filtered set, the NAME field read through GETINDEXPROPERTY is "C4".
    EXPECT_EQ(table->CallMethod(QStringLiteral("GETINDEXPROPERTY"), km::Variant(QStringLiteral("Fields")),
                                km::Variant(QStringLiteral("NAME")), {})
                  .toString(),
              QStringLiteral("C4"));
    // A filter of only blanks counts as no filter, so all 200 rows are back.
    table->AssignProperty(QStringLiteral("Filter"), km::Variant(QStringLiteral("   ")));
    EXPECT_EQ(table->ReadProperty(QStringLiteral("RecordCount")).toInt(), 200);
    EXPECT_EQ(table->ReadProperty(QStringLiteral("Database")).toString(), QStringLiteral("Database1"));
    // Naming a database that does not exist clears the link, so Database reads empty, and closes
    // the table.
    table->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Nowhere")));
    EXPECT_EQ(table->ReadProperty(QStringLiteral("Database")).toString(), QString());
    EXPECT_FALSE(table->ReadProperty(QStringLiteral("Active")).toBool());
}

// The detail is written before both the database and the master it refers to. Loading must still
// link it and reopen it.
TEST_F(DataComponentsTest, DetailSavedBeforeItsMasterIsLinkedAndOpenAfterLoading)
{
    auto master = Create<TkmADOTable>(QStringLiteral("TkmADOTable"), QStringLiteral("Customers"));
    master->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    master->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("customers")));
    auto detail = Create<TkmADOTable>(QStringLiteral("TkmADOTable"), QStringLiteral("Orders"));
    detail->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    detail->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("orders")));
    detail->AssignProperty(QStringLiteral("MasterSource"), km::Variant(QStringLiteral("Customers")));
    // Links orders.customer_id to the master's id field.
    detail->AssignProperty(QStringLiteral("MasterFields"), km::Variant(QStringLiteral("customer_id=id")));
    master->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    detail->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    EXPECT_EQ(detail->ReadProperty(QStringLiteral("MasterSource")).toString(), QStringLiteral("Customers"));

    // Stream order: detail first, so its Database and MasterSource names point to objects not yet
    // read when it is loaded.
    std::vector<TkmView*> order{detail.get(), database.get(), master.get()};
    QByteArray unused;
    // The originals stay alive while the records are written and are destroyed before reading, so
    // names can resolve only to the loaded objects.
    auto savedDatabase = std::move(database);
    auto savedMaster = std::move(master);
    auto savedDetail = std::move(detail);
    // Read back into fresh components after the originals are gone.
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter w(out);
        for (TkmView* v : order)
            v->WriteRecord(w);
    }
    savedDetail.reset();
    savedMaster.reset();
    savedDatabase.reset();
    kmtest::ReadBuffer in(bytes);
    km::StreamReader r(in.device());
    std::vector<std::unique_ptr<TkmView>> loaded;
    // Same class sequence as order: detail, database, master.
    for (const char* c : {"TkmADOTable", "TkmADODatabase", "TkmADOTable"}) {
        loaded.push_back(CreateObject(okAddIn, QString::fromLatin1(c)));
        loaded.back()->ReadRecord(r);
    }
    for (auto& v : loaded)
        v->AfterTemplateLoad();
    auto* loadedDetail = static_cast<TkmADOTable*>(loaded[0].get());
    auto* loadedMaster = static_cast<TkmADOTable*>(loaded[2].get());
    EXPECT_EQ(loadedDetail->ReadProperty(QStringLiteral("MasterSource")).toString(), QStringLiteral("Customers"));
    ASSERT_TRUE(loadedDetail->ReadProperty(QStringLiteral("Active")).toBool());
    EXPECT_TRUE(loadedMaster->ReadProperty(QStringLiteral("Active")).toBool());
    // The loaded detail shows the two orders of the master's first customer.
    EXPECT_EQ(loadedDetail->ReadProperty(QStringLiteral("RecordCount")).toInt(), 2);
    // Moving the master to its last row moves the detail along, so the detail's customer_id
    // becomes 200.
    loadedMaster->CallMethod(QStringLiteral("LAST"), {}, {}, {});
    EXPECT_EQ(loadedDetail->Data().FieldValue(QStringLiteral("customer_id")).toInt(), 200);
}

TEST_F(DataComponentsTest, BandDatasetTextPrintsTheQueryRecords)
{
    auto query = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("Query1"));
    query->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    // A SQL text with line breaks is split into lines, which gives SQL.Count 3 here.
    query->AssignProperty(QStringLiteral("SQL"), km::Variant(QStringLiteral("SELECT name\nFROM customers\nWHERE id <= 7")));
    EXPECT_EQ(query->ReadProperty(QStringLiteral("SQL.Count")).toInt(), 3);
    // DatasetOfBand resolves the "_Query1" companion name to the query's ReportDataSet.
    TkmBandDataset band = DatasetOfBand(QStringLiteral("_Query1"), nullptr);
    ASSERT_EQ(band.Dataset, &query->ReportDataSet());
    int n = 0;
    // Walking First to Eof visits the 7 rows with id from 1 to 7.
    for (band.Dataset->First(); !band.Dataset->Eof(); band.Dataset->Next())
        ++n;
    EXPECT_EQ(n, 7);
}

TEST_F(DataComponentsTest, ExpressionParametersUsePlaceholdersInTheDesignerAndValuesInARun)
{
    auto query = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("Query1"));
    query->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    // The three placeholders become Params in the order they appear: d, n, s.
    query->SetSql({QStringLiteral("SELECT :d AS d, :n AS n, :s AS s")});
    auto& params = query->Query().Params();
    ASSERT_EQ(params.size(), 3u);
    // d is typed as a date and n as an integer. s keeps the default type, which yields a string
    // placeholder below.
    params[0].TypeIndex = ptDate;
    params[1].TypeIndex = ptInteger;
    for (auto& p : params) {
        p.ExpressionMode = true;
        // Expression mode makes each parameter take its value from the expression stored under its
        // name, here "[d]", "[n]" and "[s]".
        query->ParamExpressions.SetVariable(p.Name, km::Variant(QStringLiteral("[") + p.Name + QStringLiteral("]")));
    }
    // Outside a run, expressions are not evaluated. Each parameter gets a placeholder matching its
    // type: dateTime(36526), 0, or "0".
    query->AssignParameters();
    EXPECT_TRUE(params[0].Value.identical(km::Variant::dateTime(36526)));
    EXPECT_TRUE(params[1].Value.identical(km::Variant(0)));
    EXPECT_TRUE(params[2].Value.identical(km::Variant(QStringLiteral("0"))));

    // In a build run the EvaluateExpression hook is used, so s reads "[s]" plus "!".
    TkmRunModeScope run(rmBuild);
    Engine().EvaluateExpression = [](const QString& text) { return km::Variant(text + QStringLiteral("!")); };
    query->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    EXPECT_EQ(query->Data().FieldValue(QStringLiteral("s")).toString(), QStringLiteral("[s]!"));
    query->AssignProperty(QStringLiteral("Active"), km::Variant(false));

    // When evaluation throws, activating rethrows km::Error. Memo then holds only "[d]", the first
    // expression tried, and CurrentObject is the query.
    Engine().EvaluateExpression = [](const QString&) -> km::Variant { throw km::Error(QStringLiteral("bad")); };
    EXPECT_THROW(query->AssignProperty(QStringLiteral("Active"), km::Variant(true)), km::Error);
    EXPECT_EQ(Engine().CurrentObject, query.get());
    EXPECT_EQ(query->Memo, QStringList{QStringLiteral("[d]")});
    // Engine state is shared by later tests, so the hooks are reset here.
    Engine().CurrentObject = nullptr;
    Engine().EvaluateExpression = nullptr;
}

struct ParamBlockCase {
    // Each entry is written as a stored type word, a flag word of 1 and the expression "1+1".
    std::vector<int> types;  // stored type index per entry
    int expectedFirstType;
};

class ParamBlockTest : public ::testing::TestWithParam<ParamBlockCase> {};

// The query record's parameter block is replaced by a hand-built one. Reading must consume exactly
// that block, whatever the entry count or type values.
TEST_P(ParamBlockTest, ReadsWithinTheTable)
{
    auto query = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("QueryP"));
    query->SetSql({QStringLiteral("SELECT :a")});
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter w(out);
        // Replace the stored parameter block by the case's entries.
        query->WriteRecord(w);
    }
    // Drops the 9 bytes the record ends with for one parameter: count word, type word, flag word
    // and an empty string taking 3 bytes.
    bytes.chop(2 + 2 + 2 + 3);  // one stored entry: count, type, flag, empty string
    {
        QBuffer out(&bytes);
        // Append mode adds the new block after the truncated record.
        out.open(QIODevice::Append);
        km::StreamWriter w(out);
        // The entry count comes first, and it may differ from the single parameter the SQL
        // declares.
        w.WriteWord(static_cast<std::uint16_t>(GetParam().types.size()));
        for (int t : GetParam().types) {
            w.WriteWord(static_cast<std::uint16_t>(t));
            w.WriteWord(1);
            w.WriteString(QStringLiteral("1+1"));
        }
        // Sentinel written after the block, used to check where the reader stopped.
        w.WriteString(QStringLiteral("after"));
    }
    auto loaded = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("QueryQ"));
    kmtest::ReadBuffer in(bytes);
    km::StreamReader r(in.device());
    loaded->ReadRecord(r);
    // The sentinel is next in the stream, so every entry was read even when there are more entries
    // than parameters.
    EXPECT_EQ(r.ReadString(), QStringLiteral("after"));
    ASSERT_EQ(loaded->Query().Params().size(), 1u);
    // Only one parameter remains, typed from the first entry: 3 gives ptDate, 11 and 65535 give
    // ptString, and 5 gives ptInteger.
    EXPECT_EQ(loaded->Query().Params()[0].TypeIndex, GetParam().expectedFirstType);
    EXPECT_TRUE(loaded->Query().Params()[0].ExpressionMode);
    EXPECT_EQ(loaded->ParamExpressions.GetVariable(QStringLiteral("a")).toString(), QStringLiteral("1+1"));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ParamBlockTest,
                         ::testing::Values(ParamBlockCase{{3}, ptDate}, ParamBlockCase{{11}, ptString},
                                           ParamBlockCase{{65535}, ptString}, ParamBlockCase{{5, 3, 9}, ptInteger}));

// The query links to Customers through DataSource, so :ID comes from the current customer. It also
// defines a lookup field that reads the customer's name by customer_id.
TEST_F(DataComponentsTest, QueryRecordRoundTripsLinksFieldsAndParams)
{
    auto customers = Create<TkmADOTable>(QStringLiteral("TkmADOTable"), QStringLiteral("Customers"));
    customers->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    customers->AssignProperty(QStringLiteral("TableName"), km::Variant(QStringLiteral("customers")));
    auto query = Create<TkmADOQuery>(QStringLiteral("TkmADOQuery"), QStringLiteral("Query1"));
    query->AssignProperty(QStringLiteral("Database"), km::Variant(QStringLiteral("Database1")));
    query->AssignProperty(QStringLiteral("DataSource"), km::Variant(QStringLiteral("Customers")));
    query->SetSql({QStringLiteral("SELECT customer_id, amount FROM orders"), QStringLiteral("WHERE customer_id = :ID")});
    km::PersistentField name;
    name.Name = QStringLiteral("CustomerName");
    // A lookup field: KeyFields in the query are matched against LookupKeyFields in LookupDataSet,
    // and LookupResultField is returned.
    name.Lookup = true;
    name.Size = 30;
    name.KeyFields = QStringLiteral("customer_id");
    name.LookupDataSet = &customers->Data();
    name.LookupKeyFields = QStringLiteral("id");
    name.LookupResultField = QStringLiteral("name");
    // A persistent float field for amount, listed before the lookup field. That order is checked
    // after loading.
    query->Data().PersistentFields().push_back({QStringLiteral("amount"), km::ftFloat, 0, false, {}, {}, {}, {}});
    query->Data().PersistentFields().push_back(name);
    customers->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    // After NEXT the current customer is the second one, so the query's rows and the lookup name
    // C2 belong to that customer.
    customers->CallMethod(QStringLiteral("NEXT"), {}, {}, {});
    query->AssignProperty(QStringLiteral("Active"), km::Variant(true));
    EXPECT_EQ(query->Data().FieldValue(QStringLiteral("CustomerName")).toString(), QStringLiteral("C2"));

    // Customers stays alive through the round trip, so the loaded query can resolve its DataSource
    // and lookup by name.
    auto loaded = RoundTrip({query.get()});
    query.reset();
    auto* q = static_cast<TkmADOQuery*>(loaded[0].get());
    EXPECT_EQ(q->ReadProperty(QStringLiteral("DataSource")).toString(), QStringLiteral("Customers"));
    EXPECT_EQ(q->ReadProperty(QStringLiteral("SQL.Count")).toInt(), 2);
    ASSERT_TRUE(q->ReadProperty(QStringLiteral("Active")).toBool());
    EXPECT_EQ(q->Data().FieldNames(), (QStringList{"amount", "CustomerName"}));
    // The lowercase name finds CustomerName, so field lookup ignores case.
    EXPECT_EQ(q->Data().FieldValue(QStringLiteral("customername")).toString(), QStringLiteral("C2"));
    EXPECT_EQ(q->Data().FieldValue(QStringLiteral("amount")).toDouble(), 20.0);
}

}  // namespace
