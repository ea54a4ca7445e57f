/*
 * Tests the prepared-pages store of a report. Pages are added from a template page, views are
 * written into per-page streams, and ObjectsToPage and PageToObjects turn a stream into live views
 * and back again. The fixture makes its report the engine's current report for each test and
 * clears both that and the expression hook afterwards, so no test leaves the engine pointing at a
 * destroyed report. preparePage builds one page of two overlapping memos, and saved serialises the
 * whole store. The tests reload, cut short or alter those bytes to check layout, round trips, the
 * packing of finished pages and the errors raised on bad input.
 */
#include "app/Report.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

class PreparedPagesTest : public ::testing::Test {
protected:
    TkmReport report;
    TkmPage templatePage;

    void SetUp() override { Engine().CurrentReport = &report; }
    void TearDown() override
    {
        Engine().CurrentReport = nullptr;
        Engine().EvaluateExpression = nullptr;
    }

    // A page with two overlapping text objects, as the engine would print them.
    void preparePage()
    {
        // rmBuild is held for the lifetime of this scope, covering the page add and both writes
        // below.
        const TkmRunModeScope build(rmBuild);
        report.PreparedPages.AddPage(templatePage);
        // Memo1 spans x 10 to 110 and Memo2 spans x 30 to 130 at the same top, so the two overlap
        // between x 30 and 110.
        for (const auto& [name, left] : {std::pair{"Memo1", 10}, std::pair{"Memo2", 30}}) {
            TkmMemoView memo;
            memo.Name = QString::fromLatin1(name);
            memo.PlaceAt(left, 10, 100, 20);
            memo.Memo = {QString::fromLatin1(name)};
            // Writes to the page just added, which is the last index.
            report.PreparedPages.WriteObject(report.PreparedPages.Count() - 1, memo);
        }
    }

    QByteArray saved()
    {
        QByteArray data;
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        report.PreparedPages.SaveToStream(b);
        return data;
    }
};

TEST_F(PreparedPagesTest, EmptyReportLayout)
{
    const QByteArray data = saved();
    // version, flag, printer name "虚拟打印机" (10 bytes in GBK), zero count, generator version
    EXPECT_EQ(data.size(), 1 + 1 + (2 + 10 + 1) + 4 + 1);
    // The first byte is the format version, 25, and the last is the generator version, 88; reading
    // the empty file back gives no pages.
    EXPECT_EQ(static_cast<std::uint8_t>(data.at(0)), 25);
    EXPECT_EQ(static_cast<std::uint8_t>(data.back()), 88);
    TkmReport reader;
    QBuffer in(const_cast<QByteArray*>(&data));
    in.open(QIODevice::ReadOnly);
    reader.PreparedPages.LoadFromStream(in);
    EXPECT_EQ(reader.PreparedPages.Count(), 0);
}

TEST_F(PreparedPagesTest, PagesTurnIntoViewsAndBack)
{
    preparePage();
    TkmPage& page = report.PreparedPages.ObjectsToPage(0);
    ASSERT_EQ(page.Count(), 2);
    EXPECT_EQ(page.Object(1)->Memo, QStringList{QStringLiteral("Memo2")});
    EXPECT_EQ(page.PaperWidth, 2100);
    // The later object wins where they overlap.
    EXPECT_EQ(report.PreparedPages.ObjectAt(0, QPoint(40, 15)), page.Object(1));
    // x 15 lies only inside Memo1, and (500, 500) lies in neither memo.
    EXPECT_EQ(report.PreparedPages.ObjectAt(0, QPoint(15, 15)), page.Object(0));
    EXPECT_EQ(report.PreparedPages.ObjectAt(0, QPoint(500, 500)), nullptr);
    // Editing a page writes its stream again.
    page.Object(0)->Memo = {QStringLiteral("edited")};
    // PageToObjects writes the edited views back into the page stream. Resetting the cached Page
    // makes ObjectsToPage rebuild from that stream, which shows the edit was stored.
    report.PreparedPages.PageToObjects(0);
    report.PreparedPages.Pages(0).Page.reset();
    EXPECT_EQ(report.PreparedPages.ObjectsToPage(0).Object(0)->Memo, QStringList{QStringLiteral("edited")});
}

TEST_F(PreparedPagesTest, FileRoundTripKeepsStreams)
{
    preparePage();
    preparePage();
    const QByteArray data = saved();
    TkmReport reader;
    QBuffer in(const_cast<QByteArray*>(&data));
    in.open(QIODevice::ReadOnly);
    reader.PreparedPages.LoadFromStream(in);
    ASSERT_EQ(reader.PreparedPages.Count(), 2);
    EXPECT_EQ(reader.PreparedPages.PageStream(1), report.PreparedPages.PageStream(1));
    // The page metrics come back on load as well as the streams.
    EXPECT_EQ(reader.PreparedPages.Pages(0).Metrics.PageWidth, 758);
}

TEST_F(PreparedPagesTest, PagesOutOfViewDropTheirViews)
{
    preparePage();
    QImage image(400, 560, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TkmPreparedPage& record = report.PreparedPages.Pages(0);
    // While the page is out of view, Draw releases its views after drawing; once it is back in
    // view, Draw builds the views and keeps them.
    record.InView = false;
    report.PreparedPages.ObjectsToPage(0);
    report.PreparedPages.Draw(0, p, image.rect());
    EXPECT_EQ(record.Page, nullptr);
    record.InView = true;
    report.PreparedPages.Draw(0, p, image.rect());
    ASSERT_NE(record.Page, nullptr);
    EXPECT_EQ(record.Page->Count(), 2);
}

TEST_F(PreparedPagesTest, DamagedFilesRaise)
{
    preparePage();
    const QByteArray data = saved();
    // Every prefix, from one byte up to two bytes short of the whole stream, must throw
    // StreamError.
    for (qsizetype cut = 1; cut < data.size() - 1; ++cut) {
        TkmReport reader;
        QByteArray part = data.left(cut);
        QBuffer in(&part);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(reader.PreparedPages.LoadFromStream(in), km::StreamError) << cut;
    }
}

TEST_F(PreparedPagesTest, DamagedFileKeepsThePagesThereWere)
{
    preparePage();
    const QByteArray data = saved();
    // The report now holds two pages, and a load that fails halfway must leave both of them in
    // place.
    preparePage();
    QByteArray part = data.left(data.size() / 2);
    QBuffer in(&part);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(report.PreparedPages.LoadFromStream(in), km::StreamError);
    EXPECT_EQ(report.PreparedPages.Count(), 2);
}

TEST_F(PreparedPagesTest, UnknownCompressionIsRefused)
{
    preparePage();
    QByteArray data = saved();
    data[1] = 1;  // the compressed flag, without a compressor that knows it
    TkmReport reader;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(reader.PreparedPages.LoadFromStream(in), km::StreamError);
}

// Finished pages are kept compressed; what is read, written and saved stays
// the records as written, also when an older page is written to again.
TEST_F(PreparedPagesTest, FinishedPagesArePackedWithoutChangingThem)
{
    const TkmRunModeScope build(rmBuild);
    TkmEMFPages& pages = report.PreparedPages;
    // Writes count memos to the given page, each one 20 units below the one before.
    auto write = [&pages](int page, int count) {
        for (int i = 0; i < count; ++i) {
            TkmMemoView memo;
            memo.PlaceAt(10, 10 + 20 * i, 200, 20);
            memo.Memo = {QStringLiteral("Line %1 on page %2").arg(i).arg(page)};
            pages.WriteObject(page, memo);
        }
    };
    pages.AddPage(templatePage);
    write(0, 40);
    const QByteArray first = pages.PageStream(0);
    // Adding page 1 finishes page 0, which is then stored packed: its stored Stream is under half
    // the size of the records, while PageStream still returns them unchanged.
    pages.AddPage(templatePage);
    write(1, 40);
    EXPECT_TRUE(pages.Pages(0).Packed);
    EXPECT_LT(pages.Pages(0).Stream.size(), first.size() / 2);
    EXPECT_EQ(pages.PageStream(0), first);
    write(0, 1);  // a late footer on the finished page
    pages.AddPage(templatePage);
    EXPECT_TRUE(pages.Pages(0).Packed);
    // The late write reaches page 0 even though it is packed, giving 40 + 1 = 41 objects.
    EXPECT_EQ(pages.ObjectsToPage(0).Count(), 41);

    const QByteArray data = saved();
    TkmReport reader;
    QBuffer in(const_cast<QByteArray*>(&data));
    in.open(QIODevice::ReadOnly);
    reader.PreparedPages.LoadFromStream(in);
    // After a save and a load, each of the three pages gives back the same records.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.PreparedPages.PageStream(i), pages.PageStream(i)) << i;
}

}  // namespace
