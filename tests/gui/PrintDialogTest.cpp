// The print dialog, and printing from the preview into a PDF file.

#include "gui/PreviewWindowFixture.h"
#include "gui/PrintForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

namespace {

TEST(PrintDialog, CopiesNeverGoBelowOneAndTheLabelTogglesCollation)
{
    // The constructor's arguments are passed as they stand. The third one, 3, is what RB2 later
    // puts into the page list.
    TkmPrintForm dialog(1, true, 3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* copies = dialog.findChild<QLineEdit*>(QStringLiteral("E1"));
    auto* down = dialog.findChild<QWidget*>(QStringLiteral("kmSpeedButton2"));
    auto* up = dialog.findChild<QWidget*>(QStringLiteral("kmSpeedButton1"));
    // Down at 1 copy leaves 1, so the count cannot drop below one. Two clicks of up then give 3,
    // and one of down gives 2.
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(copies->text(), QStringLiteral("1"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(dialog.Copies(), 3);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(dialog.Copies(), 2);

    auto* collate = dialog.findChild<QCheckBox*>(QStringLiteral("CollateCB"));
    EXPECT_TRUE(collate->isChecked());
    dialog.grab().save(kmtest::GrabFile(QStringLiteral("print-dialog-collated")));
    // Clicking the label, not the check box, toggles the collation, and Collate() follows the box.
    QTest::mouseClick(dialog.findChild<QLabel*>(QStringLiteral("Label3")), Qt::LeftButton);
    EXPECT_FALSE(collate->isChecked());
    EXPECT_FALSE(dialog.Collate());
    dialog.grab().save(kmtest::GrabFile(QStringLiteral("print-dialog-uncollated")));
}

TEST(PrintDialog, ThePagesToPrint)
{
    TkmPrintForm dialog(1, true, 3);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.Pages(), TkmPrintForm::AllPages);
    EXPECT_EQ(dialog.PageListText(), QString());
    // Clicks the radio button's mark rather than its middle, which may lie over empty space beyond
    // its text.
    kmtest::ClickMark(dialog.findChild<QRadioButton*>(QStringLiteral("RB2")));
    EXPECT_EQ(dialog.PageListText(), QStringLiteral("3"));
    // Entering the list chooses it.
    auto* list = dialog.findChild<QLineEdit*>(QStringLiteral("E2"));
    QTest::mouseClick(list, Qt::LeftButton);
    QTest::keyClicks(list, QStringLiteral("2-3"));
    // Typing into E2 checks RB3 by itself, without a click on the radio button.
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("RB3"))->isChecked());
    EXPECT_EQ(dialog.PageListText(), QStringLiteral("2-3"));
    auto* which = dialog.findChild<QComboBox*>(QStringLiteral("CB2"));
    EXPECT_EQ(which->itemText(1), QStringLiteral("奇数页"));
    // Index 2 of CB2 comes back from WhichPages as 2. Item 1 reads "odd pages".
    which->setCurrentIndex(2);
    EXPECT_EQ(dialog.WhichPages(), 2);
}

TEST(PrintDialog, AListThatDoesNotReadKeepsTheDialogOpen)
{
    TkmPrintForm dialog(1, true, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QLineEdit*>(QStringLiteral("E2"));
    QTest::mouseClick(list, Qt::LeftButton);
    QTest::keyClicks(list, QStringLiteral("1,x"));
    // Declared just before OK, so the failed parse shows its error in a message box, which
    // WhenModal can catch and close with Return.
    const kmtest::WindowInteractionScope windows;
    QString error;
    kmtest::WhenModal("QMessageBox", [&](QWidget* box) {
        error = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    // The text must name the part that could not be read, 'x', quoted. It is printed if the check
    // fails.
    EXPECT_TRUE(error.contains(QStringLiteral("'x'"))) << error.toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

using kmtest::PreviewWindow;

TEST_F(PreviewWindow, PrintsTwoCopiesOfPagesTwoToThreeIntoAPdfFile)
{
    pages.AddNumberedPages(5);
    open();
    const QString file = folder.filePath(QStringLiteral("printed.pdf"));
    kmtest::WhenModal("TkmPrintForm", [&](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("CB1"));
        // Picks the last entry of the printer list. The file dialog that OK then opens is caught
        // by PrintFileDialog below.
        printers->setCurrentIndex(printers->count() - 1);
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("kmSpeedButton1")), Qt::LeftButton);
        auto* list = dialog->findChild<QLineEdit*>(QStringLiteral("E2"));
        QTest::mouseClick(list, Qt::LeftButton);
        QTest::keyClicks(list, QStringLiteral("2-3"));
        dialog->grab().save(kmtest::GrabFile(QStringLiteral("print-dialog-pdf-file")));
        // Nested so that the file dialog is awaited only after the print dialog is up. It is given
        // "printed" without an extension, and the test then expects printed.pdf.
        kmtest::WhenModal("PrintFileDialog", [&](QWidget* window) {
            kmtest::ChooseFile(window, folder.filePath(QStringLiteral("printed")));
        });
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    QTest::keyClick(box, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(file));
    // Collated by default: the file gets the whole set twice.
    EXPECT_EQ(kmtest::PdfPageMarkers(file),
              (QStringList{QStringLiteral("PAGE-2"), QStringLiteral("PAGE-3"), QStringLiteral("PAGE-2"),
                           QStringLiteral("PAGE-3")}));
    // After printing, the window still shows all 5 pages, connected to its model.
    EXPECT_TRUE(model().IsConnected());
    EXPECT_EQ(model().PageCount(), 5);
}

}  // namespace
