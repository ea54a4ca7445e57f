// Pictures of the designer with each example template open, one per page,
// written to the build folder ("designer-grabs") to be looked at.

#include "designer/DesignerForm.h"
#include "designer/DesignerTestSupport.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"
#include "model/Page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// For each example template the designer is shown at a fixed size, each page is visited and a
// picture is saved, and a dialog page also gets a picture of its own window; only the saves and
// the recorded error messages are checked.
TEST(DesignerGrab, EveryExampleIsDrawnOnEveryPage)
{
    RecordingScope interaction;
    // Stored options from other runs would change the grid, the units and the buttons in the
    // pictures.
    QSettings().clear();
    const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/designer-grabs"));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    // The file names in the examples folder that end in ".kmf"; the assertion below stops the test
    // when there are none, so an empty folder cannot pass.
    const QStringList examples = QDir(QStringLiteral(KM_EXAMPLES_DIR)).entryList({QStringLiteral("*.kmf")});
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples) {
        TkmReport report;
        ASSERT_TRUE(IsLoaded(report.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/") + name)));
        TkmDesignerForm form(report, 1);
        form.ShowDesigner();
        // Leaving any maximized state first lets setGeometry take effect, so every picture has the
        // same 1280 × 960 size.
        form.setWindowState(Qt::WindowNoState);
        form.setGeometry(0, 0, 1280, 960);
        for (int i = 0; i < report.Pages.Count(); ++i) {
            form.GoToPage(i);
            // Something selected shows the handles and the status texts.
            if (TkmPage* page = form.State().Page(); page && page->Count() > 0) {
                // The page's last object is selected so its handles and status texts appear in the
                // picture.
                form.State().Selection.SelectOnly(page->Object(page->Count() - 1));
                form.SelectionChanged();
                form.Surface()->UpdateOverlay();
            }
            // The short wait lets queued paint events run before grab.
            QTest::qWait(20);
            // For example, list.kmf at page index 1 gives "list-page2", to which ".png" or
            // "-dialog.png" is appended.
            const QString base = out.filePath(QFileInfo(name).completeBaseName() + QStringLiteral("-page%1").arg(i + 1));
            EXPECT_TRUE(form.grab().save(base + QStringLiteral(".png")));
            // A dialog page is designed in a separate top-level window, so the form's picture
            // alone would not show it.
            if (report.Pages[i]->PageType == ptDialog) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == QLatin1String("TkmDialogForm") && w->isVisible()) {
                        EXPECT_TRUE(w->grab().save(base + QStringLiteral("-dialog.png")));
                    }
                }
            }
        }
        // Checked once per template, after all its pages, with the template's name in the failure
        // text.
        EXPECT_TRUE(interaction->errors.isEmpty()) << name.toStdString() << ": "
                                                   << interaction->errors.join(QLatin1Char('\n')).toStdString();
    }
}

// The help window is found among the form's children by its object name and saved to the same
// folder as the other pictures.
TEST(DesignerGrab, TheUsersGuide)
{
    RecordingScope interaction;
    TkmReport report;
    TkmDesignerForm form(report, 1);
    form.ShowDesigner();
    form.RunCommand(TkmCommand::HelpContents);
    auto* help = form.findChild<QWidget*>(QStringLiteral("TkmHelpWindow"));
    ASSERT_NE(help, nullptr);
    QTest::qWait(20);
    const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/designer-grabs"));
    EXPECT_TRUE(help->grab().save(out.filePath(QStringLiteral("user-guide.png"))));
    EXPECT_TRUE(interaction->errors.isEmpty());
}

TEST(DesignerGrab, TheRestrictedDesignerAndTheAboutBox)
{
    RecordingScope interaction;
    QSettings().clear();
    TkmReport report;
    ASSERT_TRUE(IsLoaded(report.LoadFromFile(QStringLiteral(KM_EXAMPLES_DIR "/list.kmf"))));
    const QDir out(QCoreApplication::applicationDirPath() + QStringLiteral("/designer-grabs"));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    // Flag 0 opens the restricted designer, as show(0) does in the window tests.
    TkmDesignerForm form(report, 0);
    form.ShowDesigner();
    form.setWindowState(Qt::WindowNoState);
    form.setGeometry(0, 0, 1280, 960);
    QTest::qWait(20);
    EXPECT_TRUE(form.grab().save(out.filePath(QStringLiteral("restricted.png"))));
    // The handler is set up before RunCommand because the About box runs modally; Return closes it
    // so that RunCommand returns.
    kmtest::onModalWindow("TkmAboutForm", [&out](QWidget* window) {
        QTest::qWait(20);
        EXPECT_TRUE(window->grab().save(out.filePath(QStringLiteral("about.png"))));
        QTest::keyClick(window, Qt::Key_Return);
    });
    form.RunCommand(TkmCommand::About);
    EXPECT_TRUE(interaction->errors.isEmpty());
}

}  // namespace
