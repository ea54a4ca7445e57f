/*
 * Supplies the designer window's editing commands: undo and redo over a TkmUndoHistory, copy, cut
 * and paste through the object clipboard, the alignment palette and the property inspector. The
 * constructor hands the form callbacks for recording changes, clearing history, running and
 * enabling commands and reacting to selection changes, so the form calls into this object rather
 * than the reverse. Edits are recorded as undo entries for the current page and its index, each
 * after a DropUnchanged call on the history. Undo, redo, paste and alignment then refresh the
 * selection and redraw the surface. The object is a QObject child of the form and also filters the
 * form's show and hide events to restore and save placement.
 */
#include "designer/DesignerTools.h"

#include "designer/Clipboard.h"
#include "designer/DesignerForm.h"
#include "designer/DesignerOptions.h"
#include "designer/ToolbarPlacement.h"
#include "designer/properties/InspForm.h"
#include "designer/properties/PropertyRows.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSettings>
#include <QToolBar>

namespace {

// Object names of the ten alignment actions; the index is cast straight to
// km::design::AlignCommand in wireAlignment and in the selection listener, so position i names the
// action for command i.
const char* const kAlignmentActions[] = {"align0", "align1", "align2", "align3", "align4",
                                         "align5", "align6", "align7", "align8", "align9"};

}  // namespace

// The tools are parented to the form, which owns and deletes them; Of finds them again through
// findChild.
void AttachDesignerTools(TkmDesignerForm& form) { new TkmDesignerTools(form); }

// Returns the first TkmDesignerTools child of the form, or null if none was attached.
TkmDesignerTools* TkmDesignerTools::Of(const TkmDesignerForm& form) { return form.findChild<TkmDesignerTools*>(); }

TkmDesignerTools::TkmDesignerTools(TkmDesignerForm& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("DesignerTools"));
    TkmDesignerState& state = form_.State();
    // With no page open, no history step is taken, but commands are refreshed either way; unlike
    // record, this path does not check Options.DisableUndo.
    form_.SetChangeRecorder([this, &state](TkmChangeKind kind) {
        if (TkmPage* page = state.Page()) {
            history_.DropUnchanged(*page, state.PageIndex());
            history_.Record(kind, *page, state.PageIndex());
        }
        form_.UpdateCommands();
    });
    // True clears both undo and redo buffers; false clears only the undo buffer.
    form_.SetHistoryClearer([this](bool both) {
        if (both)
            history_.Clear();
        else
            history_.ClearUndo();
        form_.UpdateCommands();
    });
    using C = TkmCommand;
    // Undo and Redo are enabled only while their buffer is non-empty, and Paste only while the
    // object clipboard holds something.
    form_.SetCommandHandler(C::Undo, [this] { Undo(); }, [this] { return !history_.UndoBuffer().Empty(); });
    form_.SetCommandHandler(C::Redo, [this] { Redo(); }, [this] { return !history_.RedoBuffer().Empty(); });
    form_.SetCommandHandler(C::Copy, [this] { Copy(); });
    form_.SetCommandHandler(C::Cut, [this] { Cut(); });
    form_.SetCommandHandler(C::Paste, [this] { Paste(); }, [] { return !TkmObjectClipboard::Instance().Empty(); });
    form_.SetCommandHandler(C::ShowPropertyWindow, [this] { TogglePropertyWindow(); });
    form_.SetCommandHandler(C::TogglePropertyWindow, [this] {
        if (propertyWindow_)
            propertyWindow_->setVisible(form_.Command(TkmCommand::TogglePropertyWindow)->isChecked());
    });
    // Command enablement is recomputed whenever the system clipboard changes.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { form_.UpdateCommands(); });
    wireAlignment();
    createPropertyWindow();
    // On every selection change the inspector is refreshed and each alignment action found is
    // enabled only if CanAlign accepts its command for the current selection; missing actions are
    // skipped.
    form_.SetSelectionListener([this] {
        refreshPropertyWindow();
        const std::vector<TkmView*> selected = form_.State().Selection.Selected();
        for (int i = 0; i < 10; ++i) {
            if (auto* action = form_.findChild<QAction*>(QLatin1String(kAlignmentActions[i])))
                action->setEnabled(km::design::CanAlign(static_cast<km::design::AlignCommand>(i), selected));
        }
    });
    // Toolbars named Panel1, Panel2 or Panel3 pass true as the orientation flag, and every other
    // toolbar passes false.
    for (QToolBar* bar : form_.findChildren<QToolBar*>()) {
        const QString name = bar->objectName();
        km::design::SetToolBarOrientation(*bar, name == QLatin1String("Panel1") || name == QLatin1String("Panel2") ||
                                                    name == QLatin1String("Panel3"));
    }
    // Filtering the form's own events drives placement restore on show and placement save on hide.
    form_.installEventFilter(this);
}

bool TkmDesignerTools::eventFilter(QObject* watched, QEvent* event)
{
    // While the window is destroyed it is no main window any more: its
    // placement was kept when it was closed.
    if (watched == propertyWindow_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && form_.isVisible()) {
        // The Toolbars menu shows whether the inspector is open.
        form_.Command(TkmCommand::TogglePropertyWindow)->setChecked(event->type() == QEvent::Show);
    }
    // Only non-spontaneous show and hide events of the form count; placementRestored_ pairs them,
    // so one restore is followed by at most one save before the next restore.
    if (watched == &form_ && !event->spontaneous() && qobject_cast<QMainWindow*>(watched)) {
        if (event->type() == QEvent::Show && !placementRestored_) {
            placementRestored_ = true;
            restorePlacement();
        } else if (event->type() == QEvent::Hide && placementRestored_) {
            placementRestored_ = false;
            savePlacement();
            if (propertyWindow_)
                propertyWindow_->hide();
        }
    }
    // Events are passed on to the base filter, not consumed here.
    return QObject::eventFilter(watched, event);
}

// Shared refresh after the page's objects change: the selection is recounted and its group frame
// recomputed, then the surface, overlay and tabs are redrawn and selection listeners notified.
void TkmDesignerTools::afterChange()
{
    TkmSelection& sel = form_.State().Selection;
    sel.Recount();
    sel.ComputeGroupFrame();
    form_.Surface()->Redraw();
    form_.Surface()->UpdateOverlay();
    form_.RefreshTabs();
    form_.SelectionChanged();
}

void TkmDesignerTools::Undo() { step(false); }

void TkmDesignerTools::Redo() { step(true); }

// DropUnchanged runs before an undo only. With no page, or when the history step returns false,
// nothing is marked modified or redrawn. After a successful step LastClicked is cleared, so a
// later alignment gets no reference object.
void TkmDesignerTools::step(bool redo)
{
    TkmDesignerState& state = form_.State();
    TkmPage* page = state.Page();
    if (page && !redo)
        history_.DropUnchanged(*page, state.PageIndex());
    if (!page || !(redo ? history_.Redo(*page, state.PageIndex()) : history_.Undo(*page, state.PageIndex())))
        return;
    state.Selection.LastClicked = nullptr;
    form_.SetModified(true);
    afterChange();
}

// Unlike the form's change recorder, this checks Options.DisableUndo, and it marks the form
// modified even when nothing is recorded.
void TkmDesignerTools::record(TkmChangeKind kind)
{
    TkmDesignerState& state = form_.State();
    if (!state.Options.DisableUndo && state.Page()) {
        history_.DropUnchanged(*state.Page(), state.PageIndex());
        history_.Record(kind, *state.Page(), state.PageIndex());
    }
    form_.SetModified(true);
    form_.UpdateCommands();
}

// An empty selection leaves the object clipboard untouched.
void TkmDesignerTools::Copy()
{
    const std::vector<TkmView*> selected = form_.State().Selection.Selected();
    if (selected.empty())
        return;
    TkmObjectClipboard::Instance().Copy(selected);
    form_.UpdateCommands();
}

// Copy returns early on an empty selection, but the window's Delete command still runs;
// LastClicked is reset afterwards.
void TkmDesignerTools::Cut()
{
    Copy();
    form_.RunCommand(TkmCommand::Delete);
    form_.State().Selection.LastClicked = nullptr;
}

// Pasted objects are placed by PasteObjects using the grid size and the surface origin. An insert
// entry is recorded only if something was pasted, yet afterChange runs regardless.
void TkmDesignerTools::Paste()
{
    TkmDesignerState& state = form_.State();
    TkmPage* page = state.Page();
    const std::vector<QByteArray> streams = TkmObjectClipboard::Instance().Streams();
    if (!page || streams.empty())
        return;
    const std::vector<TkmView*> pasted = PasteObjects(*page, streams, state.Options.GridSize,
                                                                   form_.SurfaceOrigin());
    state.Selection.Recount();
    state.Selection.LastClicked = nullptr;
    if (!pasted.empty())
        record(ckInsert);
    afterChange();
}

void TkmDesignerTools::wireAlignment()
{
    for (int i = 0; i < 10; ++i) {
        auto* action = form_.findChild<QAction*>(QLatin1String(kAlignmentActions[i]));
        if (!action)
            continue;
        const auto command = static_cast<km::design::AlignCommand>(i);
        connect(action, &QAction::triggered, this, [this, command] { AlignSelection(command); });
    }
}

void TkmDesignerTools::AlignSelection(km::design::AlignCommand command)
{
    TkmDesignerState& state = form_.State();
    TkmPage* page = state.Page();
    const std::vector<TkmView*> selected = state.Selection.Selected();
    if (!page || !km::design::CanAlign(command, selected))
        return;
    // Snapshot of every object on the page before aligning, used below to find the objects that
    // moved.
    TkmUndoEntry before = TkmUndoHistory::MakeEntry(ckModify, *page, state.PageIndex(), page->ObjectList());
    km::design::AlignArea area;
    area.SurfaceWidth = form_.Surface()->width();
    area.SurfaceHeight = form_.Surface()->height();
    area.LeftMargin = page->LeftMargin();
    area.RightMargin = page->RightLimit();
    // The last clicked object is the reference only while it is still selected; otherwise Align
    // receives null.
    TkmView* reference = state.Selection.LastClicked && state.Selection.LastClicked->IsSelected
                             ? state.Selection.LastClicked
                             : nullptr;
    km::design::Align(command, selected, page->ObjectList(), reference, area);
    // Recorded only when something moved: the moved objects' old state.
    TkmUndoEntry entry;
    entry.Kind = ckModify;
    entry.PageIndex = before.PageIndex;
    // Records whose copy now differs from the object at the same index move into entry. For
    // example, if two of ten snapshotted objects moved, entry holds two records.
    for (TkmUndoRecord& record : before.Records) {
        if (record.Copy && !TkmUndoHistory::SameAs(*page->Object(record.Index), *record.Copy))
            entry.Records.push_back(std::move(record));
    }
    if (!entry.Records.empty()) {
        // With DisableUndo set, the history is left alone, but the form is still marked modified.
        if (!state.Options.DisableUndo) {
            history_.DropUnchanged(*page, state.PageIndex());
            history_.Push(std::move(entry));
        }
        form_.SetModified(true);
    }
    state.Selection.ComputeGroupFrame();
    form_.Surface()->Redraw();
    form_.Surface()->UpdateOverlay();
    form_.SelectionChanged();
}
