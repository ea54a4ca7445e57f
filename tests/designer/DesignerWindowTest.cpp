// The designer window and its work surface driven like a user drives them:
// real mouse and key events on the offscreen platform.

#include "designer/DesignerForm.h"
#include "designer/Editors.h"
#include "designer/PageList.h"
#include "designer/Registration.h"
#include "designer/StatusPanel.h"
#include "designer/DesignerTestSupport.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/SubReportView.h"
#include "platform/Error.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingInteraction.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using kmtest::addObject;

namespace {

// Full path of a template in the examples folder, whose path KM_EXAMPLES_DIR fixes at compile
// time.
QString example(const char* name) { return QStringLiteral(KM_EXAMPLES_DIR "/") + QLatin1String(name); }

// Builds a mouse event at a widget-local position with the matching global position and delivers
// it at once with sendEvent, so its effect can be checked right after the call without an event
// loop.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// A move with no button held, which the surface treats as hovering; the cursor-shape checks rely
// on it.
void hover(QWidget* w, QPoint at) { mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }

// Presses at the first point, moves through the others with the left button
// held, and releases at the last one.
void drag(QWidget* w, std::initializer_list<QPoint> points, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // points must not be empty, since begin() is dereferenced; the first point is hovered and
    // pressed.
    const QPoint* p = points.begin();
    hover(w, *p);
    mouse(w, QEvent::MouseButtonPress, *p, Qt::LeftButton, Qt::LeftButton, modifiers);
    QPoint last = *p;
    for (++p; p != points.end(); ++p) {
        // Move events carry NoButton as the changed button and LeftButton as the held one, the way
        // Qt reports a drag.
        mouse(w, QEvent::MouseMove, *p, Qt::NoButton, Qt::LeftButton, modifiers);
        last = *p;
    }
    // A one-point list releases where it pressed, which is what click relies on.
    mouse(w, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton, modifiers);
}

void click(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { drag(w, {at}, modifiers); }

// The object's box as a QRect, so one comparison checks both position and size.
QRect box(const TkmView* v) { return QRect(v->Left, v->Top, v->Width, v->Height); }

// The template's bytes without the time of its last change (its last 8
// bytes), which every save renews.
QByteArray templateBytes(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().chopped(8);
}

// Each test builds its own report with one report page and opens a designer on it through show().
class DesignerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the stored options keeps the grid, units and button settings of one test out of
        // the next.
        QSettings().clear();
        // The report gets a report page before any form opens, so page() and surface() have a page
        // to work on.
        km::design::AddReportPage(report_.Pages);
    }

    // Flag 1 opens the full designer and 0 the restricted one. EditAfterInsert is turned off so an
    // insertion does not open a modal editor that would wait for input; a test that wants the
    // editor turns it back on.
    TkmDesignerForm& show(int flag = 1)
    {
        form_ = std::make_unique<TkmDesignerForm>(report_, flag);
        form_->ShowDesigner();
        form_->State().Options.EditAfterInsert = false;
        return *form_;
    }
    TkmDesignerPage* surface() const { return form_->Surface(); }
    TkmPage& page() const { return *form_->State().Page(); }
    void redraw() const { form_->GoToPage(form_->CurrentPageIndex()); }
    // findChild returns nullptr for a missing name, which the restricted-designer test relies on
    // for tool2 and tool3.
    QAction* action(const char* name) const { return form_->findChild<QAction*>(QLatin1String(name)); }

    // Members are destroyed in reverse order: the form goes first, before the report it was built
    // on, and the recording scope goes last.
    RecordingScope interaction_;
    QTemporaryDir dir_;
    TkmReport report_;
    std::unique_ptr<TkmDesignerForm> form_;
};

// Runs Design and looks at the designer window it opens, then closes it.
struct StartResult {
    // What startDesigner saw of the designer window: its title, its page tab captions and the
    // result Design returned.
    QString Title;
    QStringList Tabs;
    int ModalResult = 0;
};

// Design runs modally, so the window cannot be inspected after it returns. A 20 ms timer fires
// inside that modal loop, finds the visible designer window, reads its title and tabs and closes
// it, which ends Design.
StartResult startDesigner(TkmReport& report)
{
    RegisterDesigner();
    StartResult result;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("TkmDesignerForm") || !w->isVisible())
                continue;
            // Stopping first keeps later ticks from inspecting a window that is closing.
            timer.stop();
            result.Title = w->windowTitle();
            auto* tabs = w->findChild<QTabBar*>(QStringLiteral("PageTabs"));
            for (int i = 0; tabs && i < tabs->count(); ++i)
                result.Tabs << tabs->tabText(i);
            w->close();
        }
    });
    timer.start(20);
    result.ModalResult = report.Design();
    // The editors RegisterDesigner installed would open real dialogs in the
    // tests that follow.
    SetDesignerEditors(nullptr);
    return result;
}

TEST(DesignerStart, OpensOnTheTemplateNamedOrOnAnEmptyPage)
{
    RecordingScope interaction;
    QSettings().clear();
    {
        TkmReport report;
        ASSERT_TRUE(IsLoaded(report.LoadFromFile(example("invoices.kmf"))));
        const StartResult started = startDesigner(report);
        EXPECT_EQ(started.Title, QStringLiteral("设计器 - invoices.kmf"));
        EXPECT_EQ(started.Tabs, km::design::PageTabCaptions(report.Pages));
        // Closing the window with no choice made is expected to give mrCancel, and the report
        // keeps the loaded file name.
        EXPECT_EQ(started.ModalResult, mrCancel);
        EXPECT_TRUE(report.FileName.endsWith(QLatin1String("invoices.kmf")));
    }
    {
        TkmReport report;
        // Even after the failed load the designer opens, titled Untitled and with a single page.
        EXPECT_FALSE(IsLoaded(report.LoadFromFile(QStringLiteral("/no/such/template.kmf"))));
        const StartResult started = startDesigner(report);
        EXPECT_EQ(started.Title, QStringLiteral("设计器 - Untitled"));
        EXPECT_EQ(started.Tabs, QStringList{QStringLiteral("页1")});
        EXPECT_EQ(report.Pages.Count(), 1);
    }
    EXPECT_TRUE(interaction->errors.isEmpty()) << interaction->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerWindow, ClickWithTheTextToolInsertsAnObjectAtTheGridPoint)
{
    show();
    // tool0 inserts a memo, as the checks below show.
    action("tool0")->trigger();
    hover(surface(), {101, 53});
    click(surface(), {101, 53});
    ASSERT_EQ(page().Count(), 1);
    TkmView* memo = page().Object(0);
    EXPECT_EQ(memo->ObjKind, okMemo);
    // On a grid of 4, (101, 53) snaps down to (100, 52), and the memo gets the default 96 × 20.
    EXPECT_EQ(box(memo), QRect(100, 52, 96, 20));
    EXPECT_TRUE(memo->IsSelected);
    // After one insertion the tool goes back to selection; the new object is selected and shown in
    // the object panel as its name followed by ": ".
    EXPECT_EQ(form_->State().Tool, toolSelect);
    EXPECT_TRUE(form_->Modified());
    EXPECT_EQ(form_->findChild<QLabel*>(QStringLiteral("ObjectPanel"))->text(), memo->Name + QStringLiteral(": "));
}

TEST_F(DesignerWindow, TheTextEditorOpensAfterInsertion)
{
    show();
    form_->State().Options.EditAfterInsert = true;
    // The handler runs when the memo editor comes up modally: it types into the edit named M1 and
    // queues done(mrOk), so the dialog closes from its own event loop after the handler returns.
    kmtest::onModalWindow("TkmMemoForm", [](QWidget* window) {
        QTest::keyClicks(window->findChild<QWidget*>(QStringLiteral("M1")), QStringLiteral("Sum: [Total]"));
        QMetaObject::invokeMethod(window, "done", Qt::QueuedConnection, Q_ARG(int, mrOk));
    });
    action("tool0")->trigger();
    click(surface(), {200, 200});
    ASSERT_EQ(page().Count(), 1);
    EXPECT_EQ(page().Object(0)->Memo, QStringList{QStringLiteral("Sum: [Total]")});
}

TEST_F(DesignerWindow, DragsMoveInWholeGridStepsAndAltMovesFreely)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    show();
    form_->State().Options.GridSize = 8;
    hover(surface(), {50, 50});
    mouse(surface(), QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    mouse(surface(), QEvent::MouseMove, {55, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(memo->Left, 40) << "5 pixels are less than a grid step";
    mouse(surface(), QEvent::MouseMove, {63, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(memo->Left, 48) << "13 pixels move one step of 8";
    mouse(surface(), QEvent::MouseMove, {66, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(memo->Left, 56) << "the 5 left over and 3 more make the next step";
    mouse(surface(), QEvent::MouseButtonRelease, {66, 50}, Qt::LeftButton, Qt::NoButton);
    // A new drag with Alt starts at 70 and moves 5 pixels, which is not a multiple of the grid of
    // 8.
    drag(surface(), {{70, 50}, {75, 50}}, Qt::AltModifier);
    EXPECT_EQ(memo->Left, 61) << "Alt moves by exactly 5";
    EXPECT_EQ(memo->Top, 40);
}

TEST_F(DesignerWindow, TheLeftMiddleHandleStaysLatchedWhenDraggedAcross)
{
    // The memo spans x 100 to 140; once it is selected, (100, 110) is its left-middle handle.
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 100, 100, 40, 20);
    show();
    click(surface(), {120, 110});
    ASSERT_TRUE(memo->IsSelected);
    hover(surface(), {100, 110});
    EXPECT_EQ(surface()->cursor().shape(), Qt::SizeHorCursor);
    mouse(surface(), QEvent::MouseButtonPress, {100, 110}, Qt::LeftButton, Qt::LeftButton);
    // Dragging that handle to 160 turns the object over to 140..160, as ResizeStep does in the
    // logic test; the next 8 pixels widen it to 28, and the release keeps the result.
    mouse(surface(), QEvent::MouseMove, {160, 110}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(box(memo), QRect(140, 100, 20, 20));
    mouse(surface(), QEvent::MouseMove, {168, 110}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(box(memo), QRect(140, 100, 28, 20));
    mouse(surface(), QEvent::MouseButtonRelease, {168, 110}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(box(memo), QRect(140, 100, 28, 20));
}

TEST_F(DesignerWindow, TheGroupHandleScalesTheSelection)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 50, 100, 50, 20);
    TkmView* b = addObject(*report_.Pages[0], okMemo, 100, 130, 100, 20);
    show();
    // Without grid alignment the scaled sizes come out exact.
    form_->State().Options.GridAlign = false;
    click(surface(), {70, 110});
    // Shift adds b to the selection instead of replacing a.
    click(surface(), {150, 140}, Qt::ShiftModifier);
    ASSERT_EQ(form_->State().Selection.Count(), 2);
    // The group spans x 50 to 200 and y 100 to 150, so (200, 150) is its bottom-right handle,
    // which shows a diagonal cursor.
    hover(surface(), {200, 150});
    EXPECT_EQ(surface()->cursor().shape(), Qt::SizeFDiagCursor);
    // Moving the handle to 350 doubles the width from 150 to 300 with the left side fixed at 50. a
    // keeps Left 50 and gets width 100; b's Left goes from 50 + 50 to 50 + 100 = 150, and its
    // width becomes 200.
    drag(surface(), {{200, 150}, {280, 150}, {350, 150}});
    EXPECT_EQ(box(a), QRect(50, 100, 100, 20));
    EXPECT_EQ(box(b), QRect(150, 130, 200, 20));
}

TEST_F(DesignerWindow, ABandCarriesItsContentsUnlessAltIsHeld)
{
    TkmPage& first = *report_.Pages[0];
    // The band spans the page width from y 100 to 140; inside lies within it and outside lies
    // below it.
    auto* band = static_cast<TkmBandView*>(addObject(first, okBand, 0, 100, first.Metrics.PageWidth, 40));
    band->SetBandKind(btMasterData);
    TkmView* inside = addObject(first, okMemo, 20, 110, 96, 20);
    TkmView* outside = addObject(first, okMemo, 20, 200, 96, 20);
    show();
    // Grabbing the band at an empty spot and moving 20 down moves the memo inside it by 20 too,
    // but not the memo below.
    drag(surface(), {{400, 120}, {400, 140}});
    EXPECT_EQ(band->Top, 120);
    EXPECT_EQ(inside->Top, 130);
    EXPECT_EQ(outside->Top, 200);
    // A click on empty space below every object clears the selection before the Alt drag.
    click(surface(), {400, 600});
    EXPECT_EQ(form_->State().Selection.Count(), 0);
    // With Alt only the band moves, 120 + 20 = 140, while the memo stays at 130.
    drag(surface(), {{400, 140}, {400, 160}}, Qt::AltModifier);
    EXPECT_EQ(band->Top, 140);
    EXPECT_EQ(inside->Top, 130);
}

TEST_F(DesignerWindow, ARubberBandSelectsBandsOnlyWhenItTouchesNothingElse)
{
    TkmPage& first = *report_.Pages[0];
    auto* band = static_cast<TkmBandView*>(addObject(first, okBand, 0, 300, first.Metrics.PageWidth, 40));
    band->SetBandKind(btMasterData);
    TkmView* memo = addObject(first, okMemo, 20, 310, 96, 20);
    show();
    // The rectangle from (400, 240) to (450, 320) lies right of the memo and reaches only into the
    // band.
    drag(surface(), {{400, 240}, {420, 280}, {450, 320}});
    EXPECT_TRUE(band->IsSelected);
    EXPECT_FALSE(memo->IsSelected);
    // This rectangle also reaches the memo at x 20, so the memo is selected and the band is left
    // out.
    drag(surface(), {{5, 240}, {20, 280}, {30, 320}});
    EXPECT_FALSE(band->IsSelected);
    EXPECT_TRUE(memo->IsSelected);
    EXPECT_EQ(form_->State().Selection.Count(), 1);
}

TEST_F(DesignerWindow, ArrowKeysSelectNeighboursMoveAndSize)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 100, 100, 50, 20);
    TkmView* b = addObject(*report_.Pages[0], okMemo, 180, 110, 50, 20);
    addObject(*report_.Pages[0], okMemo, 100, 40, 50, 20);
    show();
    click(surface(), {120, 110});
    // Right moves the selection from a to b at x 180, and Up from b comes back to a.
    QTest::keyClick(surface(), Qt::Key_Right);
    EXPECT_TRUE(b->IsSelected);
    EXPECT_FALSE(a->IsSelected);
    QTest::keyClick(surface(), Qt::Key_Up);
    EXPECT_TRUE(a->IsSelected);
    // Ctrl moves by one pixel, Shift sizes by one pixel, and Alt moves a until its right edge
    // touches b: 180 − 50 = 130.
    QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(a->Left, 101);
    QTest::keyClick(surface(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a->Height, 21);
    QTest::keyClick(surface(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(a->Left, 130);
    QTest::keyClick(surface(), Qt::Key_Escape);
    EXPECT_EQ(form_->State().Selection.Count(), 0);
}

TEST_F(DesignerWindow, PagesAreAddedAndDeletedAfterTheQuestion)
{
    show();
    // Adding a page switches to it and marks the report changed.
    action("actAddPage")->trigger();
    EXPECT_EQ(report_.Pages.Count(), 2);
    EXPECT_EQ(form_->CurrentPageIndex(), 1);
    EXPECT_TRUE(form_->Modified());
    // The recorded answer No is given to the delete question, so both pages stay while the
    // question text is still recorded.
    interaction_->yesNoAnswers = {false};
    action("actDeletePage")->trigger();
    EXPECT_EQ(interaction_->questions, QStringList{QStringLiteral("确认: 删除该页吗?")});
    EXPECT_EQ(report_.Pages.Count(), 2);
    interaction_->yesNoAnswers = {true};
    action("actDeletePage")->trigger();
    EXPECT_EQ(report_.Pages.Count(), 1);
    EXPECT_EQ(form_->CurrentPageIndex(), 0);
    EXPECT_FALSE(action("actDeletePage")->isEnabled()) << "the last page stays";
    auto* tabs = form_->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    EXPECT_EQ(tabs->count(), 1);
}

TEST_F(DesignerWindow, TabsAreDraggedToReorderPagesAndOfferThePageMenu)
{
    // Three pages in all; a sub-report on the first targets the third, so the third tab shows the
    // sub-report's name.
    for (int i = 0; i < 2; ++i)
        km::design::AddReportPage(report_.Pages);
    auto* toThird = static_cast<TkmSubReportView*>(addObject(*report_.Pages[0], okSubReport, 10, 10, 50, 50));
    toThird->TargetPageIndex = 2;
    const QString second = report_.Pages[1]->Name;
    show();
    auto* tabs = form_->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), toThird->Name);

    // The sub-report's page dragged in front of the second page: its tab's
    // left edge goes to where the second tab begins.
    const QPoint from = tabs->tabRect(2).center();
    // The drag is sent as ten even moves from the third tab's centre rather than one jump.
    const QPoint to = from - QPoint(tabs->tabRect(1).width(), 0);
    mouse(tabs, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        mouse(tabs, QEvent::MouseMove, from + (to - from) * step / 10, Qt::NoButton, Qt::LeftButton);
    mouse(tabs, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QTest::qWait(300);  // the tab's slide
    // After the move the former second page is last, the sub-report targets index 1, the designer
    // shows that page, and the last tab gets the default caption for a third page.
    ASSERT_EQ(report_.Pages.Count(), 3);
    EXPECT_EQ(report_.Pages[2]->Name, second);
    EXPECT_EQ(toThird->TargetPageIndex, 1);
    EXPECT_EQ(form_->CurrentPageIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), toThird->Name);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("页3"));
    EXPECT_TRUE(form_->Modified());

    // A right click on the strip: add page, add dialog form, delete page,
    // page options.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, tabs->tabRect(0).center(),
                                tabs->mapToGlobal(tabs->tabRect(0).center()));
    // The context event is sent to the tab bar at the first tab's centre with the matching global
    // position.
    QApplication::sendEvent(tabs, &menuEvent);
    auto* menu = form_->findChild<QMenu*>(QStringLiteral("TabMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList items;
    for (const QAction* item : menu->actions())
        items << item->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("添加页(&A)"), QStringLiteral("添加对话框(&f)"),
                                  QStringLiteral("删除页(&R)"), QStringLiteral("页面设置(&P)...")}));
    // Hiding the menu leaves no popup open for the tests that follow.
    menu->hide();
}

TEST_F(DesignerWindow, ADialogPageIsDesignedInItsOwnWindow)
{
    show();
    // A dialog page gets its own top-level window, sized to the page's Width and Height and titled
    // with its Caption, and the surface moves into that window.
    action("actAddDialogPage")->trigger();
    ASSERT_EQ(report_.Pages.Count(), 2);
    TkmPage& dialog = *report_.Pages[1];
    EXPECT_EQ(form_->CurrentPageIndex(), 1);
    auto* window = form_->findChild<QWidget*>(QStringLiteral("TkmDialogForm"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), dialog.Caption);
    EXPECT_EQ(window->size(), QSize(dialog.Width, dialog.Height));
    EXPECT_EQ(surface()->window(), window);
    EXPECT_EQ(surface()->size(), window->size());
    // Only the dialog controls are offered.
    EXPECT_FALSE(action("tool0")->isVisible());
    EXPECT_TRUE(action("toolSelect")->isVisible());

    // It cannot be closed; moving and sizing it changes the page.
    EXPECT_FALSE(window->close());
    // Clearing the flag first shows that the resize alone sets it again.
    form_->SetModified(false);
    window->resize(420, 310);
    EXPECT_EQ(dialog.Width, 420);
    EXPECT_EQ(dialog.Height, 310);
    EXPECT_TRUE(form_->Modified());

    // The designer's keys work in it.
    addObject(dialog, okMemo, 10, 10, 40, 20);
    // Keyboard shortcuts reach a window only while it is active, so the test waits for activation
    // before sending keys.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    surface()->setFocus();
    // Ctrl+A selects the one memo just added, and Ctrl+G flips GridShow.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form_->State().Selection.Count(), 1);
    const bool grid = form_->State().Options.GridShow;
    QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(form_->State().Options.GridShow, grid);

    // Back on a report page the surface is in the scroll box again.
    form_->GoToPage(0);
    // Leaving the dialog page removes the dialog window, so findChild no longer finds it.
    EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("TkmDialogForm")), nullptr);
    EXPECT_EQ(surface()->window(), form_.get());
    EXPECT_TRUE(action("tool0")->isVisible());
}

TEST_F(DesignerWindow, DeletingAPageRenumbersSubReportTargets)
{
    // Pages 1 and 2 are each the target of a sub-report on the first page.
    for (int i = 0; i < 2; ++i)
        km::design::AddReportPage(report_.Pages);
    auto* toSecond = static_cast<TkmSubReportView*>(addObject(*report_.Pages[0], okSubReport, 10, 10, 50, 50));
    toSecond->TargetPageIndex = 1;
    auto* toThird = static_cast<TkmSubReportView*>(addObject(*report_.Pages[0], okSubReport, 100, 10, 50, 50));
    toThird->TargetPageIndex = 2;
    const QString third = toThird->Name;
    show();
    // Deleting page 1 takes toSecond with it, which leaves one object on the first page, and
    // lowers toThird's target from 2 to 1, so the second tab takes toThird's name.
    form_->GoToPage(1);
    interaction_->yesNoAnswers = {true};
    action("actDeletePage")->trigger();
    ASSERT_EQ(report_.Pages.Count(), 2);
    EXPECT_EQ(report_.Pages[0]->Count(), 1);
    EXPECT_EQ(static_cast<TkmSubReportView*>(report_.Pages[0]->FindObject(third))->TargetPageIndex, 1);
    auto* tabs = form_->findChild<QTabBar*>(QStringLiteral("PageTabs"));
    EXPECT_EQ(tabs->tabText(1), third);
}

TEST_F(DesignerWindow, ASavedTemplateReopensToTheSameBytes)
{
    ASSERT_TRUE(IsLoaded(report_.LoadFromFile(example("invoices.kmf"))));
    show();
    // The first report page, skipping dialog pages, so that the text tool inserts into a report
    // page; 0 if there is none.
    const int reportPage = [this] {
        for (int i = 0; i < report_.Pages.Count(); ++i) {
            if (report_.Pages[i]->PageType == ptReport)
                return i;
        }
        return 0;
    }();
    form_->GoToPage(reportPage);
    action("tool0")->trigger();
    // The click inserts a memo, so the saved file holds a change of its own.
    click(surface(), {300, 700});
    const QString first = dir_.filePath(QStringLiteral("first.kmf"));
    // The recorded file choice answers the save dialog; its second field is 0 here and 1 in the
    // XML test, where the written file is XML.
    interaction_->files = {TkmChosenFile{first, 0}};
    action("actSaveAs")->trigger();
    EXPECT_EQ(form_->FileName(), first);
    EXPECT_FALSE(form_->Modified());
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("设计器 - first.kmf"));
    interaction_->files = {TkmChosenFile{first, 0}};
    // The file just saved is opened again and saved once more with the modified flag set.
    action("actOpen")->trigger();
    form_->SetModified(true);
    action("actSave")->trigger();
    // A second report loads that file and saves it elsewhere; the two files must match byte for
    // byte apart from the trailing time stamp that templateBytes drops.
    const QByteArray reopened = templateBytes(first);
    TkmReport other;
    ASSERT_TRUE(IsLoaded(other.LoadFromFile(first)));
    const QString second = dir_.filePath(QStringLiteral("second.kmf"));
    other.SaveToFile(second);
    EXPECT_EQ(templateBytes(second), reopened);
    EXPECT_TRUE(interaction_->errors.isEmpty()) << interaction_->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerWindow, SavingTheXmlFormKeepsTheTemplateNameAndChanges)
{
    const QString kmf = dir_.filePath(QStringLiteral("list.kmf"));
    // The example is copied into the temporary folder so saving does not change the file in the
    // examples folder.
    ASSERT_TRUE(QFile::copy(example("list.kmf"), kmf));
    ASSERT_TRUE(IsLoaded(report_.LoadFromFile(kmf)));
    show();
    form_->SetModified(true);
    interaction_->files = {TkmChosenFile{dir_.filePath(QStringLiteral("list-form.km3")), 1}};
    // Saving in the second format writes an XML file but leaves the form on the template's name
    // and still modified, so the next Save goes to list.kmf.
    action("actSaveAs")->trigger();
    QFile xml(dir_.filePath(QStringLiteral("list-form.km3")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().startsWith("<?xml"));
    EXPECT_EQ(form_->FileName(), kmf);
    EXPECT_TRUE(form_->Modified());
    action("actSave")->trigger();
    TkmReport reread;
    EXPECT_TRUE(IsLoaded(reread.LoadFromFile(kmf))) << "Save writes the template, not the XML form";
    EXPECT_FALSE(form_->Modified());
}

TEST_F(DesignerWindow, AFailedOpenLeavesTheTemplateAsItWas)
{
    const QString kmf = example("grouped.kmf");
    ASSERT_TRUE(IsLoaded(report_.LoadFromFile(kmf)));
    const QStringList captions = km::design::PageTabCaptions(report_.Pages);
    const int objects = report_.Pages[report_.Pages.Count() - 1]->Count();
    show();
    const QString damaged = dir_.filePath(QStringLiteral("damaged.kmf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An 11-byte file that is not a loadable template.
    file.write(QByteArray("\x19\x01\x00\x00garbage", 11));
    file.close();
    interaction_->files = {TkmChosenFile{damaged, 0}};
    action("actOpen")->trigger();
    // The failed open reports one error and leaves the file name, the captions and the object
    // count as they were.
    EXPECT_EQ(interaction_->errors.size(), 1);
    EXPECT_EQ(form_->FileName(), kmf);
    EXPECT_EQ(report_.FileName, kmf);
    EXPECT_EQ(km::design::PageTabCaptions(report_.Pages), captions);
    EXPECT_EQ(report_.Pages[report_.Pages.Count() - 1]->Count(), objects);

    // A protected template whose password is not given is refused the same
    // way, without a message.
    const QString locked = dir_.filePath(QStringLiteral("locked.kmf"));
    {
        TkmReport protectedReport;
        km::design::AddReportPage(protectedReport.Pages);
        // A template saved with password protection; the recorded password answer is a different
        // one.
        protectedReport.PasswordProtected = 1;
        protectedReport.Password = QStringLiteral("secret");
        protectedReport.SaveToFile(locked);
    }
    interaction_->password = QStringLiteral("guess");
    interaction_->files = {TkmChosenFile{locked, 0}};
    action("actOpen")->trigger();
    // The password is asked for once, and the error count stays at 1 from the damaged file, so
    // this refusal adds no message.
    EXPECT_EQ(interaction_->passwordAsked, 1);
    EXPECT_EQ(interaction_->errors.size(), 1);
    EXPECT_EQ(form_->FileName(), kmf);
    EXPECT_EQ(report_.FileName, kmf);
    EXPECT_EQ(km::design::PageTabCaptions(report_.Pages), captions);
    EXPECT_EQ(report_.Pages[report_.Pages.Count() - 1]->Count(), objects);
    EXPECT_EQ(form_->findChild<QTabBar*>(QStringLiteral("PageTabs"))->count(), captions.size());
}

TEST_F(DesignerWindow, ACommandsErrorIsShownOnceAndGoesNoFurther)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    show();
    // The About command's handler is replaced by one that throws km::Error; the message is
    // expected exactly once, with the error prefix.
    form_->SetCommandHandler(TkmCommand::About, [] { throw km::Error(QStringLiteral("boom")); });
    action("actAbout")->trigger();
    EXPECT_EQ(interaction_->errors, QStringList{QStringLiteral("错误: boom")});
    // The click selects the memo, which enables the font size box.
    click(surface(), {50, 50});
    auto* size = form_->findChild<QComboBox*>(QStringLiteral("FontSize"));
    ASSERT_TRUE(size->isEnabled());
    // "12x" is not a number, so the error count rises to 2 and the size stays 10; the next valid
    // size still applies, so the form keeps working after an error.
    emit size->textActivated(QStringLiteral("12x"));
    EXPECT_EQ(interaction_->errors.size(), 2);
    EXPECT_EQ(static_cast<TkmMemoView*>(memo)->Font.size, 10);
    emit size->textActivated(QStringLiteral("14"));
    EXPECT_EQ(static_cast<TkmMemoView*>(memo)->Font.size, 14);
}

TEST_F(DesignerWindow, SettingsAreWrittenOnCloseAndReadOnTheNextStart)
{
    show();
    // Triggering the grid action turns the grid off, and a double click on the units panel moves
    // from pixels to millimetres.
    action("actShowGrid")->trigger();
    EXPECT_FALSE(form_->State().Options.GridShow);
    auto* units = form_->findChild<QLabel*>(QStringLiteral("UnitsPanel"));
    QTest::mouseDClick(units, Qt::LeftButton);
    EXPECT_EQ(units->text(), QStringLiteral("MM"));
    // Closing the form writes the options, which the new form reads when it is shown.
    form_->close();
    form_.reset();
    show();
    EXPECT_FALSE(form_->State().Options.GridShow);
    EXPECT_FALSE(action("actShowGrid")->isChecked());
    EXPECT_EQ(form_->State().Options.Units, 1);
    EXPECT_EQ(form_->findChild<QLabel*>(QStringLiteral("UnitsPanel"))->text(), QStringLiteral("MM"));
    // The stored GridShow value shows that the settings store, and not just the form, holds the
    // change.
    EXPECT_EQ(QSettings().value(QStringLiteral("Form/TkmDesignerForm/GridShow")).toBool(), false);
}

TEST_F(DesignerWindow, GrayButtonsShowTheirColourOnlyUnderThePointer)
{
    // Whether a picture of the icon has any colour in it.
    const auto coloured = [](const QIcon& icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(22, 22, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Coloured means a visible pixel whose red, green and blue are not all equal.
                if (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
                    return true;
            }
        }
        return false;
    };
    show();
    EXPECT_TRUE(coloured(action("actSave")->icon(), QIcon::Normal));
    form_->close();
    form_.reset();
    // The GrayButtons option is put in the store before the form is built, so the new form reads
    // it on start.
    QSettings().setValue(QStringLiteral("Form/TkmDesignerForm/GrayButtons"), true);
    show();
    // With GrayButtons the normal icon is gray, the icon under the pointer (Active mode) keeps its
    // colour, and the tool icons are gray too.
    EXPECT_FALSE(coloured(action("actSave")->icon(), QIcon::Normal));
    EXPECT_TRUE(coloured(action("actSave")->icon(), QIcon::Active));
    EXPECT_FALSE(coloured(action("tool0")->icon(), QIcon::Normal));
}

TEST_F(DesignerWindow, ClosingAChangedReportAsksToSave)
{
    show();
    form_->SetModified(true);
    // Cancel on the save question keeps the window open; the question calls the report Untitled
    // because it has no file name.
    interaction_->yesNoCancelAnswers = {mrCancel};
    EXPECT_FALSE(form_->close());
    EXPECT_EQ(interaction_->questions, QStringList{QStringLiteral("确认: 保存变动 到 Untitled?")});
    // Yes with the save dialog cancelled keeps the window open too.
    interaction_->yesNoCancelAnswers = {mrYes};
    EXPECT_FALSE(form_->close());
    // No closes the window without saving.
    interaction_->yesNoCancelAnswers = {mrNo};
    EXPECT_TRUE(form_->close());
}

TEST_F(DesignerWindow, ASaveThatFailsOnCloseKeepsTheWindowOpen)
{
    // The folder does not exist, so saving the report on close fails.
    report_.FileName = dir_.filePath(QStringLiteral("no-such-folder/report.kmf"));
    show();
    form_->SetModified(true);
    // Yes tries the save; its failure shows one error, keeps the window open and leaves the report
    // modified.
    interaction_->yesNoCancelAnswers = {mrYes};
    EXPECT_FALSE(form_->close());
    ASSERT_EQ(interaction_->errors.size(), 1);
    EXPECT_TRUE(interaction_->errors.first().startsWith(QStringLiteral("错误: ")));
    EXPECT_TRUE(form_->Modified());
}

TEST_F(DesignerWindow, DoubleClickingTheFontNameOpensTheFontDialogForTheSelection)
{
    auto* first = static_cast<TkmMemoView*>(addObject(*report_.Pages[0], okMemo, 20, 20, 96, 20));
    auto* second = static_cast<TkmMemoView*>(addObject(*report_.Pages[0], okMemo, 20, 60, 96, 20));
    first->Font.size = 9;
    second->Font.size = 16;
    show();
    // Both memos are selected, second last; SelectionChanged updates the toolbar so the font name
    // box becomes enabled.
    form_->State().Selection.Select(first);
    form_->State().Selection.Select(second);
    form_->SelectionChanged();
    km::Font answer = second->Font;
    answer.name = QStringLiteral("Courier New");
    // The font dialog's answer differs from second's font only by name.
    interaction_->fontAnswer = answer;
    auto* fontName = form_->findChild<QComboBox*>(QStringLiteral("FontName"));
    ASSERT_TRUE(fontName->isEnabled());
    // A double click in the name box's edit opens the font dialog, which records the font it was
    // offered.
    QTest::mouseDClick(fontName->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(interaction_->fontsOffered.size(), 1u);
    EXPECT_EQ(interaction_->fontsOffered.front().size, 16) << "the last selected object's font";
    // Only the name changes, so first keeps its size 9.
    EXPECT_EQ(first->Font.name, QStringLiteral("Courier New"));
    EXPECT_EQ(first->Font.size, 9);
    EXPECT_EQ(second->Font.name, QStringLiteral("Courier New"));
    EXPECT_TRUE(form_->Modified());
    // Cancelled, nothing changes.
    form_->SetModified(false);
    // With no answer the dialog counts as cancelled: it is still offered, but nothing is marked
    // modified.
    interaction_->fontAnswer.reset();
    QTest::mouseDClick(fontName->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(interaction_->fontsOffered.size(), 2u);
    EXPECT_FALSE(form_->Modified());
}

TEST_F(DesignerWindow, TheRestrictedDesignerWithholdsFileAndPageCommands)
{
    show(0);
    // File and page commands are disabled in the restricted designer, while the selection commands
    // stay available.
    for (const char* name : {"actOpen", "actSave", "actSaveAs", "actPreview", "actAddPage", "actDeletePage",
                             "actNewBlank", "actPageOptions"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_EQ(action("tool2"), nullptr) << "no band tool";
    EXPECT_EQ(action("tool3"), nullptr) << "no sub-report tool";
    EXPECT_TRUE(action("actSelectAll")->isEnabled());
}

TEST_F(DesignerWindow, TheBandToolAsksForTheTypeAndSpansThePage)
{
    show();
    // The handler picks the band type by its caption in the list and accepts the dialog with a
    // queued done(mrOk).
    kmtest::onModalWindow("TkmBandTypesForm", [](QWidget* window) {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("BandTypes"));
        const auto items = list->findItems(QStringLiteral("主项数据"), Qt::MatchExactly);
        list->setCurrentItem(items.first());
        QMetaObject::invokeMethod(window, "done", Qt::QueuedConnection, Q_ARG(int, mrOk));
    });
    action("tool2")->trigger();
    hover(surface(), {300, 200});
    // The click at y 200 lies on the grid, so the band's Top is 200; its width is the surface's,
    // and its name comes from its kind.
    click(surface(), {300, 200});
    ASSERT_EQ(page().Count(), 1);
    auto* band = dynamic_cast<TkmBandView*>(page().Object(0));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->BandKind(), btMasterData);
    EXPECT_EQ(band->Name, QStringLiteral("MasterData1"));
    EXPECT_EQ(band->Top, 200);
    EXPECT_EQ(band->Width, surface()->width());
}

// Registers a preview window for the life of a test.
class PreviewScope {
public:
    // The constructor installs the preview class and the destructor installs an empty one, so the
    // lambda, which captures the test's locals, is not called after the test ends. Copying is
    // deleted, so only one object does the reset.
    explicit PreviewScope(TkmPreviewClass previewClass) { RegisterPreviewClass(std::move(previewClass)); }
    ~PreviewScope() { RegisterPreviewClass({}); }
    PreviewScope(const PreviewScope&) = delete;
    PreviewScope& operator=(const PreviewScope&) = delete;
};

TEST_F(DesignerWindow, PreviewPreparesTheReportAndComesBackToThePage)
{
    ASSERT_TRUE(IsLoaded(report_.LoadFromFile(example("list.kmf"))));
    // The report's own setting is non-modal. The callback is expected to see ModalPreview as 1
    // during the preview, and the setting must come back afterwards.
    report_.ModalPreview = false;
    show();
    form_->GoToPage(report_.Pages.Count() - 1);
    const int page = form_->CurrentPageIndex();
    QStringList shown;
    // Records the caption, the number of prepared pages and the modal flag; returning nullptr
    // opens no window.
    const PreviewScope preview([&](TkmReport& report, const QString& caption) -> std::unique_ptr<TkmPreviewWindow> {
        shown << caption + QStringLiteral(" %1 pages, modal %2").arg(report.PreparedPages.Count()).arg(report.ModalPreview);
        return nullptr;
    });
    // Preview prepares the report before calling the callback, so PreparedPages is filled when it
    // runs, and the designer comes back to the page it was on.
    action("actPreview")->trigger();
    ASSERT_GT(report_.PreparedPages.Count(), 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("预览 %1 pages, modal 1").arg(report_.PreparedPages.Count())});
    EXPECT_EQ(form_->CurrentPageIndex(), page);
    EXPECT_FALSE(report_.ModalPreview) << "the report's own setting comes back";
    EXPECT_TRUE(interaction_->errors.isEmpty()) << interaction_->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerWindow, APreparedPageEditedFromThePreviewLeavesTheDesignerAsItWas)
{
    // The preview opens a restricted designer on a prepared page, which
    // starts with a clean changes flag of its own; the designer of the
    // template keeps its unsaved changes, its page and its dialog window.
    ASSERT_TRUE(IsLoaded(report_.LoadFromFile(example("invoices.kmf"))));
    show();
    form_->GoToPage(1);
    ASSERT_EQ(report_.Pages[1]->PageType, ptDialog);
    form_->SetModified(true);
    // RegisterDesigner installs the factory that DesignerClass returns, which the preview callback
    // uses.
    RegisterDesigner();
    QStringList restricted;
    const PreviewScope preview([&](TkmReport& report, const QString&) -> std::unique_ptr<TkmPreviewWindow> {
        // Flag 0 makes the nested designer a restricted one.
        std::unique_ptr<TkmReportDesigner> designer = DesignerClass()(report, 0);
        auto* window = dynamic_cast<TkmDesignerForm*>(designer.get());
        // The queued call runs once ShowModal's loop starts: it records the title and closes the
        // window, which ends ShowModal.
        QTimer::singleShot(0, window, [window, &restricted] {
            restricted << window->windowTitle();
            window->close();
        });
        designer->ShowModal();
        return nullptr;
    });
    // After the preview the first designer still has its changes, an enabled Save command, page 1,
    // and its dialog window holding the surface.
    action("actPreview")->trigger();
    EXPECT_EQ(restricted, QStringList{QStringLiteral("设计器 - Untitled")});
    EXPECT_TRUE(form_->Modified());
    EXPECT_TRUE(action("actSave")->isEnabled());
    EXPECT_EQ(form_->CurrentPageIndex(), 1);
    auto* dialogWindow = form_->findChild<QWidget*>(QStringLiteral("TkmDialogForm"));
    ASSERT_NE(dialogWindow, nullptr);
    EXPECT_TRUE(dialogWindow->isVisible());
    EXPECT_EQ(surface()->window(), dialogWindow);
    EXPECT_TRUE(interaction_->errors.isEmpty()) << interaction_->errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignerWindow, F1ShowsTheGuideAndAboutNamesTheProgram)
{
    show();
    // F1 reaches the form only while it is the active window, so it is activated first.
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_F1);
    auto* help = form_->findChild<QWidget*>(QStringLiteral("TkmHelpWindow"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* guide = help->findChild<QTextBrowser*>(QStringLiteral("Guide"));
    // The guide's text is checked for a section word to show that its content was loaded.
    EXPECT_TRUE(guide->toPlainText().contains(QStringLiteral("Bands")));
    QString caption;
    bool underlined = false;
    kmtest::onModalWindow("TkmAboutForm", [&](QWidget* window) {
        caption = window->windowTitle();
        // The contact line underlines under the pointer and opens on a click.
        auto* contact = window->findChild<QLabel*>(QStringLiteral("Contact"));
        // An enter event with local, scene and global positions, after which the label is expected
        // to be underlined.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(contact->mapToGlobal(QPoint(2, 2))));
        QApplication::sendEvent(contact, &enter);
        underlined = contact->font().underline();
        // The click is expected to add an entry to the interaction scope's opened list; Return
        // then closes the About box so the action returns.
        QTest::mouseClick(contact, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::keyClick(window, Qt::Key_Return);
    });
    action("actAbout")->trigger();
    EXPECT_EQ(caption, QStringLiteral("关于Kalmograph"));
    EXPECT_TRUE(underlined);
    // Exactly one path was opened, and it ends in user-guide.html.
    ASSERT_EQ(interaction_->opened.size(), 1);
    EXPECT_TRUE(interaction_->opened.first().endsWith(QLatin1String("user-guide.html")));
}

}  // namespace
