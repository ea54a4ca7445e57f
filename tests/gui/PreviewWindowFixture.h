/*
 * A gtest fixture for tests that drive the preview window. SetUp puts the preview's remembered
 * zoom back to its start, and pages fills the report. open() then builds, connects and shows a
 * TkmPreviewForm on those pages and sizes it so that its page box is exactly the size asked for.
 * Tests then reach the window's model, scroll bars, tool buttons and status text through the
 * helpers. TearDown destroys the form and then unhooks the engine from the report, in that order.
 */
#pragma once

#include "gui/ModalWindows.h"
#include "gui/PreviewForm.h"
#include "output/OutputFixture.h"

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace kmtest {

// A preview window on numbered pages, with its page box of a given size.
class PreviewWindow : public ::testing::Test {
protected:
    TkmReport report;
    // Built from report, so report must stay declared above it: members are built in the order
    // they are declared.
    PreparedReportBuilder pages{report};
    std::unique_ptr<TkmPreviewForm> form;
    QWidget* box = nullptr;
    QTemporaryDir folder;

    void SetUp() override
    {
        // These remembered values outlive each window. Without this reset, one test's zoom would
        // carry into the next window and change every page rectangle the tests expect.
        km::preview::RememberedScale() = 1.0;
        km::preview::RememberedZoomMode() = pzDefault;
        report.ShowProgress = false;
        QDir().mkpath(QStringLiteral(KM_GRAB_DIR));
    }

    void TearDown() override
    {
        // The form goes first, while report is still whole. Clearing CurrentReport leaves the
        // engine no pointer to this fixture's report once it is destroyed.
        form.reset();
        Engine().CurrentReport = nullptr;
    }

    // Shows the report's pages, as ShowReport does, in a window left open.
    void open(const QSize& boxSize = QSize(780, 560))
    {
        form = std::make_unique<TkmPreviewForm>(report);
        form->setWindowTitle(QStringLiteral("预览"));
        form->Connect();
        form->UpdateButtons();
        form->ShowPages(true);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        box = form->findChild<QWidget*>(QStringLiteral("ScrollBox1"));
        ASSERT_NE(box, nullptr);
        // Grows the form by whatever the box lacks. For example, a box of 760 x 500 with 780 x 560
        // wanted adds 20 x 60 to the form.
        form->resize(form->size() + boxSize - box->size());
        // Lets the resize and layout happen before the size is checked.
        QTest::qWait(20);
        ASSERT_EQ(box->size(), boxSize);
    }

    TkmPreviewModel& model() { return form->Model(); }
    QScrollBar* scrollBar(const char* name) const { return form->findChild<QScrollBar*>(QLatin1String(name)); }
    QToolButton* button(const char* name) const { return form->findChild<QToolButton*>(QLatin1String(name)); }
    QString status() const;
    void grab(const QString& name) const { form->grab().save(GrabFile(name)); }
};

inline QString PreviewWindow::status() const
{
    // Reads the label through its "text" property, so any widget class with that property will do.
    return form->findChild<QWidget*>(QStringLiteral("Label1"))->property("text").toString();
}

}  // namespace kmtest
