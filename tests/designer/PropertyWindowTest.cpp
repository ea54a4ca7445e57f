// The property window, the editing commands and the toolbars of the
// designer window, driven with real mouse and key events.

#include "designer/Clipboard.h"
#include "designer/DesignerForm.h"
#include "designer/DesignerTestSupport.h"
#include "designer/DesignerTools.h"
#include "designer/PageList.h"
#include "designer/controls/PopupListBox.h"
#include "designer/properties/InspForm.h"
#include "designer/properties/PropGrid.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "support/RecordingInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using kmtest::addObject;

namespace {

// Sends the event synchronously with sendEvent, so the widget has handled it when this returns;
// the global position is mapped from the local one.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

// A move, a press and a release at the same point; the press carries the left button in buttons
// and the release carries none, as a real click does.
void click(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Creates the folder beside the test binary if it is missing, and returns its path.
QString grabDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/designer-grabs");
    QDir().mkpath(dir);
    return dir;
}

// Fixture for the property window and the editing commands; EditingCommands derives from it and
// reuses show, pick and the other helpers.
class PropertyWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        km::design::AddReportPage(report_.Pages);
    }

    TkmDesignerForm& show()
    {
        form_ = std::make_unique<TkmDesignerForm>(report_, 1);
        form_->ShowDesigner();
        // Set on the new form's state after ShowDesigner, so it applies to every test that builds
        // its form through this helper.
        form_->State().Options.EditAfterInsert = false;
        return *form_;
    }
    TkmPage& page() const { return *form_->State().Page(); }
    // The designer window active with the focus on its surface, as after a
    // click on the page.
    QWidget* surface() const
    {
        // Activating the window and processing events lets the focus change take effect before a
        // test sends keys to the surface.
        form_->activateWindow();
        form_->Surface()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return form_->Surface();
    }
    TkmInspForm* propertyWindow() const { return form_->findChild<TkmInspForm*>(); }
    TkmPropGrid* grid() const { return propertyWindow()->Grid(); }
    // Looks an action up by object name; a name that doesn't exist gives a null pointer.
    QAction* action(const char* name) const { return form_->findChild<QAction*>(QLatin1String(name)); }
    TkmDesignerTools& tools() const { return *TkmDesignerTools::Of(*form_); }

    // Clicks an object on the surface (with Shift: adds it).
    void pick(const TkmView* v, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks 3 units inside the object's top-left corner, taking its Left and Top as surface
        // coordinates: a memo at 40,40 is clicked at 43,43.
        click(form_->Surface(), QPoint(v->Left + 3, v->Top + 3), modifiers);
    }
    // Lists rows by selecting each in turn until the selection stops following; as a side effect
    // it leaves a different row selected.
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0;; ++i) {
            grid()->SelectRow(i);
            if (grid()->SelectedRow() != i)
                break;
            names << grid()->SelectedName();
        }
        return names;
    }
    // Clicks the row of the property and types the text, then Enter.
    void type(const QString& property, const QString& text)
    {
        // Fails the helper when the property isn't listed, as indexOf then gives -1.
        const int row = rowNames().indexOf(property);
        ASSERT_GE(row, 0) << property.toStdString();
        // The click must select the row before the text is typed, so the assertion checks that the
        // right row took it.
        click(grid(), QPoint(10, row * grid()->RowHeight() + 3));
        ASSERT_EQ(grid()->SelectedName(), property);
        QLineEdit* edit = grid()->Edit();
        // Select-all, typing and Return replace the whole value and commit it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString shown(const QString& property) const
    {
        // Reads the value the way the grid shows it, as text in its editor after selecting the
        // row.
        grid()->SelectRow(static_cast<int>(rowNames().indexOf(property)));
        return grid()->Edit()->text();
    }

    // Same member order as in the editor tests: the recording scope is built first and destroyed
    // last.
    RecordingScope interaction_;
    TkmReport report_;
    std::unique_ptr<TkmDesignerForm> form_;
};

TEST_F(PropertyWindow, TwoTextObjectsShareTheirPropertiesAndTakeOneFontName)
{
    auto* a = static_cast<TkmMemoView*>(addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20));
    auto* b = static_cast<TkmMemoView*>(addObject(*report_.Pages[0], okMemo, 40, 100, 96, 20));
    a->Font.name = QStringLiteral("Arial");
    b->Font.name = QStringLiteral("Tahoma");
    show();
    pick(a);
    // With one object selected its Name is listed.
    EXPECT_TRUE(rowNames().contains(QStringLiteral("Name")));
    EXPECT_EQ(shown(QStringLiteral("Font.Name")), QStringLiteral("Arial"));
    pick(b, Qt::ShiftModifier);
    ASSERT_EQ(form_->State().Selection.Count(), 2);
    // Name vanishes with two objects selected, since it can't be shared.
    EXPECT_FALSE(rowNames().contains(QStringLiteral("Name"))) << "a single object's property";
    EXPECT_EQ(shown(QStringLiteral("Font.Name")), QString()) << "differing values show empty";
    EXPECT_EQ(shown(QStringLiteral("Width")), QStringLiteral("96")) << "shared values show";
    // Typing a value with two objects selected sets it on both.
    type(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    EXPECT_EQ(a->Font.name, QStringLiteral("Arial"));
    EXPECT_EQ(b->Font.name, QStringLiteral("Arial"));
    EXPECT_EQ(shown(QStringLiteral("Font.Name")), QStringLiteral("Arial"));
    EXPECT_TRUE(form_->Modified());
    // The window is moved to the form's top right before the picture is taken.
    propertyWindow()->move(form_->geometry().topRight());
    EXPECT_TRUE(propertyWindow()->grab().save(grabDir() + QStringLiteral("/property-window-two-memos.png")));
}

TEST_F(PropertyWindow, PositionsInMillimetresAndColoursByNameOrHex)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 36, 40, 96, 20);
    memo->FillColor = 0x123456;
    memo->FrameColor = 0xFF;
    show();
    // Set after show but before the pick, so the grid is filled in the new unit.
    form_->State().Options.Units = 1;
    pick(memo);
    // Left 36 is shown as 10.00, i.e. 3.6 units a millimetre; typing 20 below gives 20 × 3.6 = 72.
    EXPECT_EQ(shown(QStringLiteral("Left")), QStringLiteral("10.00"));
    EXPECT_EQ(shown(QStringLiteral("FillColor")), QStringLiteral("$123456"));
    EXPECT_EQ(shown(QStringLiteral("FrameColor")), QStringLiteral("clRed"));
    type(QStringLiteral("Left"), QStringLiteral("20"));
    EXPECT_EQ(memo->Left, 72);
    EXPECT_EQ(shown(QStringLiteral("Left")), QStringLiteral("20.00"));
    type(QStringLiteral("FillColor"), QStringLiteral("clLime"));
    EXPECT_EQ(memo->FillColor, 0xFF00u);
    // A colour typed as hex is stored as its value and shown by name if one matches.
    type(QStringLiteral("FrameColor"), QStringLiteral("$0000FF"));
    EXPECT_EQ(memo->FrameColor, 0xFFu);
    EXPECT_EQ(shown(QStringLiteral("FrameColor")), QStringLiteral("clRed"));
}

TEST_F(PropertyWindow, AValueThatIsNotItsTypeChangesNothingAndLeavesNoUndoEntry)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    show();
    pick(memo);
    const int entries = tools().History().UndoBuffer().Count();
    // "12x" isn't a number: the width stays, one error is reported and no undo entry is made.
    type(QStringLiteral("Width"), QStringLiteral("12x"));
    EXPECT_EQ(memo->Width, 96);
    EXPECT_EQ(shown(QStringLiteral("Width")), QStringLiteral("96")) << "the grid shows the old value again";
    EXPECT_EQ(interaction_->errors.size(), 1);
    EXPECT_EQ(tools().History().UndoBuffer().Count(), entries);

    // The lock is set straight on the object after it is selected; the next edit must respect it.
    memo->Restrictions = rsDontMove;
    type(QStringLiteral("Left"), QStringLiteral("100"));
    EXPECT_EQ(memo->Left, 40);
    EXPECT_EQ(tools().History().UndoBuffer().Count(), entries) << "a change refused by a lock records nothing";
}

TEST_F(PropertyWindow, RenamingSkipsUsedAndEmptyNamesAndRenamesChildBandLinks)
{
    TkmPage& first = *report_.Pages[0];
    auto* master = static_cast<TkmBandView*>(addObject(first, okBand, 0, 100, 700, 40));
    master->SetBandKind(btMasterData);
    auto* child = static_cast<TkmBandView*>(addObject(first, okBand, 0, 200, 700, 40));
    child->SetBandKind(btChild);
    // The master band's link holds the child band's name, which renaming the child has to carry
    // along.
    master->ChildBand = child->Name;
    TkmView* memo = addObject(first, okMemo, 40, 300, 96, 20);
    show();
    pick(memo);
    const QString old = memo->Name;
    // Both a used name and an empty one are dropped silently, with no error reported.
    type(QStringLiteral("Name"), master->Name);
    EXPECT_EQ(memo->Name, old) << "a used name is ignored";
    type(QStringLiteral("Name"), QString());
    EXPECT_EQ(memo->Name, old);
    EXPECT_TRUE(interaction_->errors.isEmpty());
    pick(child);
    type(QStringLiteral("Name"), QStringLiteral("Details"));
    EXPECT_EQ(child->Name, QStringLiteral("Details"));
    EXPECT_EQ(master->ChildBand, QStringLiteral("Details"));
}

TEST_F(PropertyWindow, DoubleClicksFlipBooleansAndCycleEnumerations)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    memo->FrameStyle = psDouble;
    show();
    pick(memo);
    // Selects the row by a click, then double-clicks its editor.
    const auto doubleClickRow = [this](const QString& property) {
        const int row = static_cast<int>(rowNames().indexOf(property));
        click(grid(), QPoint(10, row * grid()->RowHeight() + 3));
        QTest::mouseDClick(grid()->Edit(), Qt::LeftButton);
    };
    const bool visible = memo->Visible;
    doubleClickRow(QStringLiteral("Visible"));
    EXPECT_EQ(memo->Visible, !visible);
    doubleClickRow(QStringLiteral("FrameStyle"));
    // psDouble is the last style, so one double-click gives psSolid.
    EXPECT_EQ(memo->FrameStyle, psSolid) << "the last value wraps to the first";
    EXPECT_EQ(shown(QStringLiteral("FrameStyle")), QStringLiteral("psSolid"));
    // The drop-down offers the names; choosing one applies it.
    click(grid(), QPoint(10, static_cast<int>(rowNames().indexOf(QStringLiteral("FrameStyle"))) * grid()->RowHeight() + 3));
    QTest::mouseClick(grid()->Button(), Qt::LeftButton);
    TkmPopupListBox* popup = grid()->PopupList();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->grab().save(grabDir() + QStringLiteral("/property-window-popup.png")));
    // With psSolid current, Down then Return picks the entry after it, psDash.
    QTest::keyClick(popup->List(), Qt::Key_Down);
    QTest::keyClick(popup->List(), Qt::Key_Return);
    EXPECT_EQ(memo->FrameStyle, psDash);
}

TEST_F(PropertyWindow, WithNothingSelectedThePageIsShownAndAskedBeforeItsObjectsGo)
{
    addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    show();
    // Passes only when the object box has an OnFill handler set.
    EXPECT_EQ(propertyWindow()->ObjectBox()->OnFill ? QStringLiteral("ok") : QString(), QStringLiteral("ok"));
    EXPECT_TRUE(rowNames().contains(QStringLiteral("Orientation")));
    // No Yes answer is queued yet, so the question gets No and the page keeps its type and object.
    type(QStringLiteral("Type"), QStringLiteral("ptDialog"));
    EXPECT_EQ(page().PageType, ptReport) << "answered No";
    EXPECT_EQ(page().Count(), 1);
    // One queued Yes lets the change go through, and the page's objects are removed.
    interaction_->yesNoAnswers.push_back(true);
    type(QStringLiteral("Type"), QStringLiteral("ptDialog"));
    EXPECT_EQ(report_.Pages[0]->PageType, ptDialog);
    EXPECT_EQ(report_.Pages[0]->Count(), 0);
}

TEST_F(PropertyWindow, F11ShowsTheHiddenPropertyWindow)
{
    show();
    propertyWindow()->hide();
    QTest::keyClick(surface(), Qt::Key_F11);
    EXPECT_TRUE(propertyWindow()->isVisible());
    propertyWindow()->ToggleCollapsed();
    EXPECT_TRUE(propertyWindow()->Collapsed());
    // F11 on a collapsed window expands it again.
    QTest::keyClick(surface(), Qt::Key_F11);
    EXPECT_FALSE(propertyWindow()->Collapsed());
}

TEST_F(PropertyWindow, TheObjectBoxSelectsAnObjectOrGoesToAPage)
{
    TkmView* memo = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    km::design::AddReportPage(report_.Pages);
    show();
    TkmObjectCombo* box = propertyWindow()->ObjectBox();
    // The entries are counted after showPopup; with one memo and two pages there are three.
    box->showPopup();
    EXPECT_EQ(box->count(), 3);
    box->hidePopup();
    // Entry 0 selects the memo; entry 2 leads to the second page, index 1.
    emit box->activated(0);
    EXPECT_TRUE(memo->IsSelected);
    EXPECT_EQ(grid()->Edit()->text().isEmpty(), false);
    emit box->activated(2);
    EXPECT_EQ(form_->CurrentPageIndex(), 1);
}

// Same fixture under a second name, for the commands of the Edit menu and the toolbars.
class EditingCommands : public PropertyWindow {};

TEST_F(EditingCommands, CutThenOneUndoRestoresTheObjectsOnce)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    addObject(*report_.Pages[0], okMemo, 40, 100, 96, 20);
    show();
    pick(a);
    // Ctrl+X removes the object and puts it on the clipboard, which enables Paste.
    QTest::keyClick(surface(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(page().Count(), 1);
    EXPECT_TRUE(action("actPaste")->isEnabled());
    QTest::keyClick(surface(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page().Count(), 2);
    // After undoing the only entry, Undo is disabled and Redo enabled.
    EXPECT_FALSE(action("actUndo")->isEnabled());
    EXPECT_TRUE(action("actRedo")->isEnabled());
}

TEST_F(EditingCommands, DeletingKeepsLockedObjectsOutOfTheUndoEntry)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    TkmView* locked = addObject(*report_.Pages[0], okMemo, 40, 100, 96, 20);
    locked->Restrictions = rsDontDelete;
    show();
    pick(a);
    pick(locked, Qt::ShiftModifier);
    // Delete with a locked object in the selection removes only the other one and deselects the
    // locked one.
    QTest::keyClick(surface(), Qt::Key_Delete);
    ASSERT_EQ(page().Count(), 1);
    EXPECT_FALSE(locked->IsSelected);
    action("actUndo")->trigger();
    // Undo brings the count back to 2, not 3.
    EXPECT_EQ(page().Count(), 2) << "the locked object is not brought back a second time";
}

TEST_F(EditingCommands, CopiesGoToASecondPageAndPasteTwiceGivesUniqueNames)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    km::design::AddReportPage(report_.Pages);
    show();
    pick(a);
    QTest::keyClick(surface(), Qt::Key_C, Qt::ControlModifier);
    form_->GoToPage(1);
    // Two pastes must give two distinct names, both different from the original's.
    QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(surface(), Qt::Key_V, Qt::ControlModifier);
    TkmPage& second = *report_.Pages[1];
    ASSERT_EQ(second.Count(), 2);
    EXPECT_NE(second.Object(0)->Name, second.Object(1)->Name);
    EXPECT_NE(second.Object(0)->Name, a->Name);
    // The second paste sits at Left 0.
    EXPECT_EQ(second.Object(1)->Left, 0);
    EXPECT_TRUE(second.Object(1)->IsSelected);
    // Each paste is its own undo entry: one undo leaves one copy.
    action("actUndo")->trigger();
    EXPECT_EQ(second.Count(), 1);
}

TEST_F(EditingCommands, TheAlignmentPaletteAlignsAColumnOfTextObjects)
{
    TkmView* a = addObject(*report_.Pages[0], okMemo, 40, 40, 96, 20);
    TkmView* b = addObject(*report_.Pages[0], okMemo, 60, 80, 96, 20);
    TkmView* c = addObject(*report_.Pages[0], okMemo, 52, 200, 96, 20);
    show();
    // The alignment action is disabled while nothing is selected.
    EXPECT_FALSE(action("align0")->isEnabled());
    pick(a);
    pick(b, Qt::ShiftModifier);
    pick(c, Qt::ShiftModifier);
    QToolBar* bar = form_->findChild<QToolBar*>(QStringLiteral("Panel5"));
    ASSERT_EQ(form_->State().Selection.Count(), 3);
    ASSERT_TRUE(action("align0")->isEnabled());
    QTest::mouseClick(bar->widgetForAction(action("align0")), Qt::LeftButton);
    // The reference is the object clicked first, which stays the last
    // clicked one while Shift adds the others.
    EXPECT_EQ(b->Left, 40);
    EXPECT_EQ(c->Left, 40);
    QTest::mouseClick(bar->widgetForAction(action("align8")), Qt::LeftButton);
    // align8 moves b's Top from 80 to 120.
    EXPECT_EQ(b->Top, 120);
    // Each alignment is a separate undo entry, so two undos are needed to return b to 60,80.
    action("actUndo")->trigger();
    EXPECT_EQ(b->Top, 80);
    EXPECT_EQ(b->Left, 40);
    action("actUndo")->trigger();
    EXPECT_EQ(b->Left, 60);
}

TEST_F(EditingCommands, ToolbarsComeBackWhereTheyWereLeft)
{
    show();
    QToolBar* objects = form_->findChild<QToolBar*>(QStringLiteral("Panel4"));
    QToolBar* text = form_->findChild<QToolBar*>(QStringLiteral("Panel3"));
    QToolBar* alignment = form_->findChild<QToolBar*>(QStringLiteral("Panel5"));
    EXPECT_FALSE(text->isAreaAllowed(Qt::LeftToolBarArea)) << "horizontal only";
    // Each toolbar is moved away from its default place before closing, so the next show has to
    // restore it from settings.
    form_->addToolBar(Qt::BottomToolBarArea, objects);
    alignment->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    alignment->move(300, 250);
    alignment->show();
    text->hide();
    form_->close();
    // Closing the form writes the toolbar state that the second show reads back.
    form_.reset();

    show();
    objects = form_->findChild<QToolBar*>(QStringLiteral("Panel4"));
    text = form_->findChild<QToolBar*>(QStringLiteral("Panel3"));
    alignment = form_->findChild<QToolBar*>(QStringLiteral("Panel5"));
    EXPECT_EQ(form_->toolBarArea(objects), Qt::BottomToolBarArea);
    EXPECT_TRUE(alignment->isFloating());
    EXPECT_EQ(alignment->pos(), QPoint(300, 250));
    EXPECT_TRUE(text->isHidden());
    EXPECT_FALSE(action("actToggleTextBar")->isChecked());
    QSettings settings;
    // The objects toolbar's dock is stored under this key in the settings.
    EXPECT_EQ(settings.value(QStringLiteral("ToolBar/Panel4/DockName")).toString(), QStringLiteral("kmDock3"));
    // Processing events lets the restored toolbars be laid out before their sizes are compared.
    QApplication::processEvents();
    EXPECT_GT(objects->width(), objects->height()) << "the objects toolbar lies along the bottom edge";
    EXPECT_GT(objects->y(), form_->height() / 2);
    EXPECT_TRUE(form_->grab().save(grabDir() + QStringLiteral("/toolbars-restored.png")));
    EXPECT_TRUE(alignment->grab().save(grabDir() + QStringLiteral("/toolbar-floating.png")));
}

}  // namespace
