// The preparation driver: passes, repeated reports, continuation pages,
// dialog pages, composite reports, errors; and the limits that keep an
// oversized band from running away.
#include "PreparedReport.h"

#include "TemplateBuilder.h"
#include "app/Report.h"
#include "data/KmDataset.h"
#include "model/BandView.h"
#include "model/Control.h"
#include "model/EngineState.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using kmtest::PageTexts;
using kmtest::PreparedTexts;

// Each test builds one report through TemplateBuilder with progress turned off. The recording
// scope collects the errors and progress messages that preparation reports.
class Preparation : public ::testing::Test {
protected:
    Preparation() : build(report) { report.ShowProgress = false; }

    // A page with a title and a list band of `records` rows named by `prefix`.
    TkmPage& AddListPage(TemplateBuilder& on, const QString& prefix, int records, int rowHeight = 20)
    {
        TkmPage& page = on.AddPage();
        // The band text is the record count, so the band prints that many rows, numbered by LINE#
        // from 1.
        TkmBandView& band = on.AddBand(page, btMasterData, 100, rowHeight, QString::number(records));
        on.AddText(page, band, 0, 0, 200, rowHeight, prefix + " [LINE#]");
        return page;
    }

    RecordingScope recording;
    TkmReport report;
    TemplateBuilder build;
};

// A two-pass report names its first pass in the first progress message and ends on a page message.
// The expected prefixes are compared exactly as written.
TEST_F(Preparation, ProgressNamesThePassOfATwoPassReport)
{
    report.ShowProgress = true;
    report.DoublePassReport = true;
    AddListPage(build, "Row", 3);
    ASSERT_TRUE(report.Prepare());
    const QStringList& progress = recording->progress;
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.first().startsWith("进行第一次处理:")) << progress.first().toStdString();
    EXPECT_TRUE(progress.last().startsWith("正在处理页:")) << progress.last().toStdString();
    EXPECT_TRUE(progress.last().contains("从")) << progress.last().toStdString();
}

// In a multiple report, the pages are built once per record of the report dataset. Three records
// give three identical pages, each with the title and two rows.
TEST_F(Preparation, MultipleReportRepeatsItsPagesPerRecord)
{
    TkmUserDataset three;
    three.RangeEnd = reCount;
    three.RangeEndCount = 3;
    report.Dataset = &three;
    report.ReportType = rtMultiple;
    TkmPage& page = AddListPage(build, "Row", 2);
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20);
    build.AddText(page, title, 0, 0, 100, 20, "Copy");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& p : pages)
        EXPECT_EQ(p, (QStringList{"Copy", "Row 1", "Row 2"}));
}

// With room left, PrintToPrevPage puts the second page's rows on the first page. "Second 1" is the
// fourth text and sits one 20-unit row below "First 3".
TEST_F(Preparation, PageContinuesThePreviousPageWhenAskedAndNotFull)
{
    AddListPage(build, "First", 3);
    TkmPage& second = AddListPage(build, "Second", 2);
    second.PrintToPrevPage = true;
    ASSERT_TRUE(report.Prepare());
    const auto pages = PreparedTexts(report);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 5u);
    EXPECT_EQ(pages[0][3].Text, "Second 1");
    EXPECT_EQ(pages[0][3].Top, pages[0][2].Top + 20);
}

// A band as tall as BottomLimit minus TopMargin leaves no room, so the continuing page starts a
// new page after all.
TEST_F(Preparation, FullPageIsNotContinued)
{
    TkmPage& first = build.AddPage();
    const int fill = first.BottomLimit() - first.TopMargin();
    TkmBandView& band = build.AddBand(first, btMasterData, 100, fill, "1");
    build.AddText(first, band, 0, 0, 100, 20, "Full");
    TkmPage& second = AddListPage(build, "Second", 1);
    second.PrintToPrevPage = true;
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(PageTexts(report), (std::vector<QStringList>{{"Full"}, {"Second 1"}}));
}

// A hidden page still runs its script, so the variable it sets is printed on the next page. Its
// own rows produce no page.
TEST_F(Preparation, InvisiblePageRunsItsScriptButAddsNoPages)
{
    TkmPage& hidden = AddListPage(build, "Hidden", 2);
    hidden.Visible = false;
    hidden.Script = {"Seen := 1"};
    TkmPage& shown = AddListPage(build, "Shown", 1);
    TkmBandView& title = build.AddBand(shown, btReportTitle, 10, 20);
    build.AddText(shown, title, 0, 0, 100, 20, "Seen [Seen]");
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(PageTexts(report), (std::vector<QStringList>{{"Seen 1", "Shown 1"}}));
}

// A dialog with a control whose script sets mrCancel makes Prepare return false and leaves no
// prepared pages.
TEST_F(Preparation, DialogPageClosedWithCancelStopsThePreparation)
{
    AddListPage(build, "Row", 2);
    TkmPage& dialog = build.AddDialogPage();
    dialog.Script = {"ModalResult := mrCancel"};
    dialog.Add(std::make_unique<TkmControl>());
    EXPECT_FALSE(report.Prepare());
    EXPECT_EQ(report.PreparedPages.Count(), 0);
}

// With no controls, the dialog page is taken as confirmed, and the variable its script set is
// printed in the first page's title.
TEST_F(Preparation, DialogPageWithoutWindowsCountsAsConfirmed)
{
    AddListPage(build, "Row", 1);
    TkmPage& dialog = build.AddDialogPage();
    dialog.Script = {"Answer := 42"};
    TkmPage& page = *report.Pages[0];
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20);
    build.AddText(page, title, 0, 0, 100, 20, "[Answer]");
    ASSERT_TRUE(report.Prepare());
    EXPECT_EQ(PageTexts(report).front().first(), "42");
}

// An unknown name in an expression makes Prepare return false with no pages. Exactly one error
// naming it is recorded.
TEST_F(Preparation, EvaluationErrorIsShownOnceAndLeavesNoPages)
{
    TkmPage& page = AddListPage(build, "Row", 5);
    TkmBandView& title = build.AddBand(page, btReportTitle, 10, 20);
    build.AddText(page, title, 0, 0, 100, 20, "[NoSuchName + 1]");
    EXPECT_FALSE(report.Prepare());
    EXPECT_EQ(report.PreparedPages.Count(), 0);
    ASSERT_EQ(recording->errors.size(), 1);
    EXPECT_TRUE(recording->errors.first().contains("NoSuchName")) << recording->errors.first().toStdString();
}

// Each listed report is prepared in turn and its pages are appended, giving one page from each.
TEST_F(Preparation, CompositeReportAppendsItsReportsInOrder)
{
    TkmReport first;
    TemplateBuilder firstBuild(first);
    AddListPage(firstBuild, "A", 2);
    TkmReport second;
    TemplateBuilder secondBuild(second);
    AddListPage(secondBuild, "B", 1);
    TkmCompositeReport composite;
    composite.ShowProgress = false;
    composite.Reports = {&first, &second};
    ASSERT_TRUE(composite.Prepare());
    EXPECT_EQ(PageTexts(composite), (std::vector<QStringList>{{"A 1", "A 2"}, {"B 1"}}));
}

// The second report continues the first's page only while the paper matches. Changing the
// orientation alone gives two pages. Preparing again replaces the earlier pages rather than adding
// to them, which is why the count is 2 and not 3.
TEST_F(Preparation, CompositeContinuesOnThePreviousPageOnlyWithTheSamePaper)
{
    TkmReport first;
    TemplateBuilder firstBuild(first);
    AddListPage(firstBuild, "A", 1);
    TkmReport second;
    TemplateBuilder secondBuild(second);
    TkmPage& next = AddListPage(secondBuild, "B", 1);
    next.PrintToPrevPage = true;
    TkmCompositeReport composite;
    composite.ShowProgress = false;
    composite.Reports = {&first, &second};
    ASSERT_TRUE(composite.Prepare());
    EXPECT_EQ(PageTexts(composite), (std::vector<QStringList>{{"A 1", "B 1"}}));

    next.Orientation = 1;
    ASSERT_TRUE(composite.Prepare());
    EXPECT_EQ(composite.PreparedPages.Count(), 2);
}

// A band that can never fit: taller than an empty page and not splittable.
TEST_F(Preparation, BandTallerThanAnyPageIsPlacedOnceAndCut)
{
    TkmPage& page = build.AddPage();
    // Twice the printable height, so the band cannot fit even on an empty page.
    const int tall = 2 * (page.BottomLimit() - page.TopMargin());
    TkmBandView& band = build.AddBand(page, btMasterData, 100, tall, "2");
    build.AddText(page, band, 0, 0, 100, 20, "Top [LINE#]");
    build.AddText(page, band, 0, tall - 40, 100, 20, "Bottom [LINE#]");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    // The bound of six pages checks that two rows cannot push the band on without end. QChar(1) is
    // removed from every text before the counts.
    ASSERT_LE(pages.size(), 6u);
    QStringList all;
    for (const auto& p : pages)
        all += p;
    all.replaceInStrings(QString(QChar(1)), QString());
    EXPECT_EQ(all.count("Top 1"), 1);
    EXPECT_EQ(all.count("Bottom 2"), 1);
}

// Below a page header the page still counts as empty: an oversized band is
// split there instead of being pushed from page to page.
TEST_F(Preparation, OversizedBandBelowPageHeaderIsSplit)
{
    TkmPage& page = build.AddPage();
    TkmBandView& header = build.AddBand(page, btPageHeader, 20, 30);
    build.AddText(page, header, 0, 0, 100, 20, "Header");
    // One hundred units taller than an empty page can hold. bfBreaked is set so the band may be
    // split, each part appearing under the header.
    const int tall = page.BottomLimit() - page.TopMargin() + 100;
    TkmBandView& band = build.AddBand(page, btMasterData, 100, tall, "1");
    band.Flags |= bfBreaked;
    build.AddText(page, band, 0, 0, 100, 20, "Start");
    build.AddText(page, band, 0, tall - 20, 100, 20, "End");
    ASSERT_TRUE(report.Prepare());
    const auto pages = PageTexts(report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].join(',').remove(QChar(1)), "Header,Start");
    EXPECT_EQ(pages[1].join(',').remove(QChar(1)), "Header,End");
}

// Two hundred rows in two columns overflow the first page. The next page starts at the leftmost
// column, at the same top as page one's first text.
TEST_F(Preparation, NewPageFromTheLastPageColumnStartsInTheFirstColumn)
{
    TkmPage& page = AddListPage(build, "Row", 200);
    page.Columns = 2;
    page.ColumnGap = 20;
    ASSERT_TRUE(report.Prepare());
    const auto pages = PreparedTexts(report);
    ASSERT_GE(pages.size(), 2u);
    const int left = pages[0].front().Left;
    EXPECT_GT(pages[0].back().Left, left);
    EXPECT_EQ(pages[1].front().Left, left);
    EXPECT_EQ(pages[1].front().Top, pages[0].front().Top);
}

}  // namespace
