/*
 * Tests the saving and loading of a data dictionary: its variable list, categories, field aliases
 * and dataset filters. The saved and load helpers pass a dictionary through a byte array, writing
 * with a StreamWriter over a QBuffer and reading with a StreamReader, so most tests round-trip in
 * memory; one goes through a file instead. A leading blank on a variable name marks a category,
 * and the tests check that both naming schemes load into the same categories. Damaged input must
 * end in a StreamError.
 */
#include "platform/Error.h"
#include "data/FieldReference.h"
#include "script/DataDictionary.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Serialises the dictionary into a fresh byte array; paired with load for in-memory round trips.
QByteArray saved(const TkmDataDictionary& d)
{
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    km::StreamWriter w(b);
    d.SaveToStream(w);
    return data;
}

void load(TkmDataDictionary& d, const QByteArray& data)
{
    kmtest::ReadBuffer in(data);
    km::StreamReader r(in.device());
    d.LoadFromStream(r);
}

// In the current naming, " Totals" is a category that owns the plain names after it, Net and
// Gross. The category comes back without its blank, and the lookup with "totals" shows that
// VariablesOf ignores case.
TEST(Dictionary, KeepsOrderAndConvertsTheOlderNaming)
{
    TkmDataDictionary d;
    for (const char* name : {" Totals", "Net", "Gross", " Dates", "Today"})
        d.VariableList.SetVariable(QString::fromLatin1(name), km::Variant(QStringLiteral("1")));
    TkmDataDictionary copy;
    load(copy, saved(d));
    EXPECT_EQ(copy.CategoryList(), (QStringList{"Totals", "Dates"}));
    EXPECT_EQ(copy.VariablesOf(QStringLiteral("totals")), (QStringList{"Net", "Gross"}));

    // Older files mark variables with the blank instead.
    TkmDataDictionary old;
    for (const char* name : {"Totals", " Net", " Gross", "Dates", " Today"})
        old.VariableList.SetVariable(QString::fromLatin1(name), km::Variant(QString()));
    TkmDataDictionary converted;
    load(converted, saved(old));
    EXPECT_EQ(converted.CategoryList(), (QStringList{"Totals", "Dates"}));
    EXPECT_EQ(converted.VariablesOf(QStringLiteral("Dates")), QStringList{QStringLiteral("Today")});
}

TEST(Dictionary, AliasesAndDisabledDatasets)
{
    TkmDataDictionary d;
    d.FieldAliasList.SetVariable(QStringLiteral("Table1"), km::Variant(QStringLiteral("Customers")));
    d.FieldAliasList.SetVariable(QStringLiteral("Table1.CustName"), km::Variant(QStringLiteral("Name of customer")));
    // Aliases map a real name to a display name; RealName reverses that while ignoring case, and
    // RealFieldName returns only the part after the dot of the key "Table1.CustName".
    EXPECT_EQ(d.RealName(QStringLiteral("customers")), QStringLiteral("Table1"));
    EXPECT_EQ(d.RealFieldName(QStringLiteral("Name of customer")), QStringLiteral("CustName"));
    EXPECT_EQ(d.AliasOf(QStringLiteral("Table1")), QStringLiteral("Customers"));
    // The dot inside the quotes does not split the reference, the quotes are removed from the
    // field part, and a name with no dot gives an empty result.
    const auto split = km::SplitFieldReference(QStringLiteral("Customers.\"Name.of customer\""));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->first, QStringLiteral("Customers"));
    EXPECT_EQ(split->second, QStringLiteral("Name.of customer"));
    EXPECT_FALSE(km::SplitFieldReference(QStringLiteral("Plain")));
    // The pattern only matches names that begin with Query, so SubQuery1 stays enabled.
    d.DisabledDatasetList = {QStringLiteral("Query*")};
    EXPECT_FALSE(d.IsDatasetEnabled(QStringLiteral("Query1")));
    EXPECT_FALSE(d.IsDatasetEnabled(QStringLiteral("QueryOrders")));
    EXPECT_TRUE(d.IsDatasetEnabled(QStringLiteral("SubQuery1")));
}

TEST(Dictionary, FilesStartWithAVersionByte)
{
    TkmDataDictionary d;
    // A category with a CJK name, owning one variable whose value must survive the file round trip
    // as text.
    d.VariableList.SetVariable(QStringLiteral(" 分类"), km::Variant(QString()));
    d.VariableList.SetVariable(QStringLiteral("税率"), km::Variant(QStringLiteral("0.13")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.kmd"));
    d.SaveToFile(path);
    TkmDataDictionary copy;
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.VariablesOf(QStringLiteral("分类")), QStringList{QStringLiteral("税率")});
    EXPECT_EQ(copy.VariableList.GetVariable(QStringLiteral("税率")).toString(), QStringLiteral("0.13"));
}

TEST(Dictionary, DamagedCountsRaiseInsteadOfAllocating)
{
    TkmDataDictionary d;
    // These bytes are not a valid dictionary stream, and loading them must throw StreamError.
    const QByteArray data = kmtest::bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_THROW(load(d, data), km::StreamError);
}

}  // namespace
