#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace km::metafile {

// Colours as metafile records store them: red in the low byte.
QColor colorRef(std::uint32_t value);

struct Pen {
    int Style = 0;  // 0 solid ... 5 null, 6 inside frame
    double Width = 0;
    QColor Color = Qt::black;
};

struct Brush {
    int Style = 0;  // 0 solid, 1 null, 2 hatched, 3 pattern
    QColor Color = Qt::white;
    int Hatch = 0;
    QImage Pattern;
};

struct Font {
    double Height = 0;  // negative: character height; positive: cell height
    int Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false, Underline = false, StrikeOut = false;
    int Charset = 1;
    QString Face;
};

// A region: an area made of rectangles, in logical units.
struct Region {
    QPainterPath Area;
};

// An object of the metafile's object table. Objects this player does not
// use (palettes) still take their slot.
using Object = std::variant<std::monostate, Pen, Brush, Font, Region>;

// The part of a bitmap that a blit without a source size copies: the
// destination's size from the source origin; when the bitmap ends before
// that (it was recorded at another resolution than the destination's
// units), all of the bitmap from the origin.
QRectF BlitSource(QPointF origin, QSizeF size, QSize bitmap);

// The area covered by rectangles (a region's), as one outline when there
// are few of them.
QPainterPath AreaOfRects(const std::vector<QRectF>& rects);

// The brushes of the stock objects (white, grey, black and null brushes).
std::optional<Brush> StockBrush(std::uint32_t stockIndex);

// Mapping modes.
enum MapMode { mmText = 1, mmLoMetric, mmHiMetric, mmLoEnglish, mmHiEnglish, mmTwips, mmIsotropic, mmAnisotropic };

// One piece of text output: the reference point and the text in logical
// units; the advances of its characters when the record gives them.
struct TextRun {
    QPointF Reference;
    QString Text;
    std::vector<double> Advances;
    int Options = 0;
    std::optional<QRectF> Box;  // opaque or clip rectangle
};

// The drawing state of a device context as metafile records change it,
// and its drawing operations onto a painter. Coordinates are logical units;
// the canvas maps them through the world transform, the window and
// viewport, and the metafile's frame onto the target.
class Canvas {
public:
    // `referenceToTarget` maps the reference device's coordinates (where
    // the viewport lives) onto the painter's coordinates. `pixelsPerMm` is
    // the reference device's resolution, for the metric mapping modes.
    Canvas(QPainter& painter, const QTransform& referenceToTarget, QSizeF pixelsPerMm);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Objects. Index checks are the canvas's: a bad index is ignored.
    void CreateAt(std::size_t index, Object object);
    // Puts the object into the lowest free slot (old metafiles).
    void CreateInFreeSlot(Object object);
    void Select(std::size_t index);
    void SelectStock(std::uint32_t stockIndex);
    void Delete(std::size_t index);

    // The brush or region in a slot, if the slot holds one.
    std::optional<Brush> BrushAt(std::size_t index) const;
    const Region* RegionAt(std::size_t index) const;

    // State.
    const Font& CurrentFont() const { return state_.CurrentFont; }
    const Brush& CurrentBrush() const { return state_.CurrentBrush; }
    QColor TextColor() const { return state_.TextColor; }
    QColor BkColor() const { return state_.BkColor; }
    void SetMapMode(int mode) { state_.Mode = mode; }
    void SetWindowOrg(QPointF p) { state_.WindowOrg = p; }
    void SetWindowExt(QSizeF s);
    void SetViewportOrg(QPointF p) { state_.ViewportOrg = p; }
    void SetViewportExt(QSizeF s);
    void OffsetViewportOrg(QPointF d) { state_.ViewportOrg += d; }
    void OffsetWindowOrg(QPointF d) { state_.WindowOrg += d; }
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetWorldTransform(const QTransform& t);
    // 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void ModifyWorldTransform(const QTransform& t, int mode);
    void SetTextColor(QColor c) { state_.TextColor = c; }
    void SetBkColor(QColor c) { state_.BkColor = c; }
    void SetBkMode(int mode) { state_.OpaqueBk = mode == 2; }
    void SetTextAlign(int align) { state_.TextAlign = align; }
    void SetPolyFillMode(int mode) { state_.WindingFill = mode == 2; }
    void SaveDC();
    // Negative: relative to the newest saved state; positive: that level.
    void RestoreDC(int which);
    void IntersectClip(const QRectF& logical);
    void ExcludeClip(const QRectF& logical);
    // Rectangles in reference-device coordinates; an empty list with mode
    // 5 (copy) removes the clip.
    void SelectClipRects(const std::vector<QRectF>& deviceRects, int mode);
    void ResetClip();
    // Combines the clip with a region in logical units; mode as above.
    void SelectClipRegion(const QPainterPath& logical, int mode);
    // Moves the clip by a distance in logical units.
    void OffsetClip(QPointF logical);

    // Drawing; between BeginPath and EndPath figures are collected instead.
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    void PolyBezier(const QPolygonF& points, bool fromCurrent);
    void Polygon(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void PolyPolyline(const std::vector<QPolygonF>& lines);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
    // kind 0 arc, 1 pie, 2 chord; the figure runs counter-clockwise from
    // the start radial to the end radial.
    void Arc(const QRectF& box, QPointF start, QPointF end, int kind);
    // An arc that starts with a line from the current position and leaves
    // the position at its end.
    void ArcTo(const QRectF& box, QPointF start, QPointF end);
    // The same for an arc of a circle given by angles in degrees.
    void AngleArc(QPointF centre, double radius, double startAngle, double sweepAngle);
    // Regions in logical units: filled with a brush, framed with a brush
    // (the frame's width and height in logical units, inside the region),
    // or inverted.
    void FillRegion(const QPainterPath& area, const Brush& brush);
    void FrameRegion(const QPainterPath& area, const Brush& brush, QSizeF frame);
    void InvertRegion(const QPainterPath& area);
    // Shaded fills: a rectangle from one colour to another, left to right
    // or top to bottom, and a triangle between the colours of its corners.
    void GradientRect(const QRectF& box, QColor from, QColor to, bool vertical);
    void GradientTriangle(const QPolygonF& corners, const QColor (&colors)[3]);
    void SetPixel(QPointF p, QColor color);
    void Text(const TextRun& run);
    // Copies the source rectangle of the image into the destination; rop is
    // the raster operation. A null image fills the destination per rop.
    void StretchImage(const QRectF& dest, const QImage& image, const QRectF& source, std::uint32_t rop);
    // Draws the source rectangle of an image with an alpha channel over
    // the destination, at the opacity (0 to 1).
    void BlendImage(const QRectF& dest, const QImage& image, const QRectF& source, double opacity);

    void BeginPath();
    void EndPath() { inPath_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

private:
    struct State {
        Pen CurrentPen;
        Brush CurrentBrush;
        Font CurrentFont;
        QColor TextColor = Qt::black;
        QColor BkColor = Qt::white;
        bool OpaqueBk = true;
        int TextAlign = 0;
        bool WindingFill = false;
        int Mode = mmText;
        QPointF WindowOrg, ViewportOrg;
        QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
        QTransform World;
        QPointF Position;
        std::optional<QPainterPath> Clip;  // in painter coordinates
    };

    QTransform PageTransform() const;
    // Logical units to the painter's coordinates.
    QTransform LogicalToTarget() const;
    void ApplyClip();
    void ApplyPen(const QTransform& toTarget);
    void ApplyBrush() { ApplyBrush(state_.CurrentBrush); }
    void ApplyBrush(const Brush& brush);
    void ApplyBackground();
    // Fills an area in logical units with a brush as the current one.
    void FillWith(const QPainterPath& area, const Brush& brush);
    // Draws (or, inside a path bracket, collects) a figure.
    void Emit(const QPainterPath& figure, bool closedFigure);
    void Draw(const QPainterPath& figure, bool fill, bool stroke);
    QFont DeviceFont(double& pixelSize) const;
    // Adds a figure that starts at the current position (inside a path
    // bracket: continues the path) and moves the position to its end.
    void EmitConnected(const QPainterPath& figure);
    // A line from the current position to the arc's start, then the arc.
    void LineAndArc(const QRectF& box, double from, double sweep);
    void ClipTo(const QPainterPath& area, int mode);

    QPainter& painter_;
    const QTransform referenceToTarget_;
    const QTransform base_;
    const std::optional<QPainterPath> baseClip_;
    const QSizeF pixelsPerMm_;
    State state_;
    std::vector<State> saved_;
    std::vector<std::optional<Object>> objects_;  // empty: a free slot
    bool inPath_ = false;
    QPainterPath path_;
    qint64 shadedPixels_ = 0;
};

}  // namespace km::metafile
