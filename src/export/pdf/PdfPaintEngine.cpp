/*
 * Turns QPainter drawing into a PDF page content stream. StartPage writes a matrix that maps
 * device pixels at the given resolution to points with y downwards, and FinishPage returns the
 * stream. Between them, updateState records the transform, pen, brush, opacity and clip, and each
 * draw call writes operators for that state. Colour, alpha and stroke style are written only when
 * they differ from what the stream last set. The clip lives inside a q…Q group, so changing it
 * pops the group and forgets those settings. Paint that is not a solid colour is drawn as images,
 * and text goes through the GlyphFont objects from Resources.
 */
#include "export/pdf/PdfPaintEngine.h"

#include "export/pdf/PdfFile.h"
#include "export/pdf/PdfGlyphFont.h"
#include "export/pdf/PdfResources.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>

#include <charconv>
#include <cmath>

namespace km::pdf {

namespace {

// Fills and strokes with gradients, patterns or textures come to the engine
// too, which draws them as pictures of its own (QPainter would draw them at
// the device's full resolution: hundreds of megabytes for a page). Raster
// operations are ignored, as printing to PDF ignores them.
constexpr QPaintEngine::PaintEngineFeatures kFeatures =
    QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform | QPaintEngine::PainterPaths |
    QPaintEngine::ConstantOpacity | QPaintEngine::AlphaBlend | QPaintEngine::Antialiasing |
    QPaintEngine::RasterOpModes | QPaintEngine::BlendModes | QPaintEngine::PaintOutsidePaintEvent |
    QPaintEngine::PatternBrush | QPaintEngine::PatternTransform | QPaintEngine::LinearGradientFill |
    QPaintEngine::RadialGradientFill | QPaintEngine::ConicalGradientFill | QPaintEngine::BrushStroke |
    QPaintEngine::ObjectBoundingModeGradients;

// Such pictures get a quarter of the device's resolution, and at most
// sixteen million pixels.
constexpr double kPictureScale = 0.25;
constexpr double kPicturePixels = 16e6;

// Writes the colour as three components from 0 to 1 before the operator; alpha is dropped here
// because it is set through the graphics state.
void appendColor(std::string& out, QRgb rgb, const char* op)
{
    appendNumber(out, qRed(rgb) / 255.0);
    out.push_back(' ');
    appendNumber(out, qGreen(rgb) / 255.0);
    out.push_back(' ');
    appendNumber(out, qBlue(rgb) / 255.0);
    out.append(op);
}

void appendMatrix(std::string& out, const QTransform& m)
{
    // The turning part to six decimals: a few thousandths off would move
    // what lies thousands of pixels from the origin.
    for (const double v : {m.m11(), m.m12(), m.m21(), m.m22()}) {
        // Fixed notation with six decimals always has a point, so the trimming below removes only
        // decimals: "100.000000" becomes "100" and "0.500000" becomes "0.5". Values under 5e-7 are
        // written as 0 so they do not come out as "-0".
        char digits[48];
        char* end = std::to_chars(digits, digits + sizeof digits, std::abs(v) < 5e-7 ? 0.0 : v,
                                  std::chars_format::fixed, 6).ptr;
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
        out.append(digits, static_cast<std::size_t>(end - digits));
        out.push_back(' ');
    }
    appendNumber(out, m.dx());
    out.push_back(' ');
    appendNumber(out, m.dy());
    out.append(" cm\n");
}

// A path that is one axis-parallel rectangle, as QPainter makes of a
// clipping rectangle.
bool isRect(const QPainterPath& path, QRectF* rect)
{
    // Accepts a move and three lines, or four lines with the last one back at the start; the edges
    // may go either horizontal-first or vertical-first.
    const int n = path.elementCount();
    if (n != 5 && n != 4)
        return false;
    for (int i = 1; i < n; ++i)
        if (!path.elementAt(i).isLineTo())
            return false;
    const QPointF a = path.elementAt(0), b = path.elementAt(1), c = path.elementAt(2), d = path.elementAt(3);
    const bool axis = (a.y() == b.y() && b.x() == c.x() && c.y() == d.y() && d.x() == a.x()) ||
                      (a.x() == b.x() && b.y() == c.y() && c.x() == d.x() && d.y() == a.y());
    if (!axis || (n == 5 && QPointF(path.elementAt(4)) != a))
        return false;
    *rect = QRectF(a, c).normalized();
    return true;
}

}  // namespace

PaintEngine::PaintEngine(Resources& resources) : QPaintEngine(kFeatures), resources_(resources) {}

void PaintEngine::StartPage(double pageHeight, int resolution)
{
    content_.clear();
    content_.reserve(64 * 1024);
    // At 1200 dpi the scale is 0.06. The matrix [0.06 0 0 -0.06 0 pageHeight] flips y, so the rest
    // of the page is written in device pixels from the top left.
    const double scale = 72.0 / resolution;
    Append(QByteArray::number(scale, 'f', 6) + " 0 0 " + QByteArray::number(-scale, 'f', 6) + " 0 ");
    appendNumber(content_, pageHeight);
    content_.append(" cm\n");
    // A new stream has set nothing yet, so every colour and style must be written again; the alpha
    // cache of 255, 255 matches the state set just below.
    ForgetEmitted();
    // Strokes adjusted to the device's pixels, as printing writes them, so
    // that thin rules keep one width wherever they fall.
    Append('/' + resources_.AlphaState(255, 255) + " gs\n");
    clipOpen_ = false;
    emittedClip_ = Clip();
}

QByteArray PaintEngine::FinishPage()
{
    // Balances the q written by ApplyClip for the page's last clip.
    if (clipOpen_)
        content_.append("Q\n");
    clipOpen_ = false;
    emittedClip_ = Clip();
    QByteArray content(content_.data(), static_cast<qsizetype>(content_.size()));
    content_.clear();
    return content;
}

void PaintEngine::updateState(const QPaintEngineState& state)
{
    const QPaintEngine::DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        matrix_ = state.transform();
    if (flags & DirtyPen)
        pen_ = state.pen();
    if (flags & DirtyBrush)
        brush_ = state.brush();
    if (flags & DirtyOpacity)
        opacity_ = state.opacity();
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
        UpdateClip(state, flags);
}

void PaintEngine::UpdateClip(const QPaintEngineState& state, QPaintEngine::DirtyFlags flags)
{
    // Only a new clip path or region changes the stored shape; DirtyClipEnabled alone just
    // switches it on or off.
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        const Qt::ClipOperation op = state.clipOperation();
        if (op == Qt::NoClip) {
            shape_ = Clip();
        } else {
            Clip added;
            added.on = true;
            QRectF rect;
            if (flags & DirtyClipRegion) {
                const QRegion region = state.clipRegion();
                // A one-rectangle region under a transform without rotation or shear stays a
                // rectangle. Any other region becomes a path in device space.
                if (region.rectCount() == 1 && matrix_.type() <= QTransform::TxScale) {
                    added.rect = matrix_.mapRect(QRectF(region.boundingRect()));
                } else {
                    added.isRect = false;
                    added.path.addRegion(region);
                    added.path = matrix_.map(added.path);
                }
            } else if (isRect(state.clipPath(), &rect) && matrix_.type() <= QTransform::TxScale) {
                added.rect = matrix_.mapRect(rect);
            } else {
                added.isRect = false;
                added.path = matrix_.map(state.clipPath());
            }
            // The new clip replaces the stored one on ReplaceClip, when none is stored, or while
            // clipping is off.
            if (op == Qt::ReplaceClip || !shape_.on || !clipEnabled_) {
                shape_ = added;
            } else if (shape_.isRect && added.isRect) {
                shape_.rect = shape_.rect.intersected(added.rect);
            } else {
                QPainterPath mine = shape_.path;
                if (shape_.isRect)
                    mine.addRect(shape_.rect);
                QPainterPath theirs = added.path;
                if (added.isRect)
                    theirs.addRect(added.rect);
                shape_.isRect = false;
                shape_.path = mine.intersected(theirs);
            }
        }
    }
    // Turning clipping off keeps the clip for when it is turned on again.
    if (flags & (DirtyClipPath | DirtyClipRegion))
        clipEnabled_ = shape_.on;
    // An explicit enable flag, handled after the shape, overrides the on/off value that a new
    // shape implies.
    if (flags & DirtyClipEnabled)
        clipEnabled_ = state.isClipEnabled();
    // clip_ is what drawing uses; shape_ keeps the stored clip even while clipping is off.
    clip_ = clipEnabled_ ? shape_ : Clip();
}

bool PaintEngine::Visible() const
{
    // An empty clip hides everything, so draw calls return before writing anything.
    if (!clip_.on)
        return true;
    return clip_.isRect ? !clip_.rect.isEmpty() : !clip_.path.isEmpty();
}

void PaintEngine::ForgetEmitted()
{
    // After a Q, the graphics state reverts to what it was at the matching q. The cached colours,
    // alpha and stroke style then no longer describe the stream, so they are cleared or reset to
    // the values in effect outside any clip.
    fillSet_ = strokeSet_ = false;
    alpha_ = {255, 255};
    strokeStyle_.clear();
}

void PaintEngine::ApplyClip()
{
    // Writing happens only when the wanted clip differs from the one in effect, by on-state, kind
    // or geometry.
    const bool same = clip_.on == emittedClip_.on &&
                      (!clip_.on || (clip_.isRect == emittedClip_.isRect &&
                                     (clip_.isRect ? clip_.rect == emittedClip_.rect : clip_.path == emittedClip_.path)));
    if (same)
        return;
    // A clip can only be narrowed inside a group, so the old clip's group is popped before a
    // different one is set.
    if (clipOpen_) {
        content_.append("Q\n");
        ForgetEmitted();
        clipOpen_ = false;
    }
    emittedClip_ = clip_;
    if (!clip_.on)
        return;
    content_.append("q\n");
    if (clip_.isRect) {
        appendNumber(content_, clip_.rect.x());
        content_.push_back(' ');
        appendNumber(content_, clip_.rect.y());
        content_.push_back(' ');
        appendNumber(content_, clip_.rect.width());
        content_.push_back(' ');
        appendNumber(content_, clip_.rect.height());
        content_.append(" re\n");
    } else {
        AppendPath(clip_.path);
    }
    // "W n" sets the clip without painting; even-odd paths use W*, and rectangles use the nonzero
    // rule.
    content_.append(clip_.isRect || clip_.path.fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n");
    clipOpen_ = true;
}

// Alpha is 0–255 for fill and stroke. A brush alpha of 128 at opacity 0.5 gives 64 and selects
// that pair's state object from Resources.
void PaintEngine::ApplyAlpha(int fill, int stroke)
{
    if (alpha_ == std::make_pair(fill, stroke))
        return;
    alpha_ = {fill, stroke};
    Append('/' + resources_.AlphaState(fill, stroke) + " gs\n");
}

// Only RGB is compared and written; the colour's alpha goes through ApplyAlpha.
void PaintEngine::ApplyFill(const QColor& color)
{
    const QRgb rgb = color.rgb();
    if (fillSet_ && rgb == fillColor_)
        return;
    fillSet_ = true;
    fillColor_ = rgb;
    appendColor(content_, rgb, " rg\n");
}

void PaintEngine::ApplyStroke()
{
    const QRgb rgb = pen_.color().rgb();
    if (!strokeSet_ || rgb != strokeColor_) {
        strokeSet_ = true;
        strokeColor_ = rgb;
        appendColor(content_, rgb, " RG\n");
    }
    // A non-cosmetic width scales with the transform by the square root of its determinant.
    // Scaling by 2 and 3 gives √6 ≈ 2.449, so a 1-pixel pen becomes about 2.449 wide. Cosmetic
    // widths are already device pixels.
    const double scale = pen_.isCosmetic() ? 1.0 : std::sqrt(std::abs(matrix_.determinant()));
    const double width = pen_.widthF() * scale;
    std::string style;
    appendNumber(style, width);
    style.append(" w ");
    style.append(pen_.capStyle() == Qt::FlatCap ? "0 J " : pen_.capStyle() == Qt::RoundCap ? "1 J " : "2 J ");
    style.append(pen_.joinStyle() == Qt::RoundJoin ? "1 j " : pen_.joinStyle() == Qt::BevelJoin ? "2 j " : "0 j ");
    appendNumber(style, pen_.miterLimit());
    style.append(" M ");
    if (pen_.style() == Qt::SolidLine) {
        style.append("[] 0 d\n");
    } else {
        // Qt's dash lengths count in pen widths; a zero-width pen counts them in single device
        // pixels.
        const double unit = pen_.widthF() > 0 ? width : 1.0;
        style.push_back('[');
        for (const double dash : pen_.dashPattern()) {
            appendNumber(style, dash * unit);
            style.push_back(' ');
        }
        style.append("] ");
        appendNumber(style, pen_.dashOffset() * unit);
        style.append(" d\n");
    }
    // The whole style string is compared with the last one written, so an unchanged pen adds
    // nothing.
    if (style != strokeStyle_) {
        content_.append(style);
        strokeStyle_ = style;
    }
}

bool PaintEngine::PlainPen() const { return pen_.brush().style() == Qt::SolidPattern; }

bool PaintEngine::PlainBrush() const { return brush_.style() == Qt::SolidPattern; }

void PaintEngine::AppendPoint(const QPointF& point)
{
    appendNumber(content_, point.x());
    content_.push_back(' ');
    appendNumber(content_, point.y());
    content_.push_back(' ');
}

// A subpath is closed with "h" only when it ends where it began, so open polylines stay open. The
// path must already be in device coordinates.
void PaintEngine::AppendPath(const QPainterPath& path)
{
    int start = -1;
    const auto closeIfBack = [&](int last) {
        // The check needs more than one element since the last moveTo.
        if (start >= 0 && last > start && QPointF(path.elementAt(start)) == QPointF(path.elementAt(last)))
            content_.append("h\n");
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack(i - 1);
            AppendPoint(e);
            content_.append("m\n");
            start = i;
            break;
        case QPainterPath::LineToElement:
            AppendPoint(e);
            content_.append("l\n");
            break;
        case QPainterPath::CurveToElement:
            // A curve uses the two elements after it; the index skips past them even when they are
            // missing.
            if (i + 2 < n) {
                AppendPoint(e);
                AppendPoint(path.elementAt(i + 1));
                AppendPoint(path.elementAt(i + 2));
                content_.append("c\n");
            }
            i += 2;
            break;
        default: break;
        }
    }
    closeIfBack(n - 1);
}

// The path comes in device coordinates; callers map it through matrix_ first.
void PaintEngine::PaintDevicePath(const QPainterPath& path, bool fill, bool stroke)
{
    if (!fill && !stroke)
        return;
    if ((fill && !PlainBrush()) || (stroke && !PlainPen())) {
        // Drawn as a picture of the path: gradients and textures at a
        // quarter of the resolution; patterns, whose cells are device
        // pixels, at the full one where the picture stays small enough.
        const bool pattern = fill && brush_.style() >= Qt::Dense1Pattern && brush_.style() <= Qt::DiagCrossPattern;
        // The margin is the stroke's device width plus 2 pixels, so antialiased edges are not cut
        // off.
        const double margin = stroke ? pen_.widthF() * std::sqrt(std::abs(matrix_.determinant())) + 2 : 2;
        QRectF box = path.boundingRect().adjusted(-margin, -margin, margin, margin);
        if (clip_.on)
            box &= clip_.isRect ? clip_.rect : clip_.path.boundingRect();
        if (box.isEmpty())
            return;
        // Scale is the smaller of the base scale and the one that keeps the picture at 16 million
        // pixels. A 4000×3000 gradient box gives min(0.25, 1.155) = 0.25, so the picture is
        // 1000×750. A 20000×20000 pattern box gives 0.2, so the picture is 4000×4000.
        const double scale =
            std::min(pattern ? 1.0 : kPictureScale, std::sqrt(kPicturePixels / (box.width() * box.height())));
        const QSize size(static_cast<int>(std::ceil(box.width() * scale)), static_cast<int>(std::ceil(box.height() * scale)));
        if (size.isEmpty())
            return;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.translate(-box.topLeft());
            QPen pen = pen_;
            if (!pen_.isCosmetic())
                pen.setWidthF(pen_.widthF() * std::sqrt(std::abs(matrix_.determinant())));
            p.setPen(stroke ? pen : QPen(Qt::NoPen));
            QBrush brush = brush_;
            // A pattern's cells stay device pixels; the picture's painter
            // does not scale them.
            brush.setTransform(pattern ? QTransform::fromScale(scale, scale) : brush_.transform() * matrix_);
            p.setBrush(fill ? brush : QBrush());
            p.setOpacity(opacity_);
            p.drawPath(path);
        }
        // The picture already lies at box in device coordinates, so drawImage must run with an
        // identity matrix; the saved matrix is put back afterwards.
        const QTransform saved = matrix_;
        matrix_ = QTransform();
        drawImage(box, picture, picture.rect(), Qt::AutoColor);
        matrix_ = saved;
        return;
    }
    ApplyClip();
    // A side that is not painted keeps the alpha already written, so it does not force a new
    // graphics state.
    const int fillAlpha = fill ? qRound(brush_.color().alpha() * opacity_) : alpha_.first;
    const int strokeAlpha = stroke ? qRound(pen_.color().alpha() * opacity_) : alpha_.second;
    ApplyAlpha(fillAlpha, strokeAlpha);
    if (fill)
        ApplyFill(brush_.color());
    if (stroke)
        ApplyStroke();
    AppendPath(path);
    const bool oddEven = path.fillRule() == Qt::OddEvenFill;
    // B and B* fill, then stroke; f and f* fill only; S strokes only.
    content_.append(fill && stroke ? (oddEven ? "B*\n" : "B\n") : fill ? (oddEven ? "f*\n" : "f\n") : "S\n");
}

void PaintEngine::drawPath(const QPainterPath& path)
{
    if (Visible())
        PaintDevicePath(matrix_.map(path), brush_.style() != Qt::NoBrush, pen_.style() != Qt::NoPen);
}

void PaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    if (count < 2 || !Visible())
        return;
    // A polyline is neither closed nor filled; the other modes close the polygon and choose its
    // fill rule.
    QPainterPath path(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    if (mode != PolylineMode)
        path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    PaintDevicePath(matrix_.map(path), mode != PolylineMode && brush_.style() != Qt::NoBrush, pen_.style() != Qt::NoPen);
}

void PaintEngine::drawRects(const QRectF* rects, int count)
{
    if (!Visible())
        return;
    const bool fill = brush_.style() != Qt::NoBrush;
    const bool stroke = pen_.style() != Qt::NoPen;
    // The short "re" form is used only while rectangles stay axis-parallel and the paint is solid.
    // Anything else goes through PaintDevicePath, one rectangle at a time.
    if (matrix_.type() > QTransform::TxScale || (fill && !PlainBrush()) || (stroke && !PlainPen())) {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            PaintDevicePath(matrix_.map(path), fill, stroke);
        }
        return;
    }
    if (!fill && !stroke)
        return;
    ApplyClip();
    ApplyAlpha(fill ? qRound(brush_.color().alpha() * opacity_) : alpha_.first,
               stroke ? qRound(pen_.color().alpha() * opacity_) : alpha_.second);
    if (fill)
        ApplyFill(brush_.color());
    if (stroke)
        ApplyStroke();
    for (int i = 0; i < count; ++i) {
        // Under scaling alone, mapRect keeps the rectangle exact and gives it a positive size.
        const QRectF r = matrix_.mapRect(rects[i]);
        AppendPoint(r.topLeft());
        appendNumber(content_, r.width());
        content_.push_back(' ');
        appendNumber(content_, r.height());
        content_.append(" re\n");
    }
    content_.append(fill && stroke ? "B\n" : fill ? "f\n" : "S\n");
}

void PaintEngine::drawLines(const QLineF* lines, int count)
{
    if (pen_.style() == Qt::NoPen || !Visible())
        return;
    if (!PlainPen()) {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        PaintDevicePath(matrix_.map(path), false, true);
        return;
    }
    ApplyClip();
    // Lines are only stroked, so the fill alpha stays as it was.
    ApplyAlpha(alpha_.first, qRound(pen_.color().alpha() * opacity_));
    ApplyStroke();
    for (int i = 0; i < count; ++i) {
        AppendPoint(matrix_.map(lines[i].p1()));
        content_.append("m ");
        AppendPoint(matrix_.map(lines[i].p2()));
        content_.append("l\n");
    }
    content_.append("S\n");
}

void PaintEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source)
{
    drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
}

void PaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags)
{
    if (image.isNull() || r.isEmpty() || !Visible())
        return;
    // The source is widened to whole pixels and cut to the image. The image is copied only when
    // just a part of it is drawn.
    const QRect part = source.toAlignedRect().intersected(image.rect());
    if (part.isEmpty())
        return;
    const QByteArray name = resources_.ImageName(part == image.rect() ? image : image.copy(part));
    ApplyClip();
    // The image's opacity goes through the fill alpha.
    ApplyAlpha(qRound(255 * opacity_), alpha_.second);
    content_.append("q\n");
    QRectF target = r;
    // A transform with no rotation or shear is folded into the target rectangle; any other is
    // written as a cm inside the q.
    if (matrix_.type() <= QTransform::TxScale)
        target = matrix_.mapRect(r);
    else
        appendMatrix(content_, matrix_);
    // An image occupies the unit square with its first row at the top, so its height is negated
    // and the origin moved to the bottom edge. Target (10, 20, 100, 50) gives [100 0 0 -50 10 70].
    appendMatrix(content_, QTransform(target.width(), 0, 0, -target.height(), target.x(), target.y() + target.height()));
    Append('/' + name + " Do\nQ\n");
}

void PaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    const auto& item = static_cast<const QTextItemInt&>(textItem);
    if (pen_.style() == Qt::NoPen || item.glyphs.numGlyphs == 0 || !Visible())
        return;
    QFontEngine* engine = item.fontEngine;
    // Multi-engine items and perspective transforms get no glyph font and fall back to outlines.
    GlyphFont* font = engine && engine->type() != QFontEngine::Multi && matrix_.type() < QTransform::TxProject
                             ? resources_.Fonts().FontFor(*engine)
                             : nullptr;
    if (!font || !PlainPen()) {
        // Outlines, as QPainter draws text it has no font for (and text
        // whose pen is a gradient or pattern).
        QPaintEngine::drawTextItem(p, textItem);
        return;
    }
    ApplyClip();
    ApplyAlpha(qRound(pen_.color().alpha() * opacity_), alpha_.second);
    // Text is filled in the pen's colour.
    ApplyFill(pen_.color());
    if (matrix_.type() <= QTransform::TxTranslate) {
        // A pure translation moves the glyph origin instead, which saves a q…Q pair.
        DrawGlyphs(textItem, p + QPointF(matrix_.dx(), matrix_.dy()), *font);
        return;
    }
    content_.append("q\n");
    appendMatrix(content_, matrix_);
    DrawGlyphs(textItem, p, *font);
    content_.append("Q\n");
}

void PaintEngine::DrawGlyphs(const QTextItem& textItem, const QPointF& origin, GlyphFont& font)
{
    const auto& item = static_cast<const QTextItemInt&>(textItem);
    QFontEngine& engine = *item.fontEngine;
    QVarLengthArray<glyph_t> glyphs;
    QVarLengthArray<QFixedPoint> positions;
    // Positions come back in device pixels with the origin already added.
    engine.getGlyphPositions(item.glyphs, QTransform::fromTranslate(origin.x(), origin.y()), item.flags, glyphs,
                             positions);
    if (glyphs.isEmpty())
        return;

    // What each glyph shows, for the fonts' maps back to text.
    const bool fresh = std::any_of(glyphs.begin(), glyphs.end(), [&font](glyph_t g) { return !font.Seen(g); });
    if (fresh && item.logClusters && item.chars) {
        // The clusters count glyphs from the start of the layout's item;
        // this run's glyphs start at its first character's cluster.
        const int chars = item.num_chars;
        const int count = item.glyphs.numGlyphs;
        const int base = chars > 0 ? item.logClusters[0] : 0;
        for (int c = 0; c < chars;) {
            const int first = item.logClusters[c] - base;
            int end = c + 1;
            while (end < chars && item.logClusters[end] - base == first)
                ++end;
            // A cluster's glyphs run up to the next cluster's first glyph, and always include at
            // least their own first. The last cluster runs to the end. An "ffi" ligature has
            // clusters [0, 0, 0], so its one glyph gets "ffi".
            const int next = end < chars ? std::max<int>(item.logClusters[end] - base, first + 1) : count;
            if (first >= 0 && first < count)
                font.Use(engine, item.glyphs.glyphs[first] & 0xffffff, QString(item.chars + c, end - c));
            // The other glyphs of a cluster are recorded with empty text, so only the first
            // carries the characters.
            for (int g = std::max(first + 1, 0); g < next && g < count; ++g)
                font.Use(engine, item.glyphs.glyphs[g] & 0xffffff, QString());
            c = end;
        }
    }
    // This records any glyph the walk did not reach, or every glyph when there are no clusters;
    // glyphs already seen are skipped by Use.
    if (fresh)
        for (const glyph_t g : glyphs)
            font.Use(engine, g, QString());

    const double size = engine.fontDef.pixelSize;
    // With no pixel size nothing is drawn, but the glyphs above have been recorded.
    if (size <= 0)
        return;
    const int synthesized = engine.synthesized();
    const double stretch = synthesized & QFontEngine::SynthesizedStretch ? engine.fontDef.stretch / 100.0 : 1.0;
    // The text matrix [stretch 0 shear -1 x y] flips glyphs upright again in the y-down page
    // space. A synthesized italic slants them by 0.3, and a synthesized stretch widens them.
    const char* shear = synthesized & QFontEngine::SynthesizedItalic ? " 0 0.3 -1 " : " 0 0 -1 ";
    content_.append("BT\n");
    const int passes = synthesized & QFontEngine::SynthesizedBold ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // The second pass thickens a face without a bold of its own, half a
        // line's thickness to the left as Qt draws it; it adds nothing to
        // the text.
        const double shift = pass ? -0.5 * engine.lineThickness().toReal() : 0.0;
        // The empty ActualText keeps the second pass's glyphs from being copied or searched as
        // text twice.
        if (pass)
            content_.append("/Span<</ActualText<>>>BDC\n");
        const QByteArray* current = nullptr;
        double lineY = 0;
        double startX = 0;
        double penU = 0;
        bool open = false;
        bool hex = false;
        const auto close = [&] {
            if (open)
                content_.append(hex ? ">]TJ\n" : "]TJ\n");
            open = hex = false;
        };
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const double x = positions[i].x.toReal() + shift;
            const double y = positions[i].y.toReal();
            // A face may show its glyphs through several font objects.
            if (const QByteArray& resource = font.ResourceOf(glyphs[i]); &resource != current) {
                close();
                current = &resource;
                content_.push_back('/');
                Append(resource);
                content_.push_back(' ');
                appendNumber(content_, size);
                content_.append(" Tf\n");
            }
            // Glyphs on the same baseline, within 0.01 pixels, continue one TJ array; another y
            // closes it and starts a new Tm.
            if (!open && i > 0 && std::abs(y - lineY) <= 0.01) {
                content_.push_back('[');
                open = true;
            }
            if (open && std::abs(y - lineY) > 0.01)
                close();
            if (!open) {
                appendNumber(content_, stretch);
                content_.append(shear);
                AppendPoint(QPointF(x, y));
                content_.append("Tm\n[");
                open = true;
                lineY = y;
                startX = x;
                penU = 0;
            }
            // u is the layout position in text space along the line; it is divided by stretch
            // because the text matrix scales x.
            const double u = (x - startX) / stretch;
            // The glyphs sit where the layout put them (to whole 64ths of a
            // pixel), not where the font's widths alone would: a shift of
            // hundredths of a thousandth of the em goes in before each glyph
            // that has drifted further than that.
            const double adjust = std::round((penU - u) * 100000.0 / size) / 100.0;
            if (std::abs(adjust) >= 0.05) {
                // A number cannot sit inside a hex string, so the string is ended first.
                if (hex)
                    content_.push_back('>');
                hex = false;
                appendNumber(content_, adjust);
                penU -= adjust * size / 1000.0;
            }
            if (!hex)
                content_.push_back('<');
            hex = true;
            font.AppendCode(content_, glyphs[i]);
            // Advances by the font's width: 600 thousandths at size 20 adds 12.
            penU += font.Width(glyphs[i]) * size / 1000.0;
        }
        close();
        if (pass)
            content_.append("EMC\n");
    }
    content_.append("ET\n");
}

}  // namespace km::pdf
