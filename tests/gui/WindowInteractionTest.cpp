/*
 * Tests TkmWindowInteraction, which asks and tells the user through real windows: a progress
 * window that runs work and can be cancelled, a password form, a yes/no/cancel box and a font
 * form. Each test sets up an action for the modal window before the call that shows it, because
 * that call waits in the window's own loop. The action then types, clicks or presses keys, and the
 * test checks what the call returns. The last test checks that TkmApplication::DeliverGuarded
 * turns an error thrown by an event handler into one recorded message.
 */
#include "gui/Application.h"
#include "gui/WindowInteraction.h"
#include "platform/Error.h"
#include "platform/Font.h"
#include "platform/Interaction.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using kmtest::onModalWindow;

TEST(WindowInteraction, ProgressWindowRunsTheWorkAndShowsItsText)
{
    TkmWindowInteraction interaction;
    bool terminated = false;
    QString shown;
    const int result = interaction.RunProgress(
        QStringLiteral("正在准备报表"),
        [&] {
            interaction.SetProgressText(QStringLiteral("正在处理页:  3"));
            // The work runs while the progress window is the active modal widget, so it can read
            // Label1 and see the text just set.
            auto* label = QApplication::activeModalWidget()->findChild<QLabel*>(QStringLiteral("Label1"));
            shown = label ? label->text() : QString();
            return mrOk;
        },
        terminated);
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(terminated);
    EXPECT_EQ(shown, QStringLiteral("正在处理页:  3"));
}

TEST(WindowInteraction, CancelButtonStopsTheWorkBetweenPages)
{
    TkmWindowInteraction interaction;
    bool terminated = false;
    int pages = 0;
    onModalWindow("TkmProgressForm", [](QWidget* window) {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    });
    const int result = interaction.RunProgress(
        QStringLiteral("正在准备报表"),
        [&] {
            // Each page lets input through, so the click is seen.
            while (!terminated && pages < 100000) {
                ++pages;
                QTest::qWait(1);
                // This lets the queued click on Button1 run and sets terminated, which ends the
                // loop at its next test.
                interaction.ProcessPendingEvents(terminated);
            }
            return mrOk;
        },
        terminated);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(terminated);
    EXPECT_LT(pages, 100000);
}

TEST(WindowInteraction, PasswordFormGivesTheTypedTextOrNothing)
{
    TkmWindowInteraction interaction;
    onModalWindow("TkmPasswForm", [](QWidget* window) {
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("E1")), QStringLiteral("s3cret"));
        QTest::keyClick(window, Qt::Key_Return);
    });
    // Return accepts the typed text. Escape below cancels the form and gives no value at all, not
    // an empty string.
    EXPECT_EQ(interaction.AskPassword(), std::optional<QString>(QStringLiteral("s3cret")));

    onModalWindow("TkmPasswForm", [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(interaction.AskPassword(), std::nullopt);
}

TEST(WindowInteraction, YesNoCancelQuestionGivesTheButtonPressed)
{
    TkmWindowInteraction interaction;
    const auto answer = [&interaction](QMessageBox::StandardButton button) {
        // Scheduled before AskYesNoCancel blocks in the box's loop. After 50 ms it clicks the
        // button on whatever message box is modal then.
        QTimer::singleShot(50, [button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        return interaction.AskYesNoCancel(QStringLiteral("确认"), QStringLiteral("保存变动 到 a.kmf?"));
    };
    EXPECT_EQ(answer(QMessageBox::Yes), mrYes);
    EXPECT_EQ(answer(QMessageBox::No), mrNo);
    EXPECT_EQ(answer(QMessageBox::Cancel), mrCancel);
}

TEST(WindowInteraction, FontDialogStartsFromTheFontAndGivesTheChosenOne)
{
    TkmWindowInteraction interaction;
    km::Font font;
    font.name = QStringLiteral("DejaVu Sans");
    font.size = 14;
    font.style = km::fsItalic;
    font.color = 0x0000FF;
    font.charset = 134;
    QString caption;
    QFont offered;
    onModalWindow("TkmFontForm", [&](QWidget* window) {
        caption = window->windowTitle();
        auto* fonts = window->findChild<QFontDialog*>(QStringLiteral("Fonts"));
        offered = fonts->currentFont();
        // Only underline is added to the offered font, so the result must keep italic and gain
        // underline, giving fsItalic | fsUnderline.
        QFont underlined = offered;
        underlined.setUnderline(true);
        fonts->setCurrentFont(underlined);
        QTest::keyClick(window, Qt::Key_Return);
    });
    const std::optional<km::Font> chosen = interaction.ChooseFont(font);
    EXPECT_EQ(caption, QStringLiteral("字体"));
    EXPECT_EQ(offered.family(), font.name);
    EXPECT_EQ(offered.pointSize(), 14);
    EXPECT_TRUE(offered.italic());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, font.name);
    EXPECT_EQ(chosen->size, 14);
    EXPECT_EQ(chosen->style, km::fsItalic | km::fsUnderline);
    // The color is not something the dialog edits here, so it is carried over from the font passed
    // in.
    EXPECT_EQ(chosen->color, font.color);
    EXPECT_EQ(chosen->charset, 134) << "the character set stays";

    onModalWindow("TkmFontForm", [](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(interaction.ChooseFont(font), std::nullopt);
}

// A widget whose click handler fails.
class FailingWidget : public QWidget {
protected:
    // Throws from inside Qt's event delivery, which is what DeliverGuarded must catch.
    void mousePressEvent(QMouseEvent*) override { throw km::Error(QStringLiteral("no such dataset")); }
};

TEST(WindowInteraction, AnErrorLeftByAnEventHandlerIsShownOnce)
{
    // Records errors in a list instead of showing windows, so the test can count them.
    RecordingScope interaction;
    FailingWidget widget;
    const bool handled = TkmApplication::DeliverGuarded([&widget] {
        QTest::mousePress(&widget, Qt::LeftButton);
        return false;
    });
    // DeliverGuarded returns true when the delivery threw. It records the message once, prefixed
    // with "错误: ".
    EXPECT_TRUE(handled);
    EXPECT_EQ(interaction->errors, QStringList{QStringLiteral("错误: no such dataset")});
    // Events that raise nothing are delivered as they are.
    EXPECT_FALSE(TkmApplication::DeliverGuarded([] { return false; }));
    EXPECT_EQ(interaction->errors.size(), 1);
}

}  // namespace
