#pragma once

#include "model/View.h"

#include <QPoint>

#include <optional>
#include <vector>

class TkmPage;
class TkmSelection;

// The arithmetic of the work surface: grid snapping, hit testing, handles,
// moving, resizing, group scaling, boundary drags and the arrow keys. All
// of it works on report units, one unit to one screen pixel.
namespace km::design {

// Snaps a point down to the grid (truncating toward zero) when aligning.
QPoint SnapToGrid(QPoint point, int grid, bool align);

// The part of a drag motion that is applied: when aligning, nothing until
// one component reaches a grid step, then each component cut to whole grid
// steps (the rest keeps counting toward the next step); otherwise the
// motion as it is. Nothing when it comes to no motion.
std::optional<QPoint> GridStep(QPoint delta, int grid, bool align);

// The start of a drawn line: the nearest object corner closer than a grid
// step, else the nearest grid point when aligning.
QPoint SnapLineStart(const TkmPage& page, QPoint point, int grid, bool align);

// The topmost object under the point; objects thinner than 3 pixels are
// hit 3 pixels around them.
TkmView* HitTest(const TkmPage& page, QPoint point);

// The handles of a selected object: corners and, for a lone object with a
// size, the middles of the sides.
enum class Handle { None, TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right };
struct HandlePoint {
    Handle Which;
    QPoint At;
};
std::vector<HandlePoint> Handles(const TkmView& view, bool alone);
Handle HandleAt(const TkmView& view, QPoint point, bool alone, int tolerance = 2);

// The cursor shapes of the surface.
enum class SizeCursor { Arrow, NWSE, NESW, NS, WE, Split };
SizeCursor CursorOfHandle(Handle handle);

// A (negative) width or height made positive, the edge moved back by it.
// True when something had to be turned.
bool Normalise(TkmView& view);

// One resize step of a single object dragged by a handle with the given
// cursor (latched edge `edge`, 0 when none yet, last point `last`). Returns
// the edge that stays under the pointer.
int ResizeStep(TkmView& view, SizeCursor cursor, QPoint last, QPoint delta, int edge);

// Moves every selected object not locked against moving.
void MoveObjects(const std::vector<TkmView*>& objects, int dx, int dy);

// Scales the selection from its saved geometry to the frame: every object
// not locked against sizing keeps its place relative to the group's left
// and top. A saved frame without width or height is not scaled along that
// axis.
void ScaleGroup(TkmSelection& selection, const TkmRect& frame);

// A shared vertical edge of two selected objects: dragging it moves the
// edge between them.
struct Boundary {
    int X = 0;
    int Top = 0, Bottom = 0;
    TkmView* LeftObject = nullptr;
    TkmView* RightObject = nullptr;
};
std::optional<Boundary> BoundaryAt(const TkmSelection& selection, QPoint point);
// Moves the shared edge by d when both objects allow it and keep a width.
bool ApplyBoundaryMove(const Boundary& boundary, int d);

// The arrow keys. Direction as Qt::Key_Left, Key_Right, Key_Up, Key_Down.
// Ctrl: move by one pixel; Shift: grow or shrink by one pixel (an object
// locked against sizing moves instead).
void NudgeMove(const std::vector<TkmView*>& objects, int key);
void NudgeSize(const std::vector<TkmView*>& objects, int key);
// The nearest unselected non-band object in the arrow's direction, or none.
TkmView* FindNeighbour(const TkmPage& page, const TkmView& from, int key);
// Moves the object so that it touches the other on the arrow's side.
void MoveToTouch(TkmView& view, const TkmView& other, int key);

}  // namespace km::design
