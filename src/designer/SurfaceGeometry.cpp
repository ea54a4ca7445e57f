/*
 * Holds the geometry rules of the design surface: snapping points and moves to the grid, and
 * finding the object and handle under the pointer. It also changes object rectangles for resizing,
 * moving, scaling a group, dragging the edge two objects share, and arrow-key steps. Objects are
 * read and written directly through Left, Top, Width and Height. Some functions rely on state kept
 * by the caller: ResizeStep takes and returns the latched edge number, and ScaleGroup needs the
 * frame that TkmSelection::ComputeGroupFrame saved.
 */
#include "designer/SurfaceGeometry.h"

#include "designer/Selection.h"
#include "model/Page.h"
#include "platform/Rounding.h"

#include <QRect>
#include <Qt>

#include <cmath>
#include <cstdlib>

namespace km::design {

QPoint SnapToGrid(QPoint point, int grid, bool align)
{
    if (!align || grid <= 0)
        return point;
    // Integer division truncates towards zero. With grid 8, (13, 21) becomes (8, 16), while (-3,
    // 5) becomes (0, 0).
    return QPoint(grid * (point.x() / grid), grid * (point.y() / grid));
}

std::optional<QPoint> GridStep(QPoint delta, int grid, bool align)
{
    // Without grid alignment any non-zero move passes through unchanged, and a zero move yields
    // nothing.
    if (!align || grid <= 0) {
        if (delta.isNull())
            return std::nullopt;
        return delta;
    }
    // With a grid, a move is held back until one axis has covered a full step, then each axis is
    // cut to whole steps. With grid 8, (19, 3) gives (16, 0) and (-11, 0) gives (-8, 0).
    if (std::abs(delta.x()) < grid && std::abs(delta.y()) < grid)
        return std::nullopt;
    return QPoint(delta.x() - delta.x() % grid, delta.y() - delta.y() % grid);
}

QPoint SnapLineStart(const TkmPage& page, QPoint point, int grid, bool align)
{
    // A corner strictly closer than one grid step wins over the grid. The closest corner is taken,
    // and on a tie the first found; with grid 0 no corner can qualify.
    double best = grid;
    std::optional<QPoint> corner;
    for (const TkmView* v : page.ObjectList()) {
        const QPoint corners[] = {{v->Left, v->Top},
                                  {v->Left + v->Width, v->Top},
                                  {v->Left, v->Top + v->Height},
                                  {v->Left + v->Width, v->Top + v->Height}};
        for (const QPoint& c : corners) {
            const double distance = std::hypot(c.x() - point.x(), c.y() - point.y());
            if (distance < best) {
                best = distance;
                corner = c;
            }
        }
    }
    if (corner)
        return *corner;
    if (!align || grid <= 0)
        return point;
    // This rounds to the nearest grid point, unlike SnapToGrid, which truncates: with grid 8, x 13
    // gives 16 here but 8 there.
    return QPoint(roundToInt(static_cast<double>(point.x()) / grid) * grid,
                  roundToInt(static_cast<double>(point.y()) / grid) * grid);
}

TkmView* HitTest(const TkmPage& page, QPoint point)
{
    const auto& list = page.ObjectList();
    // Searches from the end of the list, so where objects overlap the one latest in the list is
    // found.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TkmView* v = *it;
        // An object narrower or shorter than 3 pixels is hit within a margin: its box grows 3
        // pixels on the left and top and 4 on the right and bottom. For example, width 50 and
        // height 0 at (10, 20) is hit for x 7 to 63 and y 17 to 23.
        if (v->Width < 3 || v->Height < 3) {
            const QRect grown(v->Left - 3, v->Top - 3, v->Width + 7, v->Height + 7);
            if (grown.contains(point))
                return v;
        } else if (v->ClipRegion(false).contains(point)) {
            return v;
        }
    }
    return nullptr;
}

std::vector<HandlePoint> Handles(const TkmView& v, bool alone)
{
    const int l = v.Left, t = v.Top, r = v.Left + v.Width, b = v.Top + v.Height;
    // An object with zero width or height gets only the TopLeft and BottomRight handles. The four
    // mid-edge handles appear only for a sized object selected alone.
    const bool sized = v.Width != 0 && v.Height != 0;
    std::vector<HandlePoint> handles{{Handle::TopLeft, {l, t}}};
    if (sized) {
        handles.push_back({Handle::TopRight, {r, t}});
        handles.push_back({Handle::BottomLeft, {l, b}});
    }
    handles.push_back({Handle::BottomRight, {r, b}});
    if (alone && sized) {
        const int mx = l + v.Width / 2;
        const int my = t + v.Height / 2;
        handles.push_back({Handle::Top, {mx, t}});
        handles.push_back({Handle::Bottom, {mx, b}});
        handles.push_back({Handle::Left, {l, my}});
        handles.push_back({Handle::Right, {r, my}});
    }
    return handles;
}

namespace {

bool near(QPoint p, QPoint h, int t)
{
    // The tolerance box reaches one pixel further right and down than left and up. With t 3 and a
    // handle at x 10, x 7 to 14 count.
    return p.x() >= h.x() - t && p.x() <= h.x() + t + 1 && p.y() >= h.y() - t && p.y() <= h.y() + t + 1;
}

}  // namespace

Handle HandleAt(const TkmView& view, QPoint point, bool alone, int tolerance)
{
    // The first match in Handles order wins where tolerances overlap, so on small objects the
    // corners take precedence over the mid-edge handles.
    for (const HandlePoint& h : Handles(view, alone)) {
        if (near(point, h.At, tolerance))
            return h.Which;
    }
    return Handle::None;
}

SizeCursor CursorOfHandle(Handle handle)
{
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight: return SizeCursor::NWSE;
    case Handle::TopRight:
    case Handle::BottomLeft: return SizeCursor::NESW;
    case Handle::Top:
    case Handle::Bottom: return SizeCursor::NS;
    case Handle::Left:
    case Handle::Right: return SizeCursor::WE;
    case Handle::None: break;
    }
    return SizeCursor::Arrow;
}

// Makes a negative width or height positive by moving the origin: Left 50 with Width -20 becomes
// Left 30 with Width 20. The result tells the caller the object was turned over.
bool Normalise(TkmView& v)
{
    bool turned = false;
    if (v.Width < 0) {
        v.Left += v.Width;
        v.Width = -v.Width;
        turned = true;
    }
    if (v.Height < 0) {
        v.Top += v.Height;
        v.Height = -v.Height;
        turned = true;
    }
    return turned;
}

// edge 1/2, 3/4, 5/6 and 7/8 name which of two opposite sides moves for each cursor type. Any
// other value lets the pointer's last position decide, and the caller keeps the returned value for
// the next step.
int ResizeStep(TkmView& v, SizeCursor cursor, QPoint last, QPoint d, int edge)
{
    // A size-locked object is left unchanged and the latched edge is handed back as it was.
    if (v.Restrictions & rsDontSize)
        return edge;
    constexpr int t = 3;
    const int l = v.Left, top = v.Top, r = v.Left + v.Width;
    // The edge that moves is the latched one, or the one the pointer is not
    // on; after turning the object over, the opposite edge.
    const auto step = [&v](bool second, int firstEdge, int secondEdge, auto moveSecond, auto moveFirst) {
        if (second) {
            moveSecond();
            return Normalise(v) ? firstEdge : secondEdge;
        }
        moveFirst();
        return Normalise(v) ? secondEdge : firstEdge;
    };
    switch (cursor) {
    case SizeCursor::NWSE:
        // For the NW–SE cursor, a pointer near the top-left corner moves Left and Top (edge 1);
        // otherwise Width and Height grow (edge 2). If moving the top-left drives Width negative,
        // Normalise flips the object and 2 is returned, so the far corner moves from then on.
        return step(edge == 2 || (edge != 1 && !near(last, {l, top}, t)), 1, 2,
                    [&] { v.Width += d.x(); v.Height += d.y(); },
                    [&] { v.Left += d.x(); v.Width -= d.x(); v.Top += d.y(); v.Height -= d.y(); });
    case SizeCursor::NESW:
        // For the NE–SW cursor, near the top-right corner Top and the right edge move (edge 3);
        // otherwise Left and the bottom edge move (edge 4).
        return step(edge == 4 || (edge != 3 && !near(last, {r, top}, t)), 3, 4,
                    [&] { v.Left += d.x(); v.Width -= d.x(); v.Height += d.y(); },
                    [&] { v.Top += d.y(); v.Width += d.x(); v.Height -= d.y(); });
    case SizeCursor::WE:
        // Side cursors compare with the middle of the left or top edge. Near it the left (5) or
        // top (7) edge moves; otherwise the right (6) or bottom (8) edge moves.
        return step(edge == 6 || (edge != 5 && !near(last, {l, top + v.Height / 2}, t)), 5, 6,
                    [&] { v.Width += d.x(); }, [&] { v.Left += d.x(); v.Width -= d.x(); });
    case SizeCursor::NS:
        return step(edge == 8 || (edge != 7 && !near(last, {l + v.Width / 2, top}, t)), 7, 8,
                    [&] { v.Height += d.y(); }, [&] { v.Top += d.y(); v.Height -= d.y(); });
    default: break;
    }
    // The arrow cursor changes nothing.
    return edge;
}

void MoveObjects(const std::vector<TkmView*>& objects, int dx, int dy)
{
    for (TkmView* v : objects) {
        if (v->Restrictions & rsDontMove)
            continue;
        v->Left += dx;
        v->Top += dy;
    }
}

// Rebuilds each object from its saved geometry, scaled by the ratio of the new frame to the saved
// one and measured from the saved group corner. Start and end are rounded separately, so
// neighbours that touched keep touching. For example, saved width 100 scaled to 150 turns an
// object at offset 20 with width 30 into offset 30 with width round(75) - round(30) = 45.
void ScaleGroup(TkmSelection& selection, const TkmRect& frame)
{
    const TkmRect& saved = selection.SavedFrameRect;
    const int savedWidth = saved.Right - saved.Left;
    const int savedHeight = saved.Bottom - saved.Top;
    // A saved frame of zero width or height keeps scale 1 on that axis instead of dividing by
    // zero.
    const double kx = savedWidth != 0 ? static_cast<double>(frame.Right - frame.Left) / savedWidth : 1.0;
    const double ky = savedHeight != 0 ? static_cast<double>(frame.Bottom - frame.Top) / savedHeight : 1.0;
    const int left = selection.GroupLeft;
    const int top = selection.GroupTop;
    for (TkmView* v : selection.Selected()) {
        if (v->Restrictions & rsDontSize)
            continue;
        const TkmSavedRect s = selection.SavedRectOf(v);
        const double qx = (s.X - left) * kx;
        const double pw = s.W * kx;
        v->Left = left + roundToInt(qx);
        v->Width = roundToInt(qx + pw) - roundToInt(qx);
        const double qy = (s.Y - top) * ky;
        const double ph = s.H * ky;
        v->Top = top + roundToInt(qy);
        v->Height = roundToInt(qy + ph) - roundToInt(qy);
    }
}

std::optional<Boundary> BoundaryAt(const TkmSelection& selection, QPoint p)
{
    // Only a multiple selection can have a shared edge. The pointer must lie inside a selected
    // object that is neither a band nor a line. Another selected non-band object must meet it at
    // that object's left or right edge, with the pointer within 2 pixels inside that edge.
    // LeftObject is the one on the left.
    if (selection.Count() < 2)
        return std::nullopt;
    const std::vector<TkmView*> selected = selection.Selected();
    for (TkmView* v : selected) {
        if (v->IsBandView() || v->ObjKind == okLine)
            continue;
        if (p.x() < v->Left || p.x() > v->Left + v->Width || p.y() < v->Top || p.y() > v->Top + v->Height)
            continue;
        for (TkmView* other : selected) {
            if (other == v || other->IsBandView())
                continue;
            if (other->Left + other->Width == v->Left && p.x() >= v->Left && p.x() <= v->Left + 2)
                return Boundary{v->Left, v->Top, v->Top + v->Height, other, v};
            if (other->Left == v->Left + v->Width && p.x() <= v->Left + v->Width && p.x() >= v->Left + v->Width - 2)
                return Boundary{v->Left + v->Width, v->Top, v->Top + v->Height, v, other};
        }
    }
    return std::nullopt;
}

bool ApplyBoundaryMove(const Boundary& b, int d)
{
    TkmView& left = *b.LeftObject;
    TkmView& right = *b.RightObject;
    // The right object both moves and sizes, so it must allow both. A step that would leave either
    // width at zero or below is refused whole; for example, left width 10 with d -10 is refused.
    if ((left.Restrictions & rsDontSize) || (right.Restrictions & (rsDontSize | rsDontMove)))
        return false;
    if (left.Width + d <= 0 || right.Width - d <= 0)
        return false;
    left.Width += d;
    right.Left += d;
    right.Width -= d;
    return true;
}

namespace {

QPoint arrowDelta(int key)
{
    switch (key) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, -1};
    case Qt::Key_Down: return {0, 1};
    // Any other key gives (0, 0), so the nudge functions leave objects as they are.
    default: return {};
    }
}

// A rectangle seen along the arrow's axis: `a` along it, `c` across it.
struct Span {
    int A1, A2, C1, C2;
};

Span along(const TkmView& v, bool horizontal)
{
    if (horizontal)
        return {v.Left, v.Left + v.Width, v.Top, v.Top + v.Height};
    return {v.Top, v.Top + v.Height, v.Left, v.Left + v.Width};
}

}  // namespace

void NudgeMove(const std::vector<TkmView*>& objects, int key)
{
    const QPoint d = arrowDelta(key);
    MoveObjects(objects, d.x(), d.y());
}

void NudgeSize(const std::vector<TkmView*>& objects, int key)
{
    const QPoint d = arrowDelta(key);
    for (TkmView* v : objects) {
        // A size-locked object is moved by the same step instead, unless it is also move-locked.
        if (!(v->Restrictions & rsDontSize)) {
            v->Width += d.x();
            v->Height += d.y();
        } else if (!(v->Restrictions & rsDontMove)) {
            v->Left += d.x();
            v->Top += d.y();
        }
    }
}

// Looks for the nearest unselected, non-band object beyond `from` in the arrow's direction. Its
// score is the offset across the axis plus the distance along it, and a candidate needs a score
// below 10000 to be taken.
TkmView* FindNeighbour(const TkmPage& page, const TkmView& from, int key)
{
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const Span s = along(from, horizontal);
    TkmView* best = nullptr;
    int bestScore = 10000;
    for (TkmView* v : page.ObjectList()) {
        if (v == &from || v->IsSelected || v->IsBandView())
            continue;
        const Span c = along(*v, horizontal);
        int offset;
        // The offset across the axis is the gap when the candidate lies wholly to one side, 0 when
        // it spans the whole source, and otherwise the difference of their near edges. That last
        // value is negative when the candidate starts before the source.
        if (c.C2 <= s.C1)
            offset = s.C1 - c.C2;
        else if (c.C1 >= s.C2)
            offset = c.C1 - s.C2;
        else if (c.C1 <= s.C1 && c.C2 >= s.C2)
            offset = 0;
        else
            offset = c.C1 - s.C1;
        // A candidate that does not lie further in the arrow's direction is
        // never chosen (its distance could be negative and outweigh the
        // 10000 it is marked down by).
        if (forward ? c.A1 <= s.A1 : c.A2 >= s.A2)
            continue;
        int score = offset;
        // Going forward, the distance is the gap when the candidate starts beyond the source's far
        // edge, otherwise near edge to near edge. Moving right from A 0–40, a candidate at 60 adds
        // 20 and one at 30 adds 30.
        if (forward)
            score += c.A1 >= s.A2 ? c.A1 - s.A2 : c.A1 - s.A1;
        else
            score += c.A2 <= s.A1 ? s.A1 - c.A2 : s.A2 - c.A2;
        if (score < bestScore) {
            bestScore = score;
            best = v;
        }
    }
    return best;
}

// Places v against the side of `other` facing the way v came. With Key_Right, v's right edge meets
// other's left edge; with Key_Up, v's top meets other's bottom. A move-locked v stays where it is.
void MoveToTouch(TkmView& v, const TkmView& other, int key)
{
    if (v.Restrictions & rsDontMove)
        return;
    switch (key) {
    case Qt::Key_Right: v.Left = other.Left - v.Width; break;
    case Qt::Key_Left: v.Left = other.Left + other.Width; break;
    case Qt::Key_Down: v.Top = other.Top - v.Height; break;
    case Qt::Key_Up: v.Top = other.Top + other.Height; break;
    default: break;
    }
}

}  // namespace km::design
