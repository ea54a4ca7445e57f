#pragma once

#include "designer/editors/RichEditing.h"

#include <QPointF>

// Where the indent markers of the rich-text editor's ruler stand and what
// dragging one of them does to the paragraph's indents. The ruler measures
// in pixels from its own left edge; the text's box starts at `origin` and
// is `width` wide.
namespace km::design {

class TkmRulerGeometry {
public:
    // The first-line marker hangs from the ruler's top edge, the left and
    // right markers stand on its bottom edge.
    enum class Marker { None, First, Left, Right };

    // How near (pixels) the pointer must be to take a marker.
    static constexpr double kGrip = 5;
    // The narrowest the text's lines may become.
    static constexpr double kLeastLine = 24;

    TkmRulerGeometry(double origin, double width);

    double Origin() const { return origin_; }
    double Width() const { return width_; }

    // The marker's x on the ruler.
    double X(Marker marker, const TkmIndents& indents) const;
    // The marker under the point on a ruler of that height: the first-line
    // marker in the upper half, the left and right ones in the lower half.
    Marker MarkerAt(QPointF point, double height, const TkmIndents& indents) const;
    // The indents after the marker was dragged to x. The first-line marker
    // moves the first line alone; the left marker moves the other lines,
    // the first line staying where it is; the right marker the right
    // indent. Nothing passes the box's left edge, and each line keeps
    // kLeastLine to itself.
    TkmIndents Dragged(Marker marker, double x, const TkmIndents& indents) const;

private:
    double origin_;
    double width_;
};

}  // namespace km::design
