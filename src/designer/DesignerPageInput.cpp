// Mouse and keys on the work surface: selecting, the rubber band, moving,
// resizing one object or a group, dragging a shared edge, drawing lines,
// inserting objects, and the arrow keys.

#include "designer/DesignerPage.h"

#include "app/Report.h"
#include "designer/BandOrder.h"
#include "designer/Icons.h"
#include "designer/PageList.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

using namespace km::design;

namespace {

// Orders the corners so that Left <= Right and Top <= Bottom, because FrameRect keeps the press
// point as Left/Top while the pointer may have gone up or left of it; a drag from (50,40) back to
// (10,20) gives {10,20,50,40}.
TkmRect normalisedRect(const TkmRect& r)
{
    return TkmRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                   std::max(r.Top, r.Bottom)};
}

// Tools from toolAddIn onward map to AddInObjects entries by their offset from it; a tool below
// toolAddIn or past the end of the list is not a control, and insertAt uses this to skip the
// edit-after-insert step for controls.
bool isControlTool(int tool)
{
    const int index = tool - toolAddIn;
    return index >= 0 && index < AddInObjects().size() && AddInObjects().at(index).IsControl;
}

}  // namespace

// Only km::Error and std::exception are caught; Reset runs before the message box so the next
// event starts from Idle and not from a half-finished drag.
void TkmDesignerPage::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const km::Error& error) {
        Reset();
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    } catch (const std::exception& error) {
        Reset();
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromLocal8Bit(error.what()));
    }
}

// Alt held at the press inverts the grid option (a logical exclusive or): GridAlign true with Alt
// gives false. altInvert_ is only set in mousePressEvent, so the choice holds for the whole drag.
bool TkmDesignerPage::gridAlign() const { return state_.Options.GridAlign != altInvert_; }

// Every tool other than select and line counts as inserting an object.
bool TkmDesignerPage::insertionTool() const { return state_.Tool != toolSelect && state_.Tool != toolLine; }

// cursor_ keeps the logical cursor, which pressSelectTool reads to choose between a resize, a
// group resize and a boundary drag; Arrow falls through to a cursor picked by the active tool.
void TkmDesignerPage::setSurfaceCursor(SizeCursor c)
{
    cursor_ = c;
    switch (c) {
    case SizeCursor::NWSE: setCursor(Qt::SizeFDiagCursor); return;
    case SizeCursor::NESW: setCursor(Qt::SizeBDiagCursor); return;
    case SizeCursor::NS: setCursor(Qt::SizeVerCursor); return;
    case SizeCursor::WE: setCursor(Qt::SizeHorCursor); return;
    case SizeCursor::Split: setCursor(Qt::SplitHCursor); return;
    case SizeCursor::Arrow: break;
    }
    if (state_.Tool == toolLine)
        setCursor(PencilCursor());
    else if (insertionTool())
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// The change is recorded before it is made, and the union of the old and new selection regions is
// redrawn so both the vacated area and the new position are refreshed in the cache.
void TkmDesignerPage::changeObjects(TkmChangeKind kind, const std::function<void()>& change)
{
    const QRegion before = state_.Selection.Region(true);
    host_.RecordChange(kind);
    change();
    Redraw(before + state_.Selection.Region(true));
    UpdateOverlay();
}

void TkmDesignerPage::mousePressEvent(QMouseEvent* event)
{
    guard([&] {
        if (!state_.Page() || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
            return;
        // Per-press state starts fresh; the modifiers seen here stay in force for the drag even if
        // keys change while it runs.
        setFocus(Qt::MouseFocusReason);
        const QPoint point = event->position().toPoint();
        const bool left = event->button() == Qt::LeftButton;
        pressed_ = true;
        moved_ = false;
        changeRecorded_ = false;
        ctrlAtDown_ = event->modifiers() & Qt::ControlModifier;
        altInvert_ = event->modifiers() & Qt::AltModifier;
        TkmSelection& sel = state_.Selection;
        // With an insertion tool, a right press is dropped. The preview is refreshed at the press
        // and kept in SavedFrameRect, so that a click without a drag can insert an object of
        // default size there at release.
        if (insertionTool()) {
            if (!left) {
                pressed_ = false;
                return;
            }
            showPreviewAt(point, QPoint());
            const QPoint at = SnapToGrid(point, state_.Options.GridSize, gridAlign());
            mode_ = Mode::Inserting;
            sel.SavedFrameRect = preview_;
            sel.FrameRect = TkmRect{at.x(), at.y(), at.x(), at.y()};
            last_ = at;
            UpdateOverlay();
            return;
        }
        // The line tool also ignores the right button. The old selection region is redrawn because
        // DeselectAll removes its handles, and the line starts as a zero-length frame at the
        // snapped start point.
        if (state_.Tool == toolLine) {
            if (!left) {
                pressed_ = false;
                return;
            }
            const QRegion before = sel.Region(true);
            const QPoint at = SnapLineStart(*state_.Page(), point, state_.Options.GridSize, gridAlign());
            sel.DeselectAll();
            sel.FrameRect = TkmRect{at.x(), at.y(), at.x(), at.y()};
            last_ = at;
            mode_ = Mode::DrawingLine;
            Redraw(before);
            UpdateOverlay();
            host_.SelectionChanged();
            return;
        }
        pressSelectTool(event, point);
    });
}

// The checks run in a fixed order: a shared edge under the Split cursor, then a handle of the
// single selected object, then the corner handle of a group, and only then a hit test for
// selecting or moving.
void TkmDesignerPage::pressSelectTool(QMouseEvent* event, QPoint point)
{
    TkmSelection& sel = state_.Selection;
    const bool left = event->button() == Qt::LeftButton;
    last_ = point;
    firstDragStep_ = true;
    // moveIdle sets the Split cursor only together with a found boundary_, so both are checked
    // before a boundary drag begins.
    if (left && cursor_ == SizeCursor::Split && sel.GroupFrameValid && boundary_) {
        mode_ = Mode::BoundaryDrag;
        boundaryStartX_ = boundary_->X;
        UpdateOverlay();
        return;
    }
    if (left && sel.Count() == 1 && cursor_ != SizeCursor::Arrow && cursor_ != SizeCursor::Split) {
        mode_ = Mode::Resizing;
        dragCursor_ = cursor_;
        resizeEdge_ = 0;
        UpdateOverlay();
        return;
    }
    if (left && sel.Count() > 1 && cursor_ == SizeCursor::NWSE) {
        mode_ = Mode::GroupResizing;
        UpdateOverlay();
        return;
    }
    const QRegion before = sel.Region(true);
    // Ctrl with the left button skips the hit test, so a rubber band can start over objects.
    TkmView* hit = ctrlAtDown_ && left ? nullptr : HitTest(*state_.Page(), point);
    if (hit) {
        // Shift toggles the hit object. A click on an unselected object selects only it, with
        // LastClicked put back afterwards so that UpdateLastClicked sees the value from before
        // this click; a click on an already selected object keeps a multi-selection so it can be
        // dragged as a whole.
        if (event->modifiers() & Qt::ShiftModifier) {
            sel.Toggle(hit);
        } else if (!hit->IsSelected) {
            const TkmView* lastClicked = sel.LastClicked;
            sel.SelectOnly(hit);
            sel.LastClicked = const_cast<TkmView*>(lastClicked);
        }
        sel.UpdateLastClicked(hit);
        mode_ = Mode::Moving;
    } else {
        sel.DeselectAll();
        mode_ = left ? Mode::RubberBand : Mode::Idle;
        sel.FrameRect = TkmRect{point.x(), point.y(), point.x(), point.y()};
    }
    sel.ComputeGroupFrame();
    Redraw(before + sel.Region(true));
    // A right press updates the selection as a left one does, then drops back to Idle and shows
    // the object menu; pressed_ is cleared so the following moves and the release are not taken as
    // a drag.
    if (!left) {
        pressed_ = false;
        mode_ = Mode::Idle;
        UpdateOverlay();
        host_.SelectionChanged();
        host_.ShowObjectMenu(event->globalPosition().toPoint());
        return;
    }
    // Outlines replace the object content only while moving, and only when the option to show
    // content while moving is off.
    showOutlines_ = mode_ == Mode::Moving && !state_.Options.ShowContentWhileMoving;
    UpdateOverlay();
}

void TkmDesignerPage::mouseMoveEvent(QMouseEvent* event)
{
    guard([&] {
        if (!state_.Page())
            return;
        const QPoint point = event->position().toPoint();
        // Without a press a move is only hover feedback. Auto-scroll runs only when the left
        // button alone is held.
        if (!pressed_) {
            moveIdle(point);
            return;
        }
        if (event->buttons() == Qt::LeftButton)
            autoScroll(point);
        dragStep(point, event->modifiers());
    });
}

void TkmDesignerPage::moveIdle(QPoint point)
{
    TkmSelection& sel = state_.Selection;
    // With an insertion tool the preview follows the pointer and the status shows its position and
    // size.
    if (insertionTool()) {
        showPreviewAt(point, QPoint());
        StatusTexts texts = RectangleStatus(preview_.Left, preview_.Top, preview_.Right - preview_.Left,
                                            preview_.Bottom - preview_.Top, state_.Options.Units);
        host_.StatusChanged(&texts);
        return;
    }
    SizeCursor c = SizeCursor::Arrow;
    // boundary_ is cleared on each hover move, so a boundary found earlier never outlives the
    // pointer leaving it.
    boundary_.reset();
    if (state_.Tool == toolSelect) {
        if (const TkmView* one = sel.Single()) {
            c = CursorOfHandle(HandleAt(*one, point, true));
        } else if (sel.Count() > 1) {
            const auto& list = state_.Page()->ObjectList();
            // CornerObject is an index into the page's object list and is bounds-checked, since it
            // may be out of range; only that object's bottom-right handle offers a group resize.
            if (sel.CornerObject >= 0 && sel.CornerObject < static_cast<int>(list.size())) {
                const TkmView* corner = list[static_cast<size_t>(sel.CornerObject)];
                if (HandleAt(*corner, point, false) == Handle::BottomRight)
                    c = SizeCursor::NWSE;
            }
            if (c == SizeCursor::Arrow) {
                boundary_ = BoundaryAt(sel, point);
                if (boundary_)
                    c = SizeCursor::Split;
            }
        }
    }
    if (c != cursor_)
        setSurfaceCursor(c);
    // The pointer position goes to the status only when nothing is selected.
    if (sel.Count() == 0) {
        StatusTexts texts = SelectionStatus(sel, state_.Options.Units, &point);
        host_.StatusChanged(&texts);
    }
}

void TkmDesignerPage::dragStep(QPoint point, Qt::KeyboardModifiers)
{
    TkmSelection& sel = state_.Selection;
    const int grid = state_.Options.GridSize;
    switch (mode_) {
    // Inserting and the rubber band follow the pointer directly on every move event (inserting
    // with grid snapping); the remaining modes advance in grid steps further down.
    case Mode::Inserting: {
        const QPoint at = SnapToGrid(point, grid, gridAlign());
        sel.FrameRect.Right = at.x();
        sel.FrameRect.Bottom = at.y();
        moved_ = true;
        UpdateOverlay();
        const TkmRect r = normalisedRect(sel.FrameRect);
        StatusTexts texts = RectangleStatus(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, state_.Options.Units);
        host_.StatusChanged(&texts);
        return;
    }
    case Mode::RubberBand:
        sel.FrameRect.Right = point.x();
        sel.FrameRect.Bottom = point.y();
        moved_ = true;
        UpdateOverlay();
        return;
    default: break;
    }
    // last_ moves only by the step GridStep returns; when it returns none, last_ stays put, so
    // small movements add up over several events until a step is due.
    QPoint delta = point - last_;
    // A boundary drag is horizontal only.
    if (mode_ == Mode::BoundaryDrag)
        delta.setY(0);
    const auto step = GridStep(delta, grid, gridAlign());
    if (!step)
        return;
    moved_ = true;
    const int dx = step->x();
    const int dy = step->y();
    last_ += *step;
    switch (mode_) {
    case Mode::DrawingLine:
        sel.FrameRect.Right += dx;
        sel.FrameRect.Bottom += dy;
        UpdateOverlay();
        return;
    case Mode::BoundaryDrag:
        if (boundary_)
            boundary_->X += dx;
        UpdateOverlay();
        return;
    default: break;
    }
    const QRegion before = sel.Region(true);
    // The change is recorded once per drag, on its first real step, so a click without movement
    // records nothing.
    if (!changeRecorded_) {
        host_.RecordChange(ckModify);
        changeRecorded_ = true;
    }
    if (mode_ == Mode::Moving) {
        // On the first step of moving a single band that may move, its contents are selected with
        // it so they travel together; Alt held at the press leaves them behind.
        if (firstDragStep_) {
            TkmView* band = sel.Single();
            if (band && band->IsBandView() && !(band->Restrictions & rsDontMove) && !altInvert_)
                sel.SelectBandContents(*band);
            firstDragStep_ = false;
        }
        MoveObjects(sel.Selected(), dx, dy);
    } else if (mode_ == Mode::Resizing) {
        // ResizeStep gets the point before this step and the step itself; resizeEdge_ carries its
        // result from step to step and is reset to 0 at press and release.
        if (TkmView* v = sel.Single())
            resizeEdge_ = ResizeStep(*v, dragCursor_, last_ - *step, *step, resizeEdge_);
    } else if (mode_ == Mode::GroupResizing) {
        // Right and Bottom are taken only if they do not cross Left and Top, so the group frame
        // never inverts: Left 100, Right 104 and dx -8 gives 96, which is refused, and Right stays
        // 104.
        TkmRect f = sel.FrameRect;
        f.Right += dx;
        f.Bottom += dy;
        if (f.Right >= f.Left)
            sel.FrameRect.Right = f.Right;
        if (f.Bottom >= f.Top)
            sel.FrameRect.Bottom = f.Bottom;
        ScaleGroup(sel, sel.FrameRect);
    }
    // While moving with outlines only, the cache is not redrawn on each step; release redraws the
    // selection once the outlines end.
    if (state_.Options.ShowContentWhileMoving || mode_ != Mode::Moving)
        Redraw(before + sel.Region(true));
    UpdateOverlay();
    StatusTexts texts = SelectionStatus(sel, state_.Options.Units, nullptr);
    host_.StatusChanged(&texts);
}

void TkmDesignerPage::mouseReleaseEvent(QMouseEvent* event)
{
    guard([&] {
        // A right press already cleared pressed_, so only a left-button drag reaches release.
        if (!pressed_ || event->button() != Qt::LeftButton)
            return;
        release();
    });
}

void TkmDesignerPage::release()
{
    TkmSelection& sel = state_.Selection;
    pressed_ = false;
    // The mode is cleared before the branches run, so each UpdateOverlay below computes a region
    // without the frame or preview of the finished drag.
    const Mode mode = mode_;
    mode_ = Mode::Idle;
    const bool wasMoved = moved_;
    moved_ = false;
    resizeEdge_ = 0;
    switch (mode) {
    case Mode::Inserting: {
        TkmRect r = sel.FrameRect;
        // On a report page, a click without a drag inserts at the saved default-size preview; on
        // other pages the zero-size frame is passed on unchanged.
        if (state_.IsReportPage() && r.Left == r.Right && r.Top == r.Bottom)
            r = sel.SavedFrameRect;
        UpdateOverlay();
        insertAt(normalisedRect(r), false);
        return;
    }
    case Mode::DrawingLine: {
        const TkmRect r = sel.FrameRect;
        UpdateOverlay();
        // A line of zero length is discarded and nothing is recorded.
        if (r.Left == r.Right && r.Top == r.Bottom)
            return;
        TkmView* line = InsertLine(*state_.Page(), r, state_.Defaults);
        sel.SelectOnly(line);
        sel.ComputeGroupFrame();
        Redraw(line->ClipRegion(true));
        UpdateOverlay();
        host_.SelectionChanged();
        host_.RecordChange(ckInsert);
        return;
    }
    case Mode::RubberBand: {
        const QRegion before = sel.Region(true);
        // A click on empty space without movement selects nothing; the earlier DeselectAll stands.
        if (wasMoved)
            sel.SelectTouching(normalisedRect(sel.FrameRect));
        sel.ComputeGroupFrame();
        Redraw(before + sel.Region(true));
        UpdateOverlay();
        host_.SelectionChanged();
        return;
    }
    case Mode::BoundaryDrag:
        if (boundary_) {
            const QRegion before = sel.Region(true);
            // The edge is applied only if it actually moved, by the distance from where it was
            // picked up.
            const int d = boundary_->X - boundaryStartX_;
            if (d != 0) {
                host_.RecordChange(ckModify);
                ApplyBoundaryMove(*boundary_, d);
            }
            boundary_.reset();
            sel.ComputeGroupFrame();
            Redraw(before + sel.Region(true));
        }
        break;
    case Mode::Moving:
    case Mode::Resizing:
        // After a move or resize of one object, Normalise may change it; the cache is redrawn only
        // when it reports a change.
        if (TkmView* one = sel.Single()) {
            const QRegion before = one->ClipRegion(true);
            if (Normalise(*one))
                Redraw(before + one->ClipRegion(true));
        }
        // The content hidden by outlines while moving is now drawn again.
        if (showOutlines_) {
            showOutlines_ = false;
            Redraw(sel.Region(true));
        }
        if (wasMoved)
            sel.ComputeGroupFrame();
        break;
    case Mode::GroupResizing:
        sel.ComputeGroupFrame();
        break;
    case Mode::Idle: break;
    }
    showOutlines_ = false;
    UpdateOverlay();
    host_.SelectionChanged();
}

// Builds an Insertion from the tool, the rectangle, the surface width and the grid, and lets
// InsertObject create the object on the current page.
void TkmDesignerPage::insertAt(TkmRect rect, bool dropped)
{
    TkmSelection& sel = state_.Selection;
    TkmReport& report = state_.Report();
    TkmPage& page = *state_.Page();
    Insertion in;
    in.Tool = state_.Tool;
    in.Rect = rect;
    in.SurfaceWidth = width();
    in.Grid = state_.Options.GridSize;
    // A band needs a type; cancelling the choice ends the insertion as a finished one would.
    if (in.Tool == toolBand) {
        const auto type = host_.ChooseBandType(IsSubReportPage(report.Pages, state_.PageIndex()));
        if (!type) {
            finishInsertion();
            return;
        }
        in.BandType = *type;
    }
    TkmView* view = nullptr;
    try {
        view = InsertObject(report.Pages, page, in, state_.Defaults);
    } catch (const TkmInsertRefused& refused) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), refused.message());
        SetTool(toolSelect, false);
        host_.ToolChanged();
        return;
    }
    if (in.Tool == toolSubReport)
        host_.PagesChanged();
    const QRegion before = sel.Region(true);
    sel.SelectOnly(view);
    sel.ComputeGroupFrame();
    Redraw(before + view->ClipRegion(true));
    UpdateOverlay();
    host_.SelectionChanged();
    host_.RecordChange(ckInsert);
    // The object editor opens only for objects placed with the mouse and never for controls; drops
    // set their own text in dropEvent.
    if (state_.Options.EditAfterInsert && !dropped && !isControlTool(in.Tool))
        host_.EditObject(false);
    SortBandsToFront(page);
    // A drop leaves the tool to dropEvent.
    if (dropped)
        return;
    finishInsertion();
}

void TkmDesignerPage::finishInsertion()
{
    // A sticky tool stays active, and its preview is shown again at the pointer if the pointer is
    // over the surface.
    if (state_.ToolSticky) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        if (rect().contains(at))
            showPreviewAt(at, QPoint());
        return;
    }
    SetTool(toolSelect, false);
    host_.ToolChanged();
}

void TkmDesignerPage::showPreviewAt(QPoint point, QPoint offset)
{
    // Uses the stored GridAlign option and not gridAlign(), so Alt has no effect on the hover
    // preview. The offset is subtracted after snapping; drags and drops pass (4,4).
    const QPoint at = SnapToGrid(point, state_.Options.GridSize, state_.Options.GridAlign) - offset;
    const QSize size = state_.Tool == toolBand
                           ? QSize(width(), DefaultObjectSize(state_.Options.GridSize, state_.Defaults.FontSize).height())
                           : DefaultObjectSize(state_.Options.GridSize, state_.Defaults.FontSize);
    preview_ = TkmRect{at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
    // A band preview spans from x 0 across the surface width, with the default object height.
    if (state_.Tool == toolBand)
        preview_ = TkmRect{0, at.y(), size.width(), at.y() + size.height()};
    previewVisible_ = true;
    UpdateOverlay();
}

void TkmDesignerPage::hidePreview()
{
    if (!previewVisible_)
        return;
    previewVisible_ = false;
    // Besides clearing previewVisible_, the preview rectangle is moved 10000 pixels up and left;
    // overlayRegion leaves it out once it is hidden, and the old area is repainted from
    // lastOverlay_.
    preview_ = TkmRect{preview_.Left - 10000, preview_.Top - 10000, preview_.Right - 10000, preview_.Bottom - 10000};
    UpdateOverlay();
}

void TkmDesignerPage::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // While a button is held the preview stays.
    if (!pressed_)
        hidePreview();
}

void TkmDesignerPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    guard([&] {
        if (event->button() != Qt::LeftButton || !state_.Page())
            return;
        // The press and release of the first click have been handled; the
        // second press does not select again.
        pressed_ = false;
        mode_ = Mode::Idle;
        // Ctrl on the second click chooses the object's text editor; a double-click with several
        // objects selected does nothing.
        ctrlAtDown_ = event->modifiers() & Qt::ControlModifier;
        const TkmSelection& sel = state_.Selection;
        if (sel.Count() == 0)
            host_.EditPage();
        else if (sel.Count() == 1)
            host_.EditObject(ctrlAtDown_);
    });
}

void TkmDesignerPage::keyPressEvent(QKeyEvent* event)
{
    guard([&] {
        const int key = event->key();
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: arrowKey(key, event->modifiers()); return;
        case Qt::Key_Escape:
            // Escape is ignored during a drag; otherwise it returns to the select tool and clears
            // the selection.
            if (pressed_)
                return;
            {
                const QRegion before = state_.Selection.Region(true);
                SetTool(toolSelect, false);
                state_.Selection.DeselectAll();
                Redraw(before);
                UpdateOverlay();
                host_.ToolChanged();
                host_.SelectionChanged();
            }
            return;
        // Page Up and Page Down scroll by 200 pixels; other keys go to the base handler.
        case Qt::Key_PageUp: scrollBy(0, -200); return;
        case Qt::Key_PageDown: scrollBy(0, 200); return;
        default: QWidget::keyPressEvent(event);
        }
    });
}

// Ctrl moves and Shift resizes every selected object through changeObjects. With no modifier or
// Alt and a single selection, the neighbour in the arrow's direction is sought: Alt moves the
// object to touch it, otherwise the selection jumps to it. Several objects with no modifier, or no
// neighbour, do nothing.
void TkmDesignerPage::arrowKey(int key, Qt::KeyboardModifiers modifiers)
{
    TkmSelection& sel = state_.Selection;
    if (sel.Count() == 0 || pressed_)
        return;
    if (modifiers & Qt::ControlModifier) {
        changeObjects(ckModify, [&] { NudgeMove(sel.Selected(), key); });
    } else if (modifiers & Qt::ShiftModifier) {
        changeObjects(ckModify, [&] { NudgeSize(sel.Selected(), key); });
    } else if (TkmView* one = sel.Single()) {
        TkmView* found = FindNeighbour(*state_.Page(), *one, key);
        if (!found)
            return;
        const QRegion before = sel.Region(true);
        if (modifiers & Qt::AltModifier) {
            MoveToTouch(*one, *found, key);
        } else {
            sel.SelectOnly(found);
            sel.UpdateLastClicked(found);
        }
        Redraw(before + sel.Region(true));
        UpdateOverlay();
        host_.SelectionChanged();
        return;
    } else {
        return;
    }
    // Only the nudge paths get here; the group frame follows the moved or resized objects.
    sel.ComputeGroupFrame();
    host_.SelectionChanged();
}

void TkmDesignerPage::scrollBy(int dx, int dy)
{
    if (!scrollBox_)
        return;
    // QScrollBar::setValue keeps the value within the bar's range, so scrolling past either end
    // stops there.
    scrollBox_->horizontalScrollBar()->setValue(scrollBox_->horizontalScrollBar()->value() + dx);
    scrollBox_->verticalScrollBar()->setValue(scrollBox_->verticalScrollBar()->value() + dy);
}

void TkmDesignerPage::wheelEvent(QWheelEvent* event)
{
    // Whole notches of 120 units only: a smaller delta, as from a fine-grained touchpad, gives 0
    // and goes to the base handler. Each notch scrolls 8 pixels, and a positive delta scrolls up.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || !scrollBox_) {
        QWidget::wheelEvent(event);
        return;
    }
    scrollBy(0, -8 * notches);
    event->accept();
}

// Scrolls by the distance the pointer has left the viewport: 30 pixels past its right edge scrolls
// 30 pixels right.
void TkmDesignerPage::autoScroll(QPoint point)
{
    if (!scrollBox_)
        return;
    QWidget* viewport = scrollBox_->viewport();
    const QPoint v = mapTo(viewport, point);
    int dx = 0;
    int dy = 0;
    if (v.x() > viewport->width())
        dx = v.x() - viewport->width();
    else if (v.x() < 0)
        dx = v.x();
    if (v.y() > viewport->height())
        dy = v.y() - viewport->height();
    else if (v.y() < 0)
        dy = v.y();
    if (dx != 0 || dy != 0)
        scrollBy(dx, dy);
}

void TkmDesignerPage::dragEnterEvent(QDragEnterEvent* event)
{
    // Only field drags onto a report page are accepted.
    if (state_.IsReportPage() && event->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        event->acceptProposedAction();
}

void TkmDesignerPage::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kFieldMimeType)))
        return;
    // The tool is switched to text just for the preview, so the preview has a text object's
    // default size; it is put back at once.
    const int tool = state_.Tool;
    state_.Tool = toolText;
    showPreviewAt(event->position().toPoint(), QPoint(4, 4));
    state_.Tool = tool;
    event->acceptProposedAction();
}

void TkmDesignerPage::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    hidePreview();
}

// The field name is wrapped in brackets as the text of the new memo object. The tool stays text
// and dropping_ is set while insertAt runs; then the select tool is restored, because insertAt
// leaves a drop's tool as it is.
void TkmDesignerPage::dropEvent(QDropEvent* event)
{
    guard([&] {
        const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMimeType)));
        if (field.isEmpty() || !state_.IsReportPage())
            return;
        event->acceptProposedAction();
        state_.Tool = toolText;
        setSurfaceCursor(SizeCursor::Arrow);
        showPreviewAt(event->position().toPoint(), QPoint(4, 4));
        const TkmRect r = preview_;
        hidePreview();
        dropping_ = true;
        insertAt(r, true);
        dropping_ = false;
        if (TkmView* view = state_.Selection.Single(); view && view->ObjKind == okMemo) {
            view->Memo = QStringList{QLatin1Char('[') + field + QLatin1Char(']')};
            Redraw(view->ClipRegion(true));
        }
        SetTool(toolSelect, false);
        host_.ToolChanged();
    });
}
