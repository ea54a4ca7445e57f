// Printing on a real CUPS queue: the PDF queue that ./test.sh starts
// (cups-pdf writes every job into a PDF file of its own). Fails without it.

#include "output/CupsQueue.h"

namespace {

class CupsPrint : public ::testing::Test {
protected:
    TkmReport report;
    kmtest::PreparedReportBuilder pages{report};
    kmtest::CupsQueue queue;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(kmtest::CupsQueue::Select());
        report.Title = queue.title;
        report.ShowProgress = false;
    }

    QStringList waitForJobs(int count) const { return queue.WaitForJobs(count); }
    kmtest::CupsQueue::Log logged() const { return queue.Logged(); }
};

// The queue's PDF passes through PostScript, and its text may not read back
// as text: the pages are told by their bars.
QList<int> printed(const QString& file) { return kmtest::PdfPageMarks(file); }

TEST_F(CupsPrint, ThePrinterListShowsTheQueueBesideTheVirtualPrinter)
{
    const QStringList names = km::printerState().PrinterModel.PrinterNames();
    EXPECT_TRUE(names.contains(kmtest::CupsQueue::Environment("KM_TEST_CUPS_PRINTER")));
    EXPECT_EQ(names.last(), QStringLiteral("虚拟打印机"));
}

TEST_F(CupsPrint, UncollatedCopiesArePrintedPageByPage)
{
    pages.AddNumberedPages(4);
    ASSERT_TRUE(report.PrintPrepared(QStringLiteral("2-3"), 2, TkmPrintParams::AllPages, false));
    const QStringList jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(printed(jobs[0]), (QList<int>{2, 2, 3, 3}));
    EXPECT_EQ(logged().sheets, 4);
    EXPECT_EQ(logged().copies, QList<int>{1}) << "the copies were made by the print loop";
}

TEST_F(CupsPrint, CollatedCopiesAreMadeByThePrinter)
{
    pages.AddNumberedPages(4);
    ASSERT_TRUE(report.PrintPrepared(QStringLiteral("2-3"), 2, TkmPrintParams::AllPages, true));
    const QStringList jobs = waitForJobs(1);
    ASSERT_EQ(jobs.size(), 1);
    // One set went to the printer with two copies asked for; CUPS made them
    // (its PDF filter collates them into the file).
    EXPECT_EQ(logged().copies, QList<int>{2});
    EXPECT_EQ(logged().sheets, 4);
    EXPECT_EQ(printed(jobs[0]), (QList<int>{2, 3, 2, 3}));
}

TEST_F(CupsPrint, AChangeOfPaperStartsASecondJob)
{
    const TkmPage a4;
    const TkmPage a5(11, 1480, 2100, 0, 65535);
    pages.AddNumberedPage(a4, 1);
    pages.AddNumberedPage(a4, 2);
    pages.AddNumberedPage(a5, 3);
    ASSERT_TRUE(report.PrintPrepared(QString(), 1, TkmPrintParams::AllPages, true));
    const QStringList jobs = waitForJobs(2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(printed(jobs[0]), (QList<int>{1, 2}));
    EXPECT_EQ(printed(jobs[1]), (QList<int>{3}));
    const QList<QSizeF> a4Sizes = kmtest::PdfPageSizes(jobs[0]);
    const QList<QSizeF> a5Sizes = kmtest::PdfPageSizes(jobs[1]);
    ASSERT_EQ(a4Sizes.size(), 2);
    ASSERT_EQ(a5Sizes.size(), 1);
    EXPECT_NEAR(a4Sizes[0].width(), 595, 2);
    EXPECT_NEAR(a5Sizes[0].width(), 420, 2);
    EXPECT_NEAR(a5Sizes[0].height(), 595, 2);
}

}  // namespace
