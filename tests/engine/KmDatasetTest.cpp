/*
 * Tests the report-side datasets and how they are found. User datasets are driven by a count or by
 * events, and database datasets wrap either a dataset or a data source. A band's text picks a
 * dataset, and dotted paths find objects under the dialog form. Iterate is the shared walk; it
 * stops at 1000 steps so a dataset that never ends fails its count instead of hanging.
 */
#include "data/Components.h"
#include "data/KmDataset.h"
#include "data/SqlError.h"
#include "SqliteFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

int Iterate(TkmDataset& ds)
{
    int n = 0;
    for (ds.First(); !ds.Eof() && n < 1000; ds.Next())
        ++n;
    return n;
}

struct BandTextCase {
    const char* text;
    int records;  // -1: no dataset
};

class BandTextTest : public ::testing::TestWithParam<BandTextCase> {};

// A positive number builds a counting dataset that the result owns. Zero, empty text, "a;b" and an
// unknown name give no dataset.
TEST_P(BandTextTest, RecordCountTexts)
{
    TkmBandDataset band = DatasetOfBand(QString::fromUtf8(GetParam().text), nullptr);
    if (GetParam().records < 0) {
        EXPECT_EQ(band.Dataset, nullptr);
        return;
    }
    ASSERT_NE(band.Dataset, nullptr);
    EXPECT_EQ(band.Owned.get(), band.Dataset);
    EXPECT_EQ(Iterate(*band.Dataset), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Cases, BandTextTest,
                         ::testing::Values(BandTextCase{"3", 3}, BandTextCase{"12", 12}, BandTextCase{"0", -1},
                                           BandTextCase{"", -1}, BandTextCase{"a;b", -1},
                                           BandTextCase{"NoSuchDataset", -1}));

// A count range with no count set is already at its end after First.
TEST(KmDatasetTest, CountZeroIsAtEndAfterFirst)
{
    TkmUserDataset ds;
    ds.RangeEnd = reCount;
    ds.First();
    EXPECT_TRUE(ds.Eof());
}

// OnCheckEOF decides the end by itself. It carries a dataset with a count of 2 on to 5 records,
// and ends an open one at 4. OnNext fires on each of those 4 Next calls.
TEST(KmDatasetTest, CheckEofEndsOrExtendsARange)
{
    TkmUserDataset counted;
    counted.RangeEnd = reCount;
    counted.RangeEndCount = 2;
    counted.OnCheckEOF = [&counted](QObject*, bool& eof) { eof = counted.RecordNo() >= 5; };
    EXPECT_EQ(Iterate(counted), 5);

    TkmUserDataset open;
    int nexts = 0;
    open.OnNext = [&nexts](QObject*) { ++nexts; };
    open.OnCheckEOF = [&open](QObject*, bool& eof) { eof = open.RecordNo() >= 4; };
    EXPECT_EQ(Iterate(open), 4);
    EXPECT_EQ(nexts, 4);
}

// Next runs twice but OnNext only once: the Next that reaches the count of 2 ends the range
// without firing it.
TEST(KmDatasetTest, NextStopsCallingOnNextAtTheCount)
{
    TkmUserDataset ds;
    ds.RangeEnd = reCount;
    ds.RangeEndCount = 2;
    int nexts = 0;
    ds.OnNext = [&nexts](QObject*) { ++nexts; };
    EXPECT_EQ(Iterate(ds), 2);
    EXPECT_EQ(nexts, 1);
}

// Init with neither a dataset nor a data source set throws SqlError, whose message names the
// object.
TEST(KmDatasetTest, DBDataSetWithoutPlatformDatasetRaises)
{
    TkmDBDataSet ds;
    ds.setObjectName(QStringLiteral("_Orphan"));
    try {
        ds.Init();
        FAIL();
    } catch (const km::SqlError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to open dataset _Orphan"));
    }
}

// A name that resolves to a non-dataset object throws ConversionError rather than yielding no
// dataset.
TEST(KmDatasetTest, BandTextNamingAnotherClassRaises)
{
    QObject other(&DialogForm());
    other.setObjectName(QStringLiteral("NotADataset"));
    EXPECT_THROW(DatasetOfBand(QStringLiteral("NotADataset"), nullptr), km::ConversionError);
}

using DBDataSetTest = kmtest::SqliteFixture;

// The band text finds the dataset by object name under the dialog form, in any case. The source's
// table is already active at that point. Exit leaves the table open unless CloseDataSource is set.
TEST_F(DBDataSetTest, IteratesThroughADataSourceFoundByName)
{
    auto t = Table(QStringLiteral("customers"));
    km::DataSource source;
    source.Set = t.get();
    TkmDBDataSet ds(&DialogForm());
    ds.setObjectName(QStringLiteral("_Customers"));
    ds.SetDataSource(&source);
    TkmBandDataset band = DatasetOfBand(QStringLiteral("_customers"), nullptr);
    ASSERT_EQ(band.Dataset, &ds);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(Iterate(ds), 200);
    ds.Exit();
    EXPECT_TRUE(t->Active());
    ds.CloseDataSource = true;
    ds.Exit();
    EXPECT_FALSE(t->Active());
}

// Current-to-current yields only the row the table stood on: id 7 after six Nexts. Exit puts the
// table back there even after it was moved to the last row.
TEST_F(DBDataSetTest, CurrentToCurrentDeliversOneRecordAndReturns)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    for (int i = 0; i < 6; ++i)
        t->Next();
    TkmDBDataSet ds;
    ds.SetDataSet(t.get());
    ds.RangeBegin = rbCurrent;
    ds.RangeEnd = reCurrent;
    ds.Init();
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << t->FieldValue(QStringLiteral("id")).toInt();
    EXPECT_EQ(ids, QList<int>{7});
    t->Last();
    ds.Exit();
    EXPECT_EQ(t->FieldValue(QStringLiteral("id")).toInt(), 7);
}

// The default begin with a current end runs from the first row through the current one: ids 1 to 4
// after three Nexts.
TEST_F(DBDataSetTest, FirstToCurrentDeliversUpToTheCurrentRecord)
{
    auto t = Table(QStringLiteral("customers"));
    t->Open();
    for (int i = 0; i < 3; ++i)
        t->Next();
    TkmDBDataSet ds;
    ds.SetDataSet(t.get());
    ds.RangeEnd = reCurrent;
    ds.Init();
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids << t->FieldValue(QStringLiteral("id")).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
}

// Setting either link clears the other. Destroying the wrapped dataset also clears its link.
TEST_F(DBDataSetTest, SettingTheDataSourceClearsTheDataSetAndBack)
{
    auto t = Table(QStringLiteral("customers"));
    km::DataSource source;
    TkmDBDataSet ds;
    ds.SetDataSet(t.get());
    ds.SetDataSource(&source);
    EXPECT_EQ(ds.DataSetLink(), nullptr);
    ds.SetDataSet(t.get());
    EXPECT_EQ(ds.DataSourceLink(), nullptr);
    {
        auto gone = Table(QStringLiteral("orders"));
        ds.SetDataSet(gone.get());
    }
    EXPECT_EQ(ds.DataSetLink(), nullptr);
}

}  // namespace

namespace {

// With OpenDataSource off, Init fires OnOpen but leaves the table closed. With it on, the table is
// open before OnOpen fires. With CloseDataSource set, Exit fires OnClose while the table is still
// open, then closes it.
TEST_F(DBDataSetTest, OpenAndCloseEventsAndFlags)
{
    auto t = Table(QStringLiteral("customers"));
    TkmDBDataSet ds;
    ds.SetDataSet(t.get());
    QStringList events;
    ds.OnOpen = [&](QObject*) { events << (t->Active() ? QStringLiteral("open:active") : QStringLiteral("open:closed")); };
    ds.OnClose = [&](QObject*) { events << (t->Active() ? QStringLiteral("close:active") : QStringLiteral("close:closed")); };
    ds.OpenDataSource = false;
    ds.Init();
    ds.OpenDataSource = true;
    ds.Init();
    ds.CloseDataSource = true;
    ds.Exit();
    EXPECT_EQ(events, (QStringList{"open:closed", "open:active", "close:active"}));
    EXPECT_FALSE(t->Active());
}

// found is the expected object name, empty when nothing is found.
struct PathCase {
    const char* path;
    const char* found;  // object name, empty for none
};

class ComponentPathTest : public ::testing::TestWithParam<PathCase> {};

// Segments are matched in any case, starting under the dialog form. An optional leading DialogForm
// segment is accepted. Each later segment is looked up under the object found so far.
TEST_P(ComponentPathTest, FindsByPathIgnoringCase)
{
    QObject a(&DialogForm());
    a.setObjectName(QStringLiteral("Alpha"));
    QObject frame(&a);
    frame.setObjectName(QStringLiteral("Frame1"));
    QObject inner(&frame);
    inner.setObjectName(QStringLiteral("Inner"));
    QObject* found = FindComponentByPath(nullptr, QString::fromUtf8(GetParam().path));
    EXPECT_EQ(found ? found->objectName() : QString(), QString::fromUtf8(GetParam().found));
}

INSTANTIATE_TEST_SUITE_P(Paths, ComponentPathTest,
                         ::testing::Values(PathCase{"Alpha", "Alpha"}, PathCase{"alpha", "Alpha"},
                                           PathCase{"Alpha.Frame1", "Frame1"}, PathCase{"DialogForm.Alpha", "Alpha"},
                                           PathCase{"Alpha.Frame1.Inner", "Inner"}, PathCase{"Beta", ""},
                                           PathCase{"Alpha.Nothing", ""}));

}  // namespace
