// Printing from the preview window on the CUPS queue that ./test.sh starts
// (label "cups"; fails without it).

#include "gui/PreviewWindowFixture.h"
#include "output/CupsQueue.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using kmtest::PreviewWindow;

TEST_F(PreviewWindow, PrintsTwoCopiesOfPagesTwoToThreeOnThePrinterInOrder)
{
    // Select stops the test with a fatal failure when the CUPS queue is not there, so nothing
    // below runs without a printer to check.
    ASSERT_NO_FATAL_FAILURE(kmtest::CupsQueue::Select());
    const kmtest::CupsQueue queue;
    // The queue's title goes on the report.
    report.Title = queue.title;
    pages.AddNumberedPages(5);
    open();
    QString printer;
    kmtest::WhenModal("TkmPrintForm", [&](QWidget* dialog) {
        printer = dialog->findChild<QComboBox*>(QStringLiteral("CB1"))->currentText();
        // The up button raises the copies from 1 to 2, and typing "2-3" into E2 chooses the page
        // list, so one job of pages 2 and 3 is expected.
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("kmSpeedButton1")), Qt::LeftButton);
        auto* list = dialog->findChild<QLineEdit*>(QStringLiteral("E2"));
        QTest::mouseClick(list, Qt::LeftButton);
        QTest::keyClicks(list, QStringLiteral("2-3"));
        dialog->grab().save(kmtest::GrabFile(QStringLiteral("print-dialog-cups")));
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer, kmtest::CupsQueue::Environment("KM_TEST_CUPS_PRINTER")) << "the current printer is offered";
    // The waiter pumps Qt events while it polls, so the window stays live until the job shows up.
    const QStringList jobs = queue.WaitForJobs(1, [](int ms) { QTest::qWait(ms); });
    ASSERT_EQ(jobs.size(), 1);
    // Collated by default: the printer made the second set.
    EXPECT_EQ(kmtest::PdfPageMarks(jobs[0]), (QList<int>{2, 3, 2, 3}));
    EXPECT_EQ(queue.Logged().copies, QList<int>{2});
    EXPECT_TRUE(model().IsConnected());
    EXPECT_EQ(model().PageCount(), 5);
}

}  // namespace
