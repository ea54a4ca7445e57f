// Printing on a real CUPS queue: the PDF queue that ./test.sh starts
// (cups-pdf writes every job into a PDF file of its own). Fails without it.

#include "output/OutputFixture.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

QString environment(const char* name) { return qEnvironmentVariable(name); }

class CupsPrint : public ::testing::Test {
protected:
    TkmReport report;
    kmtest::PreparedReportBuilder pages{report};
    QString title;

    void SetUp() override
    {
        const QString queue = environment("KM_TEST_CUPS_PRINTER");
        ASSERT_FALSE(queue.isEmpty()) << "KM_TEST_CUPS_PRINTER is not set: ./test.sh starts the CUPS server";
        km::TkmPrinter& printer = km::printerState().PrinterModel;
        if (printer.VirtualPrinterIndex() == 0)
            printer.AttachPrinter(std::make_unique<km::QtPlatformPrinter>());
        const int index = static_cast<int>(printer.PrinterNames().indexOf(queue));
        ASSERT_GE(index, 0) << "the printers are " << printer.PrinterNames().join(QStringLiteral(", ")).toStdString();
        printer.SetPrinterIndex(index);
        ASSERT_EQ(printer.PrinterIndex(), index);
        static int job = 0;
        title = QStringLiteral("km-cups-%1-%2").arg(QCoreApplication::applicationPid()).arg(++job, 3, 10, QLatin1Char('0'));
        report.Title = title;
        report.ShowProgress = false;
    }

    void TearDown() override
    {
        for (const QString& file : files())
            QFile::remove(file);
    }

    // The PDF files cups-pdf wrote for this test's jobs, oldest first.
    QStringList files() const
    {
        const QDir out(environment("KM_TEST_CUPS_OUT"));
        QStringList found;
        for (const QFileInfo& info : out.entryInfoList({title + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            found << info.filePath();
        return found;
    }

    // Waits until `count` jobs have come out, complete.
    QStringList waitForJobs(int count) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 90000) {
            const QStringList done = files();
            if (done.size() >= count && logged().copies.size() >= count && !kmtest::PdfPageSizes(done.last()).isEmpty())
                return done;
            QThread::msleep(250);
        }
        return files();
    }

    // What CUPS logged of this test's jobs: the sheets (pages times copies)
    // and the copies the job asked the printer for.
    struct Logged {
        int sheets = 0;
        QList<int> copies;
    };
    Logged logged() const
    {
        Logged result;
        QFile log(environment("KM_TEST_CUPS_PAGELOG"));
        if (!log.open(QIODevice::ReadOnly))
            return result;
        static const QRegularExpression line(QStringLiteral(" total (\\d+) copies=(\\S+) (.*)$"));
        for (const QString& text : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch() || m.captured(3) != title)
                continue;
            result.sheets += m.captured(1).toInt();
            // A job without copies asked for prints one.
            result.copies << (m.captured(2) == QLatin1String("-") ? 1 : m.captured(2).toInt());
        }
        return result;
    }
};

// The queue's PDF passes through PostScript, and its text may not read back
// as text: the pages are told by their bars.
QList<int> printed(const QString& file) { return kmtest::PdfPageMarks(file); }

TEST_F(CupsPrint, ThePrinterListShowsTheQueueBesideTheVirtualPrinter)
{
    const QStringList names = km::printerState().PrinterModel.PrinterNames();
    EXPECT_TRUE(names.contains(environment("KM_TEST_CUPS_PRINTER")));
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
