#pragma once

#include "output/OutputFixture.h"
#include "printer/PrinterModel.h"
#include "printer/QtPlatformPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace kmtest {

// The PDF queue of the CUPS server that ./test.sh starts (cups-pdf writes
// every job into a PDF file of its own; KM_TEST_CUPS_* tell where), made
// the current printer, and the jobs of one test on it, told apart by their
// title.
class CupsQueue {
public:
    static QString Environment(const char* name) { return qEnvironmentVariable(name); }

    // Makes the queue the current printer (the host's printers are attached
    // when only the virtual one is there); a test fails without it.
    static void Select()
    {
        const QString queue = Environment("KM_TEST_CUPS_PRINTER");
        ASSERT_FALSE(queue.isEmpty()) << "KM_TEST_CUPS_PRINTER is not set: ./test.sh starts the CUPS server";
        km::TkmPrinter& printer = km::printerState().PrinterModel;
        if (printer.VirtualPrinterIndex() == 0)
            printer.AttachPrinter(std::make_unique<km::QtPlatformPrinter>());
        const int index = static_cast<int>(printer.PrinterNames().indexOf(queue));
        ASSERT_GE(index, 0) << "the printers are " << printer.PrinterNames().join(QStringLiteral(", ")).toStdString();
        printer.SetPrinterIndex(index);
        ASSERT_EQ(printer.PrinterIndex(), index);
    }

    // A job title no other test run uses.
    CupsQueue()
    {
        static int job = 0;
        title = QStringLiteral("km-cups-%1-%2").arg(QCoreApplication::applicationPid()).arg(++job, 3, 10, QLatin1Char('0'));
    }
    ~CupsQueue()
    {
        for (const QString& file : Files())
            QFile::remove(file);
    }
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    QString title;

    // The PDF files cups-pdf wrote for the jobs of this title, oldest first.
    QStringList Files() const
    {
        const QDir out(Environment("KM_TEST_CUPS_OUT"));
        QStringList found;
        for (const QFileInfo& info :
             out.entryInfoList({title + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            found << info.filePath();
        return found;
    }

    // Waits until `count` jobs have come out, complete; `wait` runs between
    // looks (a window test keeps its windows going).
    QStringList WaitForJobs(int count, const std::function<void(int ms)>& wait = QThread::msleep) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 90000) {
            const QStringList done = Files();
            if (done.size() >= count && Logged().copies.size() >= count && !PdfPageSizes(done.last()).isEmpty())
                return done;
            wait(250);
        }
        return Files();
    }

    // What CUPS logged of the jobs: the sheets (pages times copies) and the
    // copies each job asked the printer for.
    struct Log {
        int sheets = 0;
        QList<int> copies;
    };
    Log Logged() const
    {
        Log result;
        QFile log(Environment("KM_TEST_CUPS_PAGELOG"));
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

}  // namespace kmtest
