/*
 * Maps paragraph indents to x positions on the ruler and back. X places each marker relative to
 * the box's origin, MarkerAt hit-tests a point against those positions within kGrip pixels, and
 * Dragged turns a marker's new x into indents clamped to the box.
 */
#include "designer/editors/RulerGeometry.h"

#include <algorithm>
#include <cmath>

namespace km::design {

// A negative width becomes zero, so the right marker and the limits in Dragged never reach past
// the origin.
TkmRulerGeometry::TkmRulerGeometry(double origin, double width) : origin_(origin), width_(std::max(0.0, width)) {}

double TkmRulerGeometry::X(Marker marker, const TkmIndents& indents) const
{
    switch (marker) {
    // First is relative to the left indent, so a negative First puts the first-line marker left of
    // the left marker (a hanging indent).
    case Marker::First: return origin_ + indents.Left + indents.First;
    case Marker::Left: return origin_ + indents.Left;
    case Marker::Right: return origin_ + width_ - indents.Right;
    case Marker::None: break;
    }
    return origin_;
}

TkmRulerGeometry::Marker TkmRulerGeometry::MarkerAt(QPointF point, double height, const TkmIndents& indents) const
{
    const auto near = [&](Marker m) { return std::abs(point.x() - X(m, indents)) <= kGrip; };
    if (point.y() < height / 2)
        return near(Marker::First) ? Marker::First : Marker::None;
    // Of two markers in reach, the nearer one.
    const double toLeft = std::abs(point.x() - X(Marker::Left, indents));
    const double toRight = std::abs(point.x() - X(Marker::Right, indents));
    if (near(Marker::Left) && (!near(Marker::Right) || toLeft <= toRight))
        return Marker::Left;
    return near(Marker::Right) ? Marker::Right : Marker::None;
}

TkmIndents TkmRulerGeometry::Dragged(Marker marker, double x, const TkmIndents& indents) const
{
    TkmIndents result = indents;
    // Example: width 400, Right 50 gives lastStart 326. Dragging the left marker to origin+350
    // with Left 20 and First 10 sets Left to 326 and First to 30-326 = -296, so the first line
    // stays at 30.
    const double at = std::round(x - origin_);
    // The rightmost start a line may have.
    const double lastStart = std::max(0.0, width_ - indents.Right - kLeastLine);
    switch (marker) {
    case Marker::First: {
        result.First = std::clamp(at, 0.0, lastStart) - indents.Left;
        break;
    }
    case Marker::Left: {
        const double firstLine = indents.Left + indents.First;
        result.Left = std::clamp(at, 0.0, lastStart);
        result.First = firstLine - result.Left;
        break;
    }
    case Marker::Right: {
        const double widestStart = std::max(indents.Left, indents.Left + indents.First);
        const double most = std::max(0.0, width_ - widestStart - kLeastLine);
        // Example: width 400, Left 20, First 30 gives widestStart 50 and most 326, so the right
        // indent can grow to 326 and no further.
        result.Right = std::clamp(width_ - at, 0.0, most);
        break;
    }
    case Marker::None: break;
    }
    return result;
}

}  // namespace km::design
