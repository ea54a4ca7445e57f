/*
 * Exercises the SQL-backed datasets over the fixture's SQLite file: navigation, record counts,
 * bookmarks, nulls, client-side filters, master/detail links, bound parameters, identifier
 * quoting, index order, and persistent and lookup fields. The expected values show customers
 * holding 200 rows and orders 400. Each test opens a table or query through the fixture's Table
 * and Query helpers and reads fields by name in any case.
 */
#include "data/SqlError.h"
#include "SqliteFixture.h"

#include "support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using DataSetTest = kmtest::SqliteFixture;

// Next at the end keeps the last record current, so id is 200 after the loop. From there, 150
// Priors land on id 50. Prior from the first record sets Bof and stays on id 1.
TEST_F(DataSetTest, WalksForwardAndBackBeyondTheWindow)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    int n = 0;
    for (t->First(); !t->Eof(); t->Next())
        ++n;
    EXPECT_EQ(n, 200);
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 200);  // stays on the last record
    for (int i = 0; i < 150; ++i)
        t->Prior();
    EXPECT_EQ(t->FieldValue(QStringLiteral("ID")).toInt(), 50);
    t->Last();
    EXPECT_EQ(t->FieldValue(QStringLiteral("Id")).toInt(), 200);
    t->First();
    t->Prior();
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 1);
}

// RecordCount is 200 right after Open, while the cursor is still on the first row. Columns are
// listed in table order.
TEST_F(DataSetTest, CountsRecordsWithoutReadingThem)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    EXPECT_EQ(t->RecordCount(), 200);
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(t->FieldCount(), 4);
    EXPECT_EQ(t->FieldNames(), (QStringList{"id", "name", "country", "email"}));
}

// Opening a SQLite path that does not exist must throw SqlError, and must not create the file on
// the way.
TEST_F(DataSetTest, MissingDatabaseFileIsAnErrorNotANewFile)
{
    km::Connection missing;
    missing.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("no.sqlite")));
    EXPECT_THROW(missing.Open(), km::SqlError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no.sqlite"))));
}

// Ten Nexts leave the cursor on id 11. A bookmark taken 100 rows later compares greater.
// GotoBookmark restores both the row and an equal comparison.
TEST_F(DataSetTest, BookmarksAreComparablePositions)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    for (int i = 0; i < 10; ++i)
        t->Next();
    const km::Bookmark mark = t->GetBookmark();
    for (int i = 0; i < 100; ++i)
        t->Next();
    EXPECT_GT(km::DataSet::CompareBookmarks(t->GetBookmark(), mark), 0);
    t->GotoBookmark(mark);
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 11);
    EXPECT_EQ(km::DataSet::CompareBookmarks(t->GetBookmark(), mark), 0);
}

// Four Nexts reach id 5, whose email is null, and DisplayText shows it as an empty string. Id 6
// has a value. An unknown name gives index -1.
TEST_F(DataSetTest, NullFieldsAndDisplayText)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    for (int i = 1; i < 5; ++i)
        t->Next();
    const int email = t->FieldIndex(QStringLiteral("EMAIL"));
    EXPECT_TRUE(t->FieldIsNull(email));
    EXPECT_EQ(t->DisplayText(email), QString());
    t->Next();
    EXPECT_EQ(t->DisplayText(email), QStringLiteral("c6@example.com"));
    EXPECT_EQ(t->FieldIndex(QStringLiteral("nosuch")), -1);
}

// firstId is only checked when count is above zero, so the empty case gives 0.
struct FilterCountCase {
    const char* filter;
    int count;
    int firstId;
};

class FilterCountTest : public kmtest::SqliteFixture, public ::testing::WithParamInterface<FilterCountCase> {};

TEST_P(FilterCountTest, FiltersOnTheClient)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    t->SetFilter(QString::fromUtf8(GetParam().filter));
    EXPECT_EQ(t->RecordCount(), GetParam().count);
    int n = 0;
    t->First();
    if (GetParam().count > 0) {
        EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), GetParam().firstId);
    }
    for (; !t->Eof(); t->Next())
        ++n;
    EXPECT_EQ(n, GetParam().count);
}

// A blank filter keeps all 200 rows. With LIKE, * is a wildcard, so 'C1*' matches C1, C10 to C19
// and C100 to C199: 1 + 10 + 100 = 111 names.
INSTANTIATE_TEST_SUITE_P(Cases, FilterCountTest,
                         ::testing::Values(FilterCountCase{"country = 'FR'", 100, 2}, FilterCountCase{"   ", 200, 1},
                                           FilterCountCase{"email IS NULL", 40, 5},
                                           FilterCountCase{"id > 190 AND country = 'DE'", 5, 191},
                                           FilterCountCase{"name LIKE 'C1*'", 111, 1},
                                           FilterCountCase{"id > 500", 0, 0}));

// A filter of only spaces clears the Filtered flag, even before the table is opened.
TEST_F(DataSetTest, BlankFilterTurnsFilteringOff)
{
    auto t = Table(QStringLiteral("customers"));
    t->SetFilter(QStringLiteral("id = 3"));
    EXPECT_TRUE(t->Filtered());
    t->SetFilter(QStringLiteral("  "));
    EXPECT_FALSE(t->Filtered());
}

// With the filter set before Open, the cursor starts on id 2, the first FR row. Two Nexts reach id
// 6, and Prior returns to id 4, passing over the rejected id 5.
TEST_F(DataSetTest, FilteredPriorSkipsRejectedRecords)
{
    auto t = Table(QStringLiteral("customers"));
    t->SetFilter(QStringLiteral("country = 'FR'"));
    t->Open();
    t->Next();
    t->Next();
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 6);
    t->Prior();
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 4);
}

// MasterFields maps the detail's customer_id to the master's id. Moving the master refilters the
// detail without reopening it. After two Nexts the master is on id 3 and the first detail amount
// is 30.
TEST_F(DataSetTest, DetailTableFollowsMaster)
{
    auto master = Table(QStringLiteral("customers"));
    km::DataSource source;
    source.Set = master.get();
    auto detail = Table(QStringLiteral("orders"));
    detail->MasterFields = QStringLiteral("customer_id=id");
    detail->SetMasterSource(&source);
    master->Open();
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(detail->FieldValue(QStringLiteral("amount")).toDouble(), 10.0);
    master->Next();
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(detail->FieldValue(QStringLiteral("amount")).toDouble(), 30.0);
}

// The :ID parameter takes the id field of the data source's current record, matched regardless of
// case. The query follows later master moves without another Open call.
TEST_F(DataSetTest, QueryParametersFollowDataSourceFieldsIgnoringCase)
{
    auto master = Table(QStringLiteral("customers"));
    km::DataSource source;
    source.Set = master.get();
    auto q = Query(QStringLiteral("SELECT amount FROM orders WHERE customer_id = :ID ORDER BY amount DESC"));
    q->SetDataSource(&source);
    master->Open();
    master->Next();
    q->Open();
    EXPECT_EQ(q->FieldValue(QStringLiteral("amount")).toDouble(), 25.0);
    master->Next();
    EXPECT_EQ(q->FieldValue(QStringLiteral("amount")).toDouble(), 35.0);
}

// A value shaped like SQL is bound as plain text, so it matches no name and the count is 0. After
// Close, a new value takes effect on the next Open.
TEST_F(DataSetTest, ParameterValuesAreBoundNotPasted)
{
    auto q = Query(QStringLiteral("SELECT count(*) AS n FROM customers WHERE name = :name"));
    ASSERT_EQ(q->Params().size(), 1u);
    q->Params()[0].Value = km::Variant(QStringLiteral("x' OR '1'='1"));
    q->Open();
    EXPECT_EQ(q->FieldValue(QStringLiteral("n")).toInt(), 0);
    q->Close();
    q->Params()[0].Value = km::Variant(QStringLiteral("C7"));
    q->Open();
    EXPECT_EQ(q->FieldValue(QStringLiteral("n")).toInt(), 1);
}

// The whole name is used as one quoted identifier, so opening fails as an unknown table. Orders
// still holds its 400 rows afterwards.
TEST_F(DataSetTest, TableNameIsQuotedAsAnIdentifier)
{
    auto t = Table(QStringLiteral("customers; DROP TABLE orders"));
    EXPECT_THROW(t->Open(), km::SqlError);
    auto orders = Table(QStringLiteral("orders"));
    orders->Open();
    EXPECT_EQ(orders->RecordCount(), 400);
}

// With IndexName set before Open, rows come in the index's order, which here puts the name C99
// first.
TEST_F(DataSetTest, IndexNamesAndOrder)
{
    auto t = Table(QStringLiteral("customers"));
    EXPECT_TRUE(t->IndexNames().contains(QStringLiteral("customers_by_name")));
    t->IndexName = QStringLiteral("customers_by_name");
    t->Open();
    EXPECT_EQ(t->FieldValue(QStringLiteral("name")).toString(), QStringLiteral("C99"));
}

// Once persistent fields are declared, only they are visible, though FieldDefNames still reports
// the three underlying columns. The lookup takes the current order's customer_id, finds that id in
// customers and returns its name. After five Nexts this gives C3 with amount 35, and customers is
// not left active.
TEST_F(DataSetTest, PersistentAndLookupFields)
{
    auto customers = Table(QStringLiteral("customers"));
    auto orders = Table(QStringLiteral("orders"));
    auto& fields = orders->PersistentFields();
    fields.push_back({QStringLiteral("amount"), km::ftFloat, 0, false, {}, {}, {}, {}});
    km::PersistentField lookup;
    lookup.Name = QStringLiteral("CustomerName");
    lookup.Size = 20;
    lookup.Lookup = true;
    lookup.KeyFields = QStringLiteral("customer_id");
    lookup.LookupDataSet = customers.get();
    lookup.LookupKeyFields = QStringLiteral("id");
    lookup.LookupResultField = QStringLiteral("name");
    fields.push_back(lookup);
    EXPECT_EQ(orders->FieldNames(), (QStringList{"amount", "CustomerName"}));
    orders->Open();
    EXPECT_EQ(orders->FieldCount(), 2);
    for (int i = 0; i < 5; ++i)
        orders->Next();
    EXPECT_EQ(orders->FieldValue(QStringLiteral("customername")).toString(), QStringLiteral("C3"));
    EXPECT_EQ(orders->FieldValue(QStringLiteral("amount")).toDouble(), 35.0);
    EXPECT_FALSE(customers->Active());
    EXPECT_EQ(orders->FieldDefNames().size(), 3);
}

// names holds the parameter names joined by commas, empty when there are none.
struct ParamSqlCase {
    const char* sql;
    const char* bound;
    const char* names;
};

class ParseParametersTest : public ::testing::TestWithParam<ParamSqlCase> {};

TEST_P(ParseParametersTest, ReplacesNamesByPlaceholders)
{
    const km::ParsedSql p = km::ParseParameters(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(p.Sql, QString::fromUtf8(GetParam().bound));
    EXPECT_EQ(p.Names.join(QLatin1Char(',')), QString::fromUtf8(GetParam().names));
}

// The quoted ':x' and the cast a::text stay as they are. A name used twice yields two placeholders
// and two entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseParametersTest,
    ::testing::Values(ParamSqlCase{"SELECT * FROM t WHERE a = :a AND b > :b_2", "SELECT * FROM t WHERE a = ? AND b > ?", "a,b_2"},
                      ParamSqlCase{"SELECT ':x' , a::text FROM t WHERE a=:y", "SELECT ':x' , a::text FROM t WHERE a=?", "y"},
                      ParamSqlCase{"SELECT 1", "SELECT 1", ""},
                      ParamSqlCase{"SELECT :a + :a", "SELECT ? + ?", "a,a"}));

}  // namespace
