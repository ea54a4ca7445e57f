// The print loop on a real device of its own: pages printed into a PDF
// file, read back with pdftotext and pdfinfo.

#include "engine/ValueResolver.h"
#include "output/OutputFixture.h"
#include "output/PdfFileDevice.h"
#include "output/PrintLoop.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Each test prints into job.pdf in a fresh temporary folder. SetUp makes the report the engine's
// current one with its progress display off, and TearDown clears that pointer so no later test
// reaches a destroyed report.
class PrintLoop : public ::testing::Test {
protected:
    TkmReport report;
    kmtest::PreparedReportBuilder pages{report};
    QTemporaryDir folder;
    // This is declared after folder, so the folder exists when the path is built from it.
    QString file = folder.filePath(QStringLiteral("job.pdf"));

    void SetUp() override
    {
        report.ShowProgress = false;
        Engine().CurrentReport = &report;
    }
    void TearDown() override { Engine().CurrentReport = nullptr; }

    // A new device is made per call, and its job count is read before the device is destroyed with
    // the scope.
    bool print(const TkmPrintParams& params)
    {
        TkmPdfFileDevice device(file);
        const bool done = report.PrintPrepared(params, device);
        jobs = device.JobCount();
        return done;
    }

    int jobs = 0;
};

struct JobCase {
    const char* name;
    const char* list;
    int copies;
    int which;
    bool collate;
    QStringList printed;  // the pages' markers, in the file's order
};

class PrintJobs : public PrintLoop, public ::testing::WithParamInterface<JobCase> {};

TEST_P(PrintJobs, PrintThePagesInOrder)
{
    const JobCase& c = GetParam();
    pages.AddNumberedPages(6);
    // The parameters are, in order, the page list, copies, which pages and collation.
    ASSERT_TRUE(print({QString::fromUtf8(c.list), c.copies, c.which, c.collate}));
    EXPECT_EQ(kmtest::PdfPageMarkers(file), c.printed);
}

QStringList markers(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QStringLiteral("PAGE-%1").arg(n);
    return list;
}

// Odd and even refer to page numbers, not positions in the list, so 2-5 gives 3 and 5. An open
// span runs to the last page, a list past the report is cut at page 6, and copies below one still
// print once.
INSTANTIATE_TEST_SUITE_P(
    PrintLoop, PrintJobs,
    ::testing::Values(
        JobCase{"all_pages", "", 1, TkmPrintParams::AllPages, true, markers({1, 2, 3, 4, 5, 6})},
        JobCase{"two_copies_not_collated", "2-3", 2, TkmPrintParams::AllPages, false, markers({2, 2, 3, 3})},
        // A file cannot make copies: the loop prints the set again.
        JobCase{"two_copies_collated", "2-3", 2, TkmPrintParams::AllPages, true, markers({2, 3, 2, 3})},
        JobCase{"odd_pages_of_a_list", "2-5", 1, TkmPrintParams::OddPages, true, markers({3, 5})},
        JobCase{"even_pages", "", 1, TkmPrintParams::EvenPages, true, markers({2, 4, 6})},
        JobCase{"open_span", "5-", 1, TkmPrintParams::AllPages, true, markers({5, 6})},
        JobCase{"list_beyond_the_report", "1,3,5-12", 1, TkmPrintParams::AllPages, true, markers({1, 3, 5, 6})},
        JobCase{"copies_below_one_print_once", "4", 0, TkmPrintParams::AllPages, false, markers({4})}),
    kmtest::NamedCase());

TEST_F(PrintLoop, EveryChangeOfPaperStartsANewJob)
{
    const TkmPage a4;
    // Code 11 at 1480 × 2100, the size the paper table gives that code.
    const TkmPage a5(11, 1480, 2100, 0, 65535);
    pages.AddPage(a4, {QStringLiteral("PAGE-1")});
    pages.AddPage(a4, {QStringLiteral("PAGE-2")});
    pages.AddPage(a5, {QStringLiteral("PAGE-3")});
    pages.AddPage(a5, {QStringLiteral("PAGE-4")});
    pages.AddPage(a4, {QStringLiteral("PAGE-5")});
    ASSERT_TRUE(print({}));
    // The paper changes twice, to code 11 and back, so the five pages go out in three jobs.
    EXPECT_EQ(jobs, 3);
    const QList<QSizeF> sizes = kmtest::PdfPageSizes(file);
    ASSERT_EQ(sizes.size(), 5);
    // 210 × 297 mm and 148 × 210 mm expressed in points of 1/72 inch.
    const QSizeF a4Points(595.28, 841.89), a5Points(419.53, 595.28);
    const QList<QSizeF> expected{a4Points, a4Points, a5Points, a5Points, a4Points};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(sizes[i].width(), expected[i].width(), 1.0) << "page " << i + 1;
        EXPECT_NEAR(sizes[i].height(), expected[i].height(), 1.0) << "page " << i + 1;
    }
    EXPECT_EQ(kmtest::PdfPageMarkers(file), markers({1, 2, 3, 4, 5}));
}

TEST_F(PrintLoop, TellsTheReportBeforeTheJobAndReportsEachPage)
{
    pages.AddNumberedPages(3);
    QStringList events;
    report.OnPrintReport = [&] { events << QStringLiteral("print"); };
    report.OnProgress = [&](int page) { events << QString::number(page); };
    // The report is told once before printing, then gets one progress call per printed sheet with
    // copies included, giving 2, 2, 3, 3 uncollated.
    ASSERT_TRUE(print({QStringLiteral("2-3"), 2, TkmPrintParams::AllPages, false}));
    EXPECT_EQ(events, (QStringList{QStringLiteral("print"), QStringLiteral("2"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("3")}));
}

TEST_F(PrintLoop, CancelBetweenPagesAbortsTheJob)
{
    pages.AddNumberedPages(4);
    // Cancelling from the progress call for page 2 stops the loop before the next page.
    report.OnProgress = [&](int page) {
        if (page == 2)
            report.Terminated = true;
    };
    EXPECT_FALSE(print({}));
    // A cancelled print leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PrintLoop, APageListThatDoesNotParsePrintsNothing)
{
    pages.AddNumberedPages(3);
    // The list is parsed before any job starts, so the error leaves no file.
    EXPECT_THROW(print({QStringLiteral("1,x")}), km::ConversionError);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PrintLoop, AListNamingNoPageStartsNoJob)
{
    pages.AddNumberedPages(3);
    // A backward span names no page; that is not an error, it simply starts no job.
    EXPECT_TRUE(print({QStringLiteral("7-5")}));
    EXPECT_EQ(jobs, 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PrintLoop, PrintedPagesGiveTheirObjectsUpAndKeepTheirMeasures)
{
    pages.AddNumberedPages(2);
    const km::PageMetrics before = report.PreparedPages.Pages(0).Metrics;
    ASSERT_TRUE(print({}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(report.PreparedPages.Pages(i).Page, nullptr);
    EXPECT_EQ(report.PreparedPages.Pages(0).Metrics, before);
}

// A report printed becomes the current one; a report prepared before it
// still takes the evaluation it installed along when it goes.
TEST_F(PrintLoop, AReportPreparedBeforeTakesItsEvaluationAlong)
{
    auto prepared = std::make_unique<TkmReport>();
    // A second report installs its evaluation in the engine, and printing then makes report the
    // current one.
    km::script::InstallReportEvaluation(*prepared);
    pages.AddNumberedPages(1);
    ASSERT_TRUE(print({}));
    ASSERT_EQ(Engine().CurrentReport, &report);
    prepared.reset();
    // Destroying the earlier report removes the BeforePrint hook it installed, yet leaves the
    // current report alone.
    EXPECT_FALSE(Engine().BeforePrint) << "nothing refers to the report gone";
    EXPECT_EQ(Engine().CurrentReport, &report);
    pages.AddNumberedPages(1);
    // The printed report still takes new pages after the other one is gone.
    EXPECT_EQ(report.PreparedPages.Count(), 2);
}

TEST(PrintDrawingRect, WholeSheetOrPrintableAreaLessTheMargins)
{
    TkmPreparedPage page;
    km::PageMetrics m;
    m.DevicePageWidth = 4960;
    m.DevicePageHeight = 7016;
    m.DeviceOffsetX = 100;
    m.DeviceOffsetY = 60;
    m.DevicePrintWidth = 4760;
    m.DevicePrintHeight = 6896;
    m.PrintWidth = 727;
    m.PrintHeight = 1053;
    page.UseMargins = true;
    // With UseMargins set, the rectangle is the whole sheet, moved back by the device offsets of
    // 100 and 60.
    EXPECT_EQ(TkmPrintLoop::DrawingRect(page, m), QRect(-100, -60, 4960, 7016));
    // With UseMargins cleared, margins in report units scale to device units by the printable
    // size, 4760/727 across and 6896/1053 down, each rounded.
    page.UseMargins = false;
    page.LeftMargin = 36;   // 36 x 4760 / 727 = 235.7
    page.TopMargin = 18;    // 18 x 6896 / 1053 = 117.9
    page.RightMargin = 72;  // 471.4
    page.BottomMargin = 0;
    // The width is 4760 - 471 - 236 = 4053 and the height 6896 - 118, since the bottom margin is
    // 0.
    EXPECT_EQ(TkmPrintLoop::DrawingRect(page, m), QRect(236, 118, 4760 - 471 - 236, 6896 - 118));
}

}  // namespace
