/*
 * Tests how a template with a counted master-data band is prepared into pages. The ListReport
 * fixture gives each test one empty template page. Each test adds bands and text objects with
 * TemplateBuilder, calls Prepare, then reads the printed texts back through PageTexts or
 * PreparedTexts. The tests cover paging, page footers, band order, two passes, empty datasets,
 * band columns, bands split over pages, saving and loading prepared pages, and an unchanged
 * template.
 */
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "data/KmDataset.h"
#include "model/BandView.h"
#include "model/EngineState.h"
#include "stream/StreamWriter.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using kmtest::PageTexts;
using kmtest::PreparedTexts;

// A report page with a list band over a counted dataset; the text objects
// show the line number.
class ListReport : public ::testing::Test {
protected:
    // The members are built in declaration order, so the report exists before build takes it and
    // before AddPage creates the template page that page refers to.
    ListReport() : build(report), page(build.AddPage()) { report.ShowProgress = false; }

    // Rows are 20 high by default, so the paging tests can divide Printable by 20 to predict how
    // many rows fit on a page.
    TkmBandView& AddList(int records, int top = 200, int height = 20)
    {
        // The band's count text is the record count written as a number, so the band prints that
        // many records.
        TkmBandView& band = build.AddBand(page, btMasterData, top, height, QString::number(records), "Data");
        // The text sits at the band's own top-left and is as tall as the band, so each record
        // prints one text object.
        build.AddText(page, band, 10, 0, 200, height, "Row [LINE#]");
        return band;
    }
    // The page height left for bands, measured from the top margin to the bottom limit.
    int Printable() const { return page.BottomLimit() - page.TopMargin(); }

    // Declared first, so it is built before the report and destroyed after it.
    RecordingScope recording;
    TkmReport report;
    TemplateBuilder build;
    TkmPage& page;
};

TEST_F(ListReport, RecordsFillPagesInOrder)
{
    AddList(100);
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    // Only whole rows fit on a page; the remainder of the division is space that goes unused.
    const int perPage = Printable() / 20;
    // This is ceiling division: with perPage 50, 100 records give (100 + 49) / 50 = 2 pages.
    ASSERT_EQ(static_cast<int>(pages.size()), (100 + perPage - 1) / perPage);
    EXPECT_EQ(pages[0].size(), perPage);
    EXPECT_EQ(pages[0].first(), "Row 1");
    EXPECT_EQ(pages.back().last(), "Row 100");
    // The sum shows that no row was lost or printed twice where one page ends and the next begins.
    int total = 0;
    for (const auto& p : pages)
        total += static_cast<int>(p.size());
    EXPECT_EQ(total, 100);
}

TEST_F(ListReport, PageFooterTakesItsHeightFromEveryPage)
{
    AddList(100);
    TkmBandView& footer = build.AddBand(page, btPageFooter, 600, 40);
    build.AddText(page, footer, 10, 0, 200, 20, "Page [PAGE#]");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PreparedTexts(report);
    // The 40-high footer takes its height from every page before rows are counted.
    const int perPage = (Printable() - 40) / 20;
    ASSERT_GE(pages.size(), 2u);
    // The extra object is the footer's own text, which PreparedTexts lists after the rows.
    EXPECT_EQ(static_cast<int>(pages[0].size()), perPage + 1);
    for (size_t i = 0; i < pages.size(); ++i) {
        const auto& last = pages[i].back();
        EXPECT_EQ(last.Text, QStringLiteral("Page %1").arg(i + 1));
        // The footer is placed against the page's bottom limit, not at its template top of 600.
        EXPECT_EQ(last.Top, page.BottomLimit() - 40);
    }
}

TEST_F(ListReport, BandOrderOnFirstAndLastPage)
{
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 30);
    build.AddText(page, title, 0, 0, 100, 20, "Title");
    TkmBandView& header = build.AddBand(page, btPageHeader, 50, 20);
    // Clearing bfOnFirstPage keeps the page header off page 1.
    header.Flags &= ~bfOnFirstPage;
    build.AddText(page, header, 0, 0, 100, 20, "Header");
    AddList(60, 100, 20);
    TkmBandView& summary = build.AddBand(page, btReportSummary, 300, 20);
    build.AddText(page, summary, 0, 0, 100, 20, "Summary");
    TkmBandView& footer = build.AddBand(page, btPageFooter, 500, 20);
    build.AddText(page, footer, 0, 0, 100, 20, "Footer");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    ASSERT_GE(pages.size(), 2u);
    // The page header is not on the first page unless asked for.
    EXPECT_EQ(pages[0].first(), "Title");
    EXPECT_EQ(pages[0].at(1), "Row 1");
    EXPECT_EQ(pages[0].last(), "Footer");
    EXPECT_EQ(pages[1].first(), "Header");
    const QStringList& last = pages.back();
    // The last row comes just before the summary, which in turn comes before the footer.
    EXPECT_EQ(last.at(last.size() - 3), "Row 60");
    EXPECT_EQ(last.at(last.size() - 2), "Summary");
    EXPECT_EQ(last.last(), "Footer");
}

TEST_F(ListReport, TwoPassesKnowTheTotalPageCount)
{
    // With two passes, the page count is known when the footer text is resolved.
    report.DoublePassReport = true;
    AddList(100);
    TkmBandView& footer = build.AddBand(page, btPageFooter, 600, 20);
    build.AddText(page, footer, 0, 0, 200, 20, "Page [PAGE#] of [TOTALPAGES]");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    const int n = static_cast<int>(pages.size());
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pages[static_cast<size_t>(i)].last(), QStringLiteral("Page %1 of %2").arg(i + 1).arg(n));
}

TEST_F(ListReport, SinglePassReadsTotalPagesAsZero)
{
    AddList(3);
    TkmBandView& footer = build.AddBand(page, btPageFooter, 600, 20);
    build.AddText(page, footer, 0, 0, 200, 20, "of [TOTALPAGES]");
    ASSERT_TRUE(report.Prepare());
    // In one pass the total is not yet known when the footer prints, so it reads as 0.
    EXPECT_EQ(PageTexts(report).back().last(), "of 0");
}

TEST_F(ListReport, EmptyDatasetPrintsNoHeaderOrFooterOfTheBand)
{
    // This dataset is expected to give no records, and the band reads from it.
    TkmUserDataset empty;
    empty.RangeEnd = reCount;
    report.Dataset = &empty;
    // Clearing the count text keeps the band from printing its own single record.
    AddList(1, 100).DisplayFormatText.clear();
    TkmBandView& header = build.AddBand(page, btMasterHeader, 60, 20);
    build.AddText(page, header, 0, 0, 100, 20, "Head");
    TkmBandView& footer = build.AddBand(page, btMasterFooter, 150, 20);
    build.AddText(page, footer, 0, 0, 100, 20, "Foot");
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20);
    build.AddText(page, title, 0, 0, 100, 20, "Title");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    ASSERT_EQ(pages.size(), 1u);
    // Only the title prints; the master header and footer are left out because the band has no
    // records.
    EXPECT_EQ(pages[0], QStringList{"Title"});
}

TEST_F(ListReport, WithoutPrintIfEmptyAnEmptyReportHasNoPages)
{
    TkmUserDataset empty;
    empty.RangeEnd = reCount;
    report.Dataset = &empty;
    // With PrintIfEmpty off, Prepare still succeeds but stores no page.
    report.PrintIfEmpty = false;
    AddList(1).DisplayFormatText.clear();
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20);
    build.AddText(page, title, 0, 0, 100, 20, "Title");
    EXPECT_TRUE(report.Prepare());
    EXPECT_EQ(report.PreparedPages.Count(), 0);
}

TEST_F(ListReport, BandColumnsPlaceRecordsSideBySide)
{
    TkmBandView& band = AddList(4, 100, 30);
    // Each column takes ColumnWidth + ColumnGap = 160, so records 1 to 3 start at x0, x0 + 160 and
    // x0 + 320.
    band.Columns = 3;
    band.ColumnWidth = 150;
    band.ColumnGap = 10;
    TkmBandView& summary = build.AddBand(page, btReportSummary, 300, 20);
    build.AddText(page, summary, 0, 0, 100, 20, "End");
    ASSERT_TRUE(report.Prepare());
    const auto texts = PreparedTexts(report).front();
    ASSERT_EQ(texts.size(), 5u);
    const int x0 = texts[0].Left;
    const int y0 = texts[0].Top;
    EXPECT_EQ(texts[1].Left, x0 + 160);
    EXPECT_EQ(texts[1].Top, y0);
    EXPECT_EQ(texts[2].Left, x0 + 320);
    // Record 4 wraps to the first column of the next row, one band height (30) lower.
    EXPECT_EQ(texts[3].Left, x0);
    EXPECT_EQ(texts[3].Top, y0 + 30);
    // The summary closes the open row.
    EXPECT_EQ(texts[4].Text, "End");
    // The second row starts at y0 + 30 and is 30 high, so the summary follows it at y0 + 60,
    // although that row holds only one record.
    EXPECT_EQ(texts[4].Top, y0 + 60);
}

TEST_F(ListReport, TallStretchedBandIsSplitAcrossPages)
{
    // A single record whose one text holds 150 lines.
    TkmBandView& band = build.AddBand(page, btMasterData, 100, 20, "1", "Data");
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    build.AddText(page, band, 10, 0, 300, 20, lines.join('\n'));
    // flStretched lets the band grow to fit its text, and bfBreaked lets it continue on the next
    // page.
    band.Flags |= flStretched | bfBreaked;
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    ASSERT_GE(pages.size(), 2u);
    QStringList all;
    for (const auto& p : pages) {
        // Every page holds one piece of the split text, with its lines joined by '|' in
        // PreparedTexts.
        ASSERT_EQ(p.size(), 1);
        // Character code 1 is removed before splitting on '|', and empty pieces are dropped.
        all += QString(p.first()).remove(QChar(1)).split('|', Qt::SkipEmptyParts);
    }
    // At least 150 lines must come back, starting with the first one and including the last.
    ASSERT_GE(all.size(), 150);
    EXPECT_EQ(all.first(), "Line 1");
    EXPECT_TRUE(all.contains("Line 150"));
}

TEST_F(ListReport, PreparedReportFileReadsBackToTheSamePages)
{
    AddList(70);
    ASSERT_TRUE(report.Prepare());
    const auto before = PageTexts(report);
    QByteArray data;
    {
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        report.PreparedPages.SaveToStream(out);
    }
    // A fresh report loads the stream, so matching texts show that the file alone rebuilds the
    // pages.
    TkmReport other;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    other.PreparedPages.LoadFromStream(in);
    EXPECT_EQ(PageTexts(other), before);
}

TEST_F(ListReport, TemplateIsTheSameAfterPreparing)
{
    AddList(30);
    // Writes the template pages to bytes, so the template before and after Prepare can be compared
    // byte for byte.
    auto pagesStream = [this] {
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        km::StreamWriter writer(out);
        report.SavePagesToStream(writer);
        return data;
    };
    const QByteArray before = pagesStream();
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(pagesStream(), before);
}

}  // namespace
