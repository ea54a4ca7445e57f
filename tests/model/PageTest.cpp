/*
 * Checks a TkmPage's defaults and geometry: a page added to a report, margin-dependent limits, the
 * Width property's millimetre conversion, landscape construction, and default naming against the
 * engine's current report.
 */
#include "app/Report.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "support/TestSupport.h"

namespace {

TEST(Page, NewPageIsAnUnnamedA4ReportPage)
{
    TkmReport report;
    // AddPage returns an index, not the page; indexing Pages with that index gives the new page.
    TkmPage* page = report.Pages[report.Pages.AddPage()];
    EXPECT_EQ(page->PageType, ptReport);
    EXPECT_TRUE(page->Name.isEmpty());
    // PaperWidth and PaperHeight are in tenths of a millimetre, as the Width test below shows with
    // 720 units giving 2000.
    EXPECT_EQ(page->PaperSize, 9);
    EXPECT_EQ(page->PaperWidth, 2100);
    EXPECT_EQ(page->PaperHeight, 2970);
    EXPECT_EQ(page->PaperBin, 65535);
    EXPECT_EQ(page->Metrics.PageWidth, 758);
    // With margins on, the left margin is 18 and the limits add the printable extent to it: 740
    // across and 1053 down.
    EXPECT_EQ(page->LeftMargin(), 18);
    EXPECT_EQ(page->RightLimit(), 18 + 722);
    EXPECT_EQ(page->BottomLimit(), 18 + 1035);
}

TEST(Page, WithoutMarginsTheLimitsAreThePaper)
{
    TkmPage page;
    // With margins off, the origin is 0, 0 and the limits are the full Metrics page, 758 by 1071.
    page.UseMargins = false;
    EXPECT_EQ(page.LeftMargin(), 0);
    EXPECT_EQ(page.TopMargin(), 0);
    EXPECT_EQ(page.RightLimit(), 758);
    EXPECT_EQ(page.BottomLimit(), 1071);
    page.UseMargins = true;
    page.RightMarginValue = 40;
    EXPECT_EQ(page.RightLimit(), 758 - 40);
}

TEST(Page, WidthPropertyConvertsAtEighteenFifthsPerMillimetre)
{
    TkmPage page;
    // 720 units at 18/5 per millimetre is 200 mm, which is stored as 2000. WIDTH in capitals still
    // reads back 720, so property names match regardless of case.
    page.AssignProperty(QStringLiteral("Width"), 720);
    EXPECT_EQ(page.PaperWidth, 2000);
    EXPECT_EQ(page.ReadProperty(QStringLiteral("WIDTH")).toInt(), 720);
    // Setting StretchToPrintable true turns UseMargins off.
    page.AssignProperty(QStringLiteral("StretchToPrintable"), true);
    EXPECT_FALSE(page.UseMargins);
    EXPECT_TRUE(page.ReadProperty(QStringLiteral("ColumnWidth")).isNull());
}

TEST(Page, LandscapePaperSwapsTheSize)
{
    // Size 9 with orientation 1 gives the A4 size of the first test with width and height
    // exchanged.
    TkmPage page(9, 0, 0, 1, -1);
    EXPECT_EQ(page.PaperWidth, 2970);
    EXPECT_EQ(page.PaperHeight, 2100);
    EXPECT_EQ(page.Orientation, 1);
}

TEST(Page, DefaultNameTakesTheFirstFreeNumber)
{
    TkmReport report;
    // The engine is pointed at this local report before SetDefaultName runs.
    Engine().CurrentReport = &report;
    for (const char* name : {"Page1", "Page3"})
        report.Pages[report.Pages.AddPage()]->Name = QString::fromLatin1(name);
    TkmPage* page = report.Pages[report.Pages.AddPage()];
    // Page1 and Page3 are taken, so the lowest free number is 2, not 4.
    page->SetDefaultName();
    EXPECT_EQ(page->Name, QStringLiteral("Page2"));
    // This is cleared so the global engine does not keep a pointer to the report after it is
    // destroyed at the end of the test.
    Engine().CurrentReport = nullptr;
}

}  // namespace
