// The device-context state that metafile records change, and its drawing
// onto a painter.

#include "platform/MetafileCanvas.h"
#include "platform/SymbolFonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <utility>

namespace km::metafile {

namespace {

// Limits against records that would make the player hoard memory.
constexpr std::size_t kMaxObjects = 65536;
// SaveDC calls past this many saved states are dropped.
constexpr std::size_t kMaxSavedStates = 4096;
// Pixels shaded one by one for the triangles of one metafile.
constexpr qint64 kShadedPixelBudget = 32'000'000;
// Font sizes beyond this many pixels are drawn at this size.
constexpr double kMaxFontPixels = 4096;
// The area "everything" stands for when a clip is combined with it.
const QRectF kEverything(-1e7, -1e7, 2e7, 2e7);

// The mode argument ClipTo takes: intersect, unite, exclusive-or, subtract, replace.
enum RegionMode { rgnAnd = 1, rgnOr = 2, rgnXor = 3, rgnDiff = 4, rgnCopy = 5 };

// The raster operations StretchImage treats specially; any other value draws the image as a plain
// copy.
enum RasterOp : std::uint32_t {
    ropSrcCopy = 0x00CC0020,
    ropSrcPaint = 0x00EE0086,
    ropSrcAnd = 0x008800C6,
    ropSrcInvert = 0x00660046,
    ropNotSrcCopy = 0x00330008,
    ropPatCopy = 0x00F00021,
    ropBlackness = 0x00000042,
    ropWhiteness = 0x00FF0062,
    ropDstInvert = 0x00550009,
    ropPatInvert = 0x005A0049,
};

// Hatch indices 0 to 4 map to the five line patterns; any other index gives the diagonal cross.
Qt::BrushStyle hatchStyle(int hatch)
{
    switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

double vectorLength(double a, double b) { return std::sqrt(a * a + b * b); }

// Parametric angle, in degrees, of the point where the radial from the
// box's centre through p meets the ellipse inscribed in the box.
double ellipseAngle(const QRectF& box, QPointF p)
{
    // Dividing by the half-axes turns the ellipse into a unit circle, giving the parametric angle
    // Qt's arc functions take, and y is negated because Qt counts angles counter-clockwise with y
    // down. Example: box 200x100 at the origin, p (100,0) gives 90. The 1e-9 floor keeps a flat
    // box from dividing by zero.
    const QPointF c = box.center();
    const double a = std::max(box.width() / 2, 1e-9);
    const double b = std::max(box.height() / 2, 1e-9);
    return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / M_PI;
}

// The start angle and the counter-clockwise sweep, in degrees, of the arc
// of the box's ellipse from the radial through `start` to the radial
// through `end`.
std::pair<double, double> arcAngles(const QRectF& box, QPointF start, QPointF end)
{
    const double from = ellipseAngle(box, start);
    double sweep = ellipseAngle(box, end) - from;
    // Equal radials give a full turn of 360 rather than nothing, so the sweep always lies in (0,
    // 360]. Example: from 90 to 0 gives -90 + 360 = 270.
    if (sweep <= 0)
        sweep += 360;
    return {from, sweep};
}

// Draws the source part of the image into the destination; a negative
// width or height of the destination mirrors the image.
void drawImagePart(QPainter& painter, const QRectF& dest, const QImage& image, const QRectF& source)
{
    const QImage picture = image.mirrored(dest.width() < 0, dest.height() < 0);
    QRectF from = source;
    // Mirroring flips the source too: in a 100-wide image, source x 10..30 becomes 70..90.
    if (dest.width() < 0)
        from.moveLeft(image.width() - source.right());
    if (dest.height() < 0)
        from.moveTop(image.height() - source.bottom());
    painter.drawImage(dest.normalized(), picture, from);
}

bool finite(const QTransform& t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22()) &&
           std::isfinite(t.dx()) && std::isfinite(t.dy());
}

}  // namespace

// A source within half a pixel of the bitmap is used as asked. A larger one is cut to the bitmap
// from the origin, and if that leaves nothing the whole bitmap is used. Example: bitmap 100x50,
// origin (90,0), size 20x10 gives x 90..100, y 0..50.
QRectF BlitSource(QPointF origin, QSizeF size, QSize bitmap)
{
    const QRectF wanted(origin, QSizeF(std::abs(size.width()), std::abs(size.height())));
    constexpr double kSlack = 0.5;
    if (wanted.right() <= bitmap.width() + kSlack && wanted.bottom() <= bitmap.height() + kSlack)
        return wanted;
    const QRectF rest(origin, QPointF(bitmap.width(), bitmap.height()));
    return rest.isEmpty() ? QRectF(QPointF(), QSizeF(bitmap)) : rest;
}

QPainterPath AreaOfRects(const std::vector<QRectF>& rects)
{
    // Merging outlines costs more than linear time: large regions are
    // filled as their rectangles (winding fill unites overlaps).
    constexpr std::size_t kMergedRects = 256;
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    for (const QRectF& r : rects)
        area.addRect(r.normalized());
    return rects.size() <= kMergedRects ? area.simplified() : area;
}

// Indices 0 to 5 and 18 are brushes: white, three greys, black, and a style-1 brush that
// ApplyBrush draws as no brush. Other indices are not brushes.
std::optional<Brush> StockBrush(std::uint32_t stockIndex)
{
    switch (stockIndex) {
    case 0: case 18: return Brush{0, Qt::white, 0, {}};
    case 1: return Brush{0, QColor(0xC0, 0xC0, 0xC0), 0, {}};
    case 2: return Brush{0, QColor(0x80, 0x80, 0x80), 0, {}};
    case 3: return Brush{0, QColor(0x40, 0x40, 0x40), 0, {}};
    case 4: return Brush{0, Qt::black, 0, {}};
    case 5: return Brush{1, Qt::white, 0, {}};
    default: return std::nullopt;
    }
}

// The low byte is red, the next green and the third blue; the top byte is ignored. Example:
// 0x0000FF00 is pure green.
QColor colorRef(std::uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The painter's transform and clip at this moment become the base every later transform and clip
// is combined with. The save here and the restore in the destructor return the painter as it was.
Canvas::Canvas(QPainter& painter, const QTransform& referenceToTarget, QSizeF pixelsPerMm)
    : painter_(painter),
      referenceToTarget_(referenceToTarget),
      base_(painter.transform()),
      baseClip_(painter.hasClipping() ? std::optional<QPainterPath>(painter.clipPath()) : std::nullopt),
      pixelsPerMm_(pixelsPerMm)
{
    painter_.save();
}

Canvas::~Canvas() { painter_.restore(); }

// ------------------------------------------------------------------ objects

void Canvas::CreateAt(std::size_t index, Object object)
{
    // Indices at or past 65536 are dropped so a record cannot grow the table without limit. An
    // object already at the index is replaced.
    if (index >= kMaxObjects)
        return;
    if (index >= objects_.size())
        objects_.resize(index + 1);
    objects_[index] = std::move(object);
}

void Canvas::CreateInFreeSlot(Object object)
{
    // The first empty slot is reused; when there is none, the object goes one past the end.
    const auto free = std::find_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o.has_value(); });
    CreateAt(static_cast<std::size_t>(free - objects_.begin()), std::move(object));
}

void Canvas::Select(std::size_t index)
{
    // An empty or out-of-range index leaves the selection as it was. Selecting copies the object,
    // so deleting it later does not change the current pen, brush or font. Regions are never
    // selected.
    if (index >= objects_.size() || !objects_[index])
        return;
    const Object& object = *objects_[index];
    if (const auto* pen = std::get_if<Pen>(&object))
        state_.CurrentPen = *pen;
    else if (const auto* brush = std::get_if<Brush>(&object))
        state_.CurrentBrush = *brush;
    else if (const auto* font = std::get_if<Font>(&object))
        state_.CurrentFont = *font;
}

void Canvas::SelectStock(std::uint32_t stockIndex)
{
    if (const std::optional<Brush> brush = StockBrush(stockIndex)) {
        state_.CurrentBrush = *brush;
        return;
    }
    // Stock 6 is a white pen, 7 and 19 black pens, and 8 a style-5 pen that ApplyPen draws as no
    // pen. Indices 10 to 17 reset the font to its defaults, and others change nothing.
    switch (stockIndex) {
    case 6: state_.CurrentPen = Pen{0, 0, Qt::white}; break;
    case 7: case 19: state_.CurrentPen = Pen{0, 0, Qt::black}; break;
    case 8: state_.CurrentPen = Pen{5, 0, Qt::black}; break;
    default:
        if (stockIndex >= 10 && stockIndex <= 17)
            state_.CurrentFont = Font{};
        break;
    }
}

std::optional<Brush> Canvas::BrushAt(std::size_t index) const
{
    if (index >= objects_.size() || !objects_[index])
        return std::nullopt;
    if (const auto* brush = std::get_if<Brush>(&*objects_[index]))
        return *brush;
    return std::nullopt;
}

const Region* Canvas::RegionAt(std::size_t index) const
{
    if (index >= objects_.size() || !objects_[index])
        return nullptr;
    return std::get_if<Region>(&*objects_[index]);
}

void Canvas::Delete(std::size_t index)
{
    // An emptied slot is what CreateInFreeSlot reuses.
    if (index < objects_.size())
        objects_[index].reset();
}

// ---------------------------------------------------------------- mapping

void Canvas::SetWindowExt(QSizeF s)
{
    // Zero and non-finite extents are refused, so PageTransform never divides by zero.
    if (s.width() != 0 && s.height() != 0 && std::isfinite(s.width()) && std::isfinite(s.height()))
        state_.WindowExt = s;
}

void Canvas::SetViewportExt(QSizeF s)
{
    if (s.width() != 0 && s.height() != 0 && std::isfinite(s.width()) && std::isfinite(s.height()))
        state_.ViewportExt = s;
}

void Canvas::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    // Example: extent 100x200 scaled by 1/2 and 3/1 becomes 50x600; a zero denominator changes
    // nothing.
    if (xDenom == 0 || yDenom == 0)
        return;
    SetWindowExt(QSizeF(state_.WindowExt.width() * xNum / xDenom, state_.WindowExt.height() * yNum / yDenom));
}

void Canvas::SetWorldTransform(const QTransform& t)
{
    // A transform that is not finite or cannot be inverted is refused, and the old one stays.
    if (finite(t) && t.isInvertible())
        state_.World = t;
}

void Canvas::ModifyWorldTransform(const QTransform& t, int mode)
{
    // Mode 1 resets to identity. Mode 2 puts t before the current transform, so points meet t
    // first; mode 3 puts it after, and mode 4 replaces it. Other modes are ignored.
    switch (mode) {
    case 1: state_.World = QTransform(); break;
    case 2: SetWorldTransform(t * state_.World); break;
    case 3: SetWorldTransform(state_.World * t); break;
    case 4: SetWorldTransform(t); break;
    default: break;
    }
}

QTransform Canvas::PageTransform() const
{
    // Metric modes scale by millimetres per unit times the reference resolution and flip y upward;
    // other modes not handled below use one pixel per unit. Example: at 96/25.4 pixels per mm,
    // mmHiMetric maps 2540 units to 96 pixels.
    double sx = 1;
    double sy = 1;
    const auto metric = [&](double mmPerUnit) {
        sx = mmPerUnit * pixelsPerMm_.width();
        sy = -mmPerUnit * pixelsPerMm_.height();
    };
    switch (state_.Mode) {
    case mmLoMetric: metric(0.1); break;
    case mmHiMetric: metric(0.01); break;
    case mmLoEnglish: metric(0.254); break;
    case mmHiEnglish: metric(0.0254); break;
    case mmTwips: metric(25.4 / 1440); break;
    case mmIsotropic:
    case mmAnisotropic:
        sx = state_.ViewportExt.width() / state_.WindowExt.width();
        sy = state_.ViewportExt.height() / state_.WindowExt.height();
        // Isotropic takes the smaller absolute scale for both axes but keeps each sign: sx 2, sy
        // -0.5 become 0.5, -0.5.
        if (state_.Mode == mmIsotropic) {
            const double s = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        break;
    default: break;
    }
    return QTransform::fromTranslate(-state_.WindowOrg.x(), -state_.WindowOrg.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(state_.ViewportOrg.x(), state_.ViewportOrg.y());
}

// Logical point, then world, then page, then reference device to target. Callers that set the
// painter append base_.
QTransform Canvas::LogicalToTarget() const { return state_.World * PageTransform() * referenceToTarget_; }

// ------------------------------------------------------------------ state

void Canvas::SaveDC()
{
    // Dropped saves still let their matching restores pop earlier states.
    if (saved_.size() < kMaxSavedStates)
        saved_.push_back(state_);
}

void Canvas::RestoreDC(int which)
{
    const long long count = static_cast<long long>(saved_.size());
    // A negative argument counts back from the newest save; a positive one is a 1-based position.
    // The chosen state and all later ones are removed. With 3 saved, -1 restores the third and
    // leaves 2, and 1 restores the first and leaves none; 0 does nothing.
    const long long level = which < 0 ? count + which : which - 1;
    if (level < 0 || level >= count)
        return;
    state_ = saved_[static_cast<std::size_t>(level)];
    saved_.resize(static_cast<std::size_t>(level));
    ApplyClip();
}

void Canvas::ApplyClip()
{
    // The stored clip is in target coordinates, so the painter returns to base_ before it is
    // applied. The clip is always cut by the clip the painter had when the canvas began.
    painter_.setTransform(base_);
    if (state_.Clip)
        painter_.setClipPath(baseClip_ ? baseClip_->intersected(*state_.Clip) : *state_.Clip);
    else if (baseClip_)
        painter_.setClipPath(*baseClip_);
    else
        painter_.setClipping(false);
}

void Canvas::ClipTo(const QPainterPath& area, int mode)
{
    // With no clip, a square 2e7 wide stands for everything, so unite, xor and subtract have an
    // area to work on. Unknown modes change nothing.
    QPainterPath current;
    if (state_.Clip) {
        current = *state_.Clip;
    } else {
        current.addRect(kEverything);
    }
    switch (mode) {
    case rgnAnd: state_.Clip = current.intersected(area); break;
    case rgnOr: state_.Clip = current.united(area); break;
    // Exclusive-or is the union minus the overlap.
    case rgnXor: state_.Clip = current.united(area).subtracted(current.intersected(area)); break;
    case rgnDiff: state_.Clip = current.subtracted(area); break;
    case rgnCopy: state_.Clip = area; break;
    default: return;
    }
    ApplyClip();
}

void Canvas::IntersectClip(const QRectF& logical)
{
    QPainterPath area;
    area.addRect(logical.normalized());
    ClipTo(LogicalToTarget().map(area), rgnAnd);
}

void Canvas::ExcludeClip(const QRectF& logical)
{
    QPainterPath area;
    area.addRect(logical.normalized());
    ClipTo(LogicalToTarget().map(area), rgnDiff);
}

void Canvas::SelectClipRects(const std::vector<QRectF>& deviceRects, int mode)
{
    // An empty list resets the clip only in replace mode. The rectangles are in reference-device
    // units, so only referenceToTarget_ maps them, without world or page.
    if (deviceRects.empty()) {
        if (mode == rgnCopy)
            ResetClip();
        return;
    }
    ClipTo(referenceToTarget_.map(AreaOfRects(deviceRects)), mode);
}

void Canvas::ResetClip()
{
    state_.Clip.reset();
    ApplyClip();
}

void Canvas::SelectClipRegion(const QPainterPath& logical, int mode)
{
    ClipTo(LogicalToTarget().map(logical), mode);
}

void Canvas::OffsetClip(QPointF logical)
{
    // The shift is the offset's image without translation, the difference of two mapped points.
    // With no clip or a non-finite shift nothing changes.
    if (!state_.Clip)
        return;
    const QTransform toTarget = LogicalToTarget();
    const QPointF shift = toTarget.map(logical) - toTarget.map(QPointF());
    if (!std::isfinite(shift.x()) || !std::isfinite(shift.y()))
        return;
    state_.Clip->translate(shift);
    ApplyClip();
}

// ---------------------------------------------------------------- drawing

void Canvas::ApplyPen(const QTransform& toTarget)
{
    const Pen& pen = state_.CurrentPen;
    // Style's low four bits pick the dash, bits 8-11 the cap and bits 12-15 the join; dash style 5
    // is no pen.
    const int style = pen.Style & 0x0F;
    if (style == 5) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen qpen(pen.Color);
    const double width = std::abs(pen.Width);
    const double deviceWidth = width * vectorLength(toTarget.m11(), toTarget.m12());
    // Pens under one device pixel, measured along the transform's x axis, become Qt's cosmetic
    // pen: width 3 at scale 0.25 is 0.75 pixels. Wider pens keep their logical width, since the
    // painter carries the transform.
    if (width == 0 || !std::isfinite(deviceWidth) || deviceWidth < 1) {
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        qpen.setWidthF(width);
        const int cap = pen.Style & 0x0F00;
        qpen.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
        const int join = pen.Style & 0xF000;
        qpen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
    }
    // Only thin pens draw dashes; wider ones are solid.
    if (width <= 1) {
        switch (style) {
        case 1: qpen.setStyle(Qt::DashLine); break;
        case 2: case 8: qpen.setStyle(Qt::DotLine); break;
        case 3: qpen.setStyle(Qt::DashDotLine); break;
        case 4: qpen.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
    }
    painter_.setPen(qpen);
}

void Canvas::ApplyBackground()
{
    // The background of hatched brushes and of the gaps in styled pens.
    painter_.setBackgroundMode(state_.OpaqueBk ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(state_.BkColor);
}

// Style 1 is no brush and 2 is hatched in the brush colour. Styles 3, 5 and 6 use the pattern
// image when there is one, and any other style is solid.
void Canvas::ApplyBrush(const Brush& brush)
{
    switch (brush.Style) {
    case 1: painter_.setBrush(Qt::NoBrush); break;
    case 2: painter_.setBrush(QBrush(brush.Color, hatchStyle(brush.Hatch))); break;
    case 3: case 5: case 6:
        if (!brush.Pattern.isNull())
            painter_.setBrush(QBrush(brush.Pattern));
        else
            painter_.setBrush(brush.Color);
        break;
    default: painter_.setBrush(brush.Color); break;
    }
}

void Canvas::Draw(const QPainterPath& figure, bool fill, bool stroke)
{
    // The painter gets the whole logical-to-device transform so the figure stays in logical units.
    // The pen is judged against the same transform, and the fill rule always comes from the state.
    const QTransform toTarget = LogicalToTarget();
    painter_.setTransform(toTarget * base_);
    ApplyBackground();
    if (stroke)
        ApplyPen(toTarget);
    else
        painter_.setPen(Qt::NoPen);
    if (fill)
        ApplyBrush();
    else
        painter_.setBrush(Qt::NoBrush);
    QPainterPath path = figure;
    path.setFillRule(state_.WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
    painter_.drawPath(path);
}

void Canvas::Emit(const QPainterPath& figure, bool closedFigure)
{
    // Inside a path bracket figures are collected, not drawn; closedFigure only matters when
    // drawing at once.
    if (inPath_)
        path_.addPath(figure);
    else
        Draw(figure, closedFigure, true);
}

void Canvas::MoveTo(QPointF p) { state_.Position = p; }

void Canvas::LineTo(QPointF p)
{
    if (inPath_) {
        // A moveTo is added only when the path does not already end at the current position, so
        // lines in a row form one subpath.
        if (path_.elementCount() == 0 || path_.currentPosition() != state_.Position)
            path_.moveTo(state_.Position);
        path_.lineTo(p);
    } else {
        QPainterPath line(state_.Position);
        line.lineTo(p);
        Draw(line, false, true);
    }
    state_.Position = p;
}

void Canvas::Polyline(const QPolygonF& points)
{
    // Fewer than two points draw nothing, and the current position never moves here.
    if (points.size() < 2)
        return;
    QPainterPath line;
    line.addPolygon(points);
    Emit(line, false);
}

void Canvas::PolylineTo(const QPolygonF& points)
{
    for (const QPointF& p : points)
        LineTo(p);
}

void Canvas::PolyBezier(const QPolygonF& points, bool fromCurrent)
{
    QPainterPath curve;
    qsizetype i = 0;
    // Without fromCurrent, the first point starts the curve and each next three are two controls
    // and an end. Leftover points are dropped: 7 points give two curves, 6 give one. With
    // fromCurrent the curve begins at the current position and joins the path.
    if (fromCurrent) {
        curve.moveTo(state_.Position);
    } else {
        if (points.isEmpty())
            return;
        curve.moveTo(points[0]);
        i = 1;
    }
    for (; i + 2 < points.size(); i += 3)
        curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent) {
        EmitConnected(curve);
    } else {
        Emit(curve, false);
        state_.Position = curve.currentPosition();
    }
}

void Canvas::EmitConnected(const QPainterPath& figure)
{
    if (inPath_) {
        if (path_.elementCount() == 0 || path_.currentPosition() != state_.Position)
            path_.moveTo(state_.Position);
        // connectPath turns the figure's first moveTo into a line, joining it to the open subpath.
        path_.connectPath(figure);
    } else {
        Draw(figure, false, true);
    }
    state_.Position = figure.currentPosition();
}

void Canvas::Polygon(const QPolygonF& points)
{
    if (points.size() < 2)
        return;
    QPainterPath figure;
    figure.addPolygon(points);
    figure.closeSubpath();
    Emit(figure, true);
}

void Canvas::PolyPolygon(const std::vector<QPolygonF>& polygons)
{
    QPainterPath figure;
    // All polygons go into one path, so the state's fill rule decides where overlaps make holes.
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        figure.addPolygon(polygon);
        figure.closeSubpath();
    }
    Emit(figure, true);
}

void Canvas::PolyPolyline(const std::vector<QPolygonF>& lines)
{
    for (const QPolygonF& line : lines)
        Polyline(line);
}

void Canvas::Rectangle(const QRectF& box)
{
    QPainterPath figure;
    // Boxes are normalised so reversed corners draw the same shape.
    figure.addRect(box.normalized());
    Emit(figure, true);
}

void Canvas::RoundRect(const QRectF& box, QSizeF corner)
{
    QPainterPath figure;
    // The corner size is the whole corner ellipse, so each radius is half of it.
    figure.addRoundedRect(box.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    Emit(figure, true);
}

void Canvas::Ellipse(const QRectF& box)
{
    QPainterPath figure;
    figure.addEllipse(box.normalized());
    Emit(figure, true);
}

void Canvas::Arc(const QRectF& rawBox, QPointF start, QPointF end, int kind)
{
    const QRectF box = rawBox.normalized();
    const auto [from, sweep] = arcAngles(box, start, end);
    QPainterPath figure;
    // Kind 0 is an open arc, 1 a pie closed through the centre, any other a chord; only closed
    // kinds are filled.
    if (kind == 1)
        figure.moveTo(box.center());
    else
        figure.arcMoveTo(box, from);
    figure.arcTo(box, from, sweep);
    if (kind != 0)
        figure.closeSubpath();
    Emit(figure, kind != 0);
}

void Canvas::ArcTo(const QRectF& rawBox, QPointF start, QPointF end)
{
    const QRectF box = rawBox.normalized();
    const auto [from, sweep] = arcAngles(box, start, end);
    LineAndArc(box, from, sweep);
}

void Canvas::AngleArc(QPointF centre, double radius, double startAngle, double sweepAngle)
{
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(sweepAngle))
        return;
    const QRectF box(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // More than a full turn draws the circle once.
    LineAndArc(box, startAngle, std::clamp(sweepAngle, -360.0, 360.0));
}

void Canvas::LineAndArc(const QRectF& box, double from, double sweep)
{
    QPainterPath figure(state_.Position);
    QPainterPath arc;
    // A scratch path finds the arc's start so a straight line can lead there from the current
    // position, which then ends at the arc's end.
    arc.arcMoveTo(box, from);
    figure.lineTo(arc.currentPosition());
    figure.arcTo(box, from, sweep);
    EmitConnected(figure);
}

void Canvas::FillWith(const QPainterPath& area, const Brush& brush)
{
    // Save and restore keep this fill's transform, brush and pen from reaching later drawing.
    painter_.save();
    painter_.setTransform(LogicalToTarget() * base_);
    ApplyBackground();
    ApplyBrush(brush);
    painter_.setPen(Qt::NoPen);
    painter_.drawPath(area);
    painter_.restore();
}

void Canvas::FillRegion(const QPainterPath& area, const Brush& brush) { FillWith(area, brush); }

void Canvas::FrameRegion(const QPainterPath& area, const Brush& brush, QSizeF frame)
{
    // The frame lies inside the region: its outline stroked twice as wide
    // and cut by the region itself.
    const double width = 2 * std::max(std::abs(frame.width()), std::abs(frame.height()));
    if (!std::isfinite(width))
        return;
    painter_.save();
    painter_.setTransform(LogicalToTarget() * base_);
    painter_.setClipPath(area, Qt::IntersectClip);
    ApplyBackground();
    ApplyBrush(brush);
    QPen pen(painter_.brush(), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(area);
    painter_.restore();
}

void Canvas::InvertRegion(const QPainterPath& area)
{
    // Without raster operations nothing is drawn. NotDestination ignores the brush's colour and
    // inverts what lies under the area.
    if (!painter_.paintEngine() || !painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        return;
    painter_.save();
    painter_.setTransform(LogicalToTarget() * base_);
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::black);
    painter_.drawPath(area);
    painter_.restore();
}

void Canvas::GradientRect(const QRectF& rawBox, QColor from, QColor to, bool vertical)
{
    const QRectF box = rawBox.normalized();
    // Vertical runs the colours top to bottom, otherwise left to right.
    QLinearGradient gradient(box.topLeft(), vertical ? box.bottomLeft() : box.topRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter_.save();
    painter_.setTransform(LogicalToTarget() * base_);
    painter_.fillRect(box, gradient);
    painter_.restore();
}

void Canvas::GradientTriangle(const QPolygonF& corners, const QColor (&colors)[3])
{
    if (corners.size() != 3)
        return;
    // Shaded pixel by pixel at the device's resolution (at most a few
    // million pixels; larger triangles are shaded coarser and stretched).
    constexpr double kMaxSide = 2048;
    const QTransform toDevice = LogicalToTarget() * base_;
    const QPolygonF device = toDevice.map(corners);
    QRectF bounds = device.boundingRect();
    // The device box is cut to the painter's device so off-screen parts cost no pixels.
    if (const QPaintDevice* target = painter_.device())
        bounds &= QRectF(0, 0, target->width(), target->height());
    if (!std::isfinite(bounds.width()) || !std::isfinite(bounds.height()) || bounds.isEmpty())
        return;
    // The budget counts image pixels over every triangle on this canvas.
    if (shadedPixels_ > kShadedPixelBudget) {
        // Past the budget triangles take the mean of their colours.
        QPainterPath figure;
        figure.addPolygon(corners);
        const auto mean = [&](int (QColor::*part)() const) {
            return ((colors[0].*part)() + (colors[1].*part)() + (colors[2].*part)()) / 3;
        };
        painter_.save();
        painter_.setTransform(toDevice);
        painter_.fillPath(figure, QColor(mean(&QColor::red), mean(&QColor::green), mean(&QColor::blue)));
        painter_.restore();
        return;
    }
    // The longer side is capped at 2048 pixels: a box 4096 by 1000 gives scale 0.5 and an image
    // 2048 by 500.
    const double scale = std::min(1.0, kMaxSide / std::max(bounds.width(), bounds.height()));
    const int w = std::max(1, static_cast<int>(std::ceil(bounds.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(bounds.height() * scale)));
    const QPointF a = (device[0] - bounds.topLeft()) * scale;
    const QPointF b = (device[1] - bounds.topLeft()) * scale;
    const QPointF c = (device[2] - bounds.topLeft()) * scale;
    // Twice the signed area; a degenerate triangle is skipped before its pixels are counted.
    const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    if (std::abs(area) < 1e-9)
        return;
    shadedPixels_ += static_cast<qint64>(w) * h;
    QImage shade(w, h, QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    constexpr double kEdge = -1e-6;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shade.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            // Barycentric weights at the pixel centre sum to 1 and are all non-negative inside.
            // The small negative tolerance keeps pixels lying on shared edges.
            const double wa = ((b.x() - p.x()) * (c.y() - p.y()) - (c.x() - p.x()) * (b.y() - p.y())) / area;
            const double wb = ((c.x() - p.x()) * (a.y() - p.y()) - (a.x() - p.x()) * (c.y() - p.y())) / area;
            const double wc = 1 - wa - wb;
            if (wa < kEdge || wb < kEdge || wc < kEdge)
                continue;
            const auto mix = [&](int (QColor::*part)() const) {
                return std::clamp(static_cast<int>(std::lround(wa * (colors[0].*part)() + wb * (colors[1].*part)() +
                                                               wc * (colors[2].*part)())),
                                  0, 255);
            };
            line[x] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
        }
    }
    painter_.save();
    // The image is already in device pixels, so it is drawn with no transform.
    painter_.setTransform(QTransform());
    painter_.drawImage(bounds, shade);
    painter_.restore();
}

void Canvas::SetPixel(QPointF p, QColor color)
{
    painter_.setTransform(LogicalToTarget() * base_);
    // The pixel is a one-unit square in logical units, so it grows with the mapping.
    painter_.fillRect(QRectF(p, QSizeF(1, 1)), color);
}

QFont Canvas::DeviceFont(double& pixelSize) const
{
    const Font& font = state_.CurrentFont;
    const QTransform toTarget = LogicalToTarget();
    const double scale = vectorLength(toTarget.m21(), toTarget.m22());
    // A cell height holds the internal leading above the characters.
    const double em = font.Height < 0 ? -font.Height : font.Height * 0.86;
    pixelSize = font.Height == 0 ? 12.0 : em * scale;
    QFont f(font.Face.isEmpty() ? QStringLiteral("Arial") : ShownFamily(font.Face, font.Charset));
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(pixelSize, kMaxFontPixels)))));
    // Weight 0 means 400, and other weights are held to 1..1000.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.Weight == 0 ? 400 : font.Weight, 1, 1000)));
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

void Canvas::Text(const TextRun& run)
{
    if (run.Text.isEmpty() && !run.Box)
        return;
    const QTransform toTarget = LogicalToTarget();
    constexpr int kOpaque = 2;
    constexpr int kClipped = 4;
    painter_.save();
    // The text's background is filled here, as the mode and colour in
    // force say; the glyphs themselves never draw one.
    painter_.setBackgroundMode(Qt::TransparentMode);
    // Option bit 2 fills the box with the background colour and bit 4 clips the text to it, both
    // in logical units. An empty run still fills its box.
    if (run.Box && (run.Options & kOpaque)) {
        painter_.setTransform(toTarget * base_);
        painter_.fillRect(run.Box->normalized(), state_.BkColor);
    }
    if (run.Box && (run.Options & kClipped)) {
        painter_.setTransform(toTarget * base_);
        painter_.setClipRect(run.Box->normalized(), Qt::IntersectClip);
    }
    double pixelSize = 0;
    const QFont font = DeviceFont(pixelSize);
    if (run.Text.isEmpty() || !std::isfinite(pixelSize) || pixelSize < 0.5) {
        painter_.restore();
        return;
    }
    // TextAlign bit 1 draws at the current position instead of the run's reference point, and then
    // advances it.
    const bool updateCp = state_.TextAlign & 1;
    const QPointF reference = updateCp ? state_.Position : run.Reference;
    const QPointF origin = toTarget.map(reference);
    // Advances are logical units that xScale turns into device pixels; without them the font's own
    // width is used.
    const double xScale = vectorLength(toTarget.m11(), toTarget.m12());
    const QFontMetricsF metrics(font, painter_.device());
    double width = 0;
    if (!run.Advances.empty()) {
        for (double a : run.Advances)
            width += a * xScale;
    } else {
        width = metrics.horizontalAdvance(run.Text);
    }
    double x = 0;
    // Horizontal bits: 2 right-aligns and 6 centres. Vertical bits: 0 puts the reference at the
    // top, so the baseline drops by the ascent; 8 puts it at the bottom, raising the baseline by
    // the descent; others keep it on the baseline.
    switch (state_.TextAlign & 6) {
    case 2: x = -width; break;
    case 6: x = -width / 2; break;
    default: break;
    }
    double baseline = 0;
    switch (state_.TextAlign & 24) {
    case 0: baseline = metrics.ascent(); break;
    case 8: baseline = -metrics.descent(); break;
    default: break;
    }
    // Glyphs are drawn in device pixels from the mapped origin, turned counter-clockwise by
    // Escapement in tenths of a degree.
    painter_.setTransform(base_);
    painter_.translate(origin);
    painter_.rotate(-state_.CurrentFont.Escapement / 10.0);
    if (state_.OpaqueBk)
        painter_.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                          state_.BkColor);
    painter_.setFont(font);
    painter_.setPen(state_.TextColor);
    if (run.Advances.empty()) {
        painter_.drawText(QPointF(x, baseline), run.Text);
    } else {
        double cx = x;
        // Each character, or each surrogate pair, is placed at the running x, and a pair uses both
        // of its advances. Where advances run out, x stops moving.
        for (qsizetype i = 0; i < run.Text.size(); ++i) {
            const bool pair = run.Text.at(i).isHighSurrogate() && i + 1 < run.Text.size();
            painter_.drawText(QPointF(cx, baseline), run.Text.mid(i, pair ? 2 : 1));
            for (qsizetype k = i; k <= i + (pair ? 1 : 0) && k < static_cast<qsizetype>(run.Advances.size()); ++k)
                cx += run.Advances[static_cast<std::size_t>(k)] * xScale;
            if (pair)
                ++i;
        }
    }
    painter_.restore();
    // The position moves by the width converted back to logical units, along x only.
    if (updateCp && xScale > 0)
        state_.Position = reference + QPointF(width / xScale, 0);
}

void Canvas::StretchImage(const QRectF& dest, const QImage& image, const QRectF& source, std::uint32_t rop)
{
    const QTransform toTarget = LogicalToTarget();
    painter_.save();
    painter_.setTransform(toTarget * base_);
    const QRectF box = dest.normalized();
    const bool rasterOps = painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    // Blackness and whiteness fill the box and pattern copy paints the brush. The two inverts need
    // raster operations and are skipped without them. Other operations draw the image, inverted
    // for NotSrcCopy and combined by AND, OR or XOR when the engine allows, else copied.
    switch (rop) {
    case ropBlackness: painter_.fillRect(box, Qt::black); break;
    case ropWhiteness: painter_.fillRect(box, Qt::white); break;
    case ropPatCopy:
    case ropPatInvert:
    case ropDstInvert:
        if (rop != ropPatCopy && !rasterOps)
            break;
        ApplyBackground();
        if (rop == ropDstInvert)
            painter_.setBrush(Qt::black);
        else
            ApplyBrush();
        if (rop == ropPatInvert)
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (rop == ropDstInvert)
            painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_.setPen(Qt::NoPen);
        painter_.drawRect(box);
        break;
    default: {
        if (image.isNull())
            break;
        QImage picture = image;
        if (rop == ropNotSrcCopy)
            picture.invertPixels();
        if (rasterOps && rop == ropSrcAnd)
            painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (rasterOps && rop == ropSrcPaint)
            painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        else if (rasterOps && rop == ropSrcInvert)
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        drawImagePart(painter_, dest, picture, source);
        break;
    }
    }
    painter_.restore();
}

void Canvas::BlendImage(const QRectF& dest, const QImage& image, const QRectF& source, double opacity)
{
    // An opacity that is NaN or not above zero draws nothing; above 1 is capped.
    if (image.isNull() || !(opacity > 0))
        return;
    painter_.save();
    painter_.setTransform(LogicalToTarget() * base_);
    painter_.setOpacity(std::min(opacity, 1.0));
    drawImagePart(painter_, dest, image, source);
    painter_.restore();
}

// ------------------------------------------------------------------ paths

void Canvas::BeginPath()
{
    // Beginning a path throws away any unfinished one.
    path_ = QPainterPath();
    inPath_ = true;
}

void Canvas::AbortPath()
{
    path_ = QPainterPath();
    inPath_ = false;
}

void Canvas::CloseFigure()
{
    if (inPath_)
        path_.closeSubpath();
}

void Canvas::FillPath()
{
    // The bracket ends first so later figures draw directly; the path is used once, then cleared.
    inPath_ = false;
    Draw(path_, true, false);
    path_ = QPainterPath();
}

void Canvas::StrokePath()
{
    inPath_ = false;
    Draw(path_, false, true);
    path_ = QPainterPath();
}

void Canvas::StrokeAndFillPath()
{
    inPath_ = false;
    Draw(path_, true, true);
    path_ = QPainterPath();
}

void Canvas::SelectClipPath(int mode)
{
    inPath_ = false;
    // The collected path gets the state's fill rule and is mapped to target coordinates like other
    // logical clips.
    QPainterPath area = path_;
    area.setFillRule(state_.WindingFill ? Qt::WindingFill : Qt::OddEvenFill);
    ClipTo(LogicalToTarget().map(area), mode);
    path_ = QPainterPath();
}

}  // namespace km::metafile
