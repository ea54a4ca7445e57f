// Records of enhanced (32-bit) metafiles.

#include "platform/ImageDecoder.h"
#include "platform/MetafileCanvas.h"
#include "platform/MetafilePlayers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace km::metafile {

namespace {

// Record type numbers, as stored in the first 32-bit word of each record. playRecord dispatches on
// them, while PlayEmf itself stops at emrEof and never plays emrHeader.
enum EmfRecord : std::uint32_t {
    emrHeader = 1,
    emrPolyBezier = 2,
    emrPolygon = 3,
    emrPolyline = 4,
    emrPolyBezierTo = 5,
    emrPolylineTo = 6,
    emrPolyPolyline = 7,
    emrPolyPolygon = 8,
    emrSetWindowExtEx = 9,
    emrSetWindowOrgEx = 10,
    emrSetViewportExtEx = 11,
    emrSetViewportOrgEx = 12,
    emrEof = 14,
    emrSetPixelV = 15,
    emrSetMapMode = 17,
    emrSetBkMode = 18,
    emrSetPolyFillMode = 19,
    emrSetTextAlign = 22,
    emrSetTextColor = 24,
    emrSetBkColor = 25,
    emrMoveToEx = 27,
    emrExcludeClipRect = 29,
    emrIntersectClipRect = 30,
    emrScaleWindowExtEx = 32,
    emrSaveDC = 33,
    emrRestoreDC = 34,
    emrSetWorldTransform = 35,
    emrModifyWorldTransform = 36,
    emrSelectObject = 37,
    emrCreatePen = 38,
    emrCreateBrushIndirect = 39,
    emrDeleteObject = 40,
    emrAngleArc = 41,
    emrEllipse = 42,
    emrRectangle = 43,
    emrRoundRect = 44,
    emrArc = 45,
    emrChord = 46,
    emrPie = 47,
    emrCreatePalette = 49,
    emrLineTo = 54,
    emrArcTo = 55,
    emrBeginPath = 59,
    emrEndPath = 60,
    emrCloseFigure = 61,
    emrFillPath = 62,
    emrStrokeAndFillPath = 63,
    emrStrokePath = 64,
    emrSelectClipPath = 67,
    emrAbortPath = 68,
    emrFillRgn = 71,
    emrFrameRgn = 72,
    emrInvertRgn = 73,
    emrPaintRgn = 74,
    emrExtSelectClipRgn = 75,
    emrBitBlt = 76,
    emrStretchBlt = 77,
    emrSetDIBitsToDevice = 80,
    emrStretchDIBits = 81,
    emrExtCreateFontIndirectW = 82,
    emrExtTextOutA = 83,
    emrExtTextOutW = 84,
    emrPolyBezier16 = 85,
    emrPolygon16 = 86,
    emrPolyline16 = 87,
    emrPolyBezierTo16 = 88,
    emrPolylineTo16 = 89,
    emrPolyPolyline16 = 90,
    emrPolyPolygon16 = 91,
    emrCreateMonoBrush = 93,
    emrCreateDIBPatternBrushPt = 94,
    emrExtCreatePen = 95,
    emrPolyTextOutA = 96,
    emrPolyTextOutW = 97,
    emrAlphaBlend = 114,
    emrTransparentBlt = 116,
    emrGradientFill = 118,
};

// Bits of a text run's options word. With opaque or clipped set, the record's rectangle becomes
// the run's box. With kEtoPdy, each character carries two advance values and only the first is
// kept. Stock object indexes have the top bit set, and the remaining bits pick the stock object.
constexpr int kEtoOpaque = 2;
constexpr int kEtoClipped = 4;
constexpr int kEtoPdy = 0x2000;
constexpr std::uint32_t kStockObject = 0x80000000U;

// Reads x then y as signed 32-bit values. On a short record the cursor fails and the point comes
// back as (0,0), so callers test ok() before using it.
QPointF pointL(ByteCursor& r)
{
    const double x = r.i32();
    const double y = r.i32();
    return QPointF(x, y);
}

// The four values are left, top, right, bottom, used as corners as they stand. A right edge left
// of the left edge gives a negative width that is not normalised here.
QRectF rectL(ByteCursor& r)
{
    const double left = r.i32(), top = r.i32(), right = r.i32(), bottom = r.i32();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Points are 16-bit pairs (4 bytes) when small and 32-bit pairs (8 bytes) otherwise. For example,
// count 3 small needs 12 bytes. When the count is not positive or the bytes do not fit, the result
// is empty and the cursor does not move, so callers compare the size with the count.
QPolygonF pointsAt(ByteCursor& r, qsizetype count, bool small)
{
    QPolygonF out;
    const qsizetype size = small ? 4 : 8;
    if (count <= 0 || !r.has(size * count))
        return out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (small) {
            const double x = r.i16();
            const double y = r.i16();
            out << QPointF(x, y);
        } else {
            out << pointL(r);
        }
    }
    return out;
}

// Six 32-bit floats in the order m11, m12, m21, m22, dx, dy, which is also the order of
// QTransform's affine constructor.
QTransform xform(ByteCursor& r)
{
    const double m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(), dy = r.f32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// A bitmap a record carries at offsets from its start; with `alpha` the
// fourth byte of 32-bit pixels is their (premultiplied) opacity.
QImage recordBitmap(const ByteCursor& record, std::uint32_t offInfo, std::uint32_t infoSize, std::uint32_t offBits,
                    std::uint32_t bitsSize, bool* bottomUp = nullptr, bool alpha = false)
{
    // Without an info header there is no bitmap. Both ranges are offsets from the record's start,
    // and a range that does not lie inside the record yields a null image.
    if (infoSize == 0)
        return {};
    ByteCursor info = record.sub(offInfo, infoSize);
    ByteCursor bits = record.sub(offBits, bitsSize);
    if (!info.ok() || !bits.ok())
        return {};
    const QByteArray infoBytes = info.bytes(info.size());
    if (bottomUp) {
        ByteCursor header(infoBytes);
        // The signed 32-bit height sits at offset 8 of the info header; a positive height marks
        // rows stored bottom-up.
        header.seek(8);
        *bottomUp = header.i32() > 0;
    }
    const QByteArray bitBytes = bits.bytes(bits.size());
    return alpha ? DecodeAlphaDib(infoBytes, bitBytes) : DecodeDib(infoBytes, bitBytes);
}

// The image with the pixels of one colour made transparent.
QImage withoutColor(const QImage& image, QColor transparent)
{
    if (image.isNull())
        return image;
    // Converting to ARGB32 gives every pixel one QRgb, so a scan line can be indexed directly.
    // Alpha is masked out of the comparison, and matching pixels become 0, which is fully
    // transparent.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & RGB_MASK;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    return out;
}

// The count sits at offset 24, after the bounds, and the points follow it. The 16-bit types all
// come after emrPolyBezier16, so the comparison separates them from the 32-bit types.
void polyRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    const bool small = type >= emrPolyBezier16;
    r.seek(24);
    const qsizetype count = r.u32();
    const QPolygonF points = pointsAt(r, count, small);
    if (!r.ok() || points.size() != count)
        return;
    // Maps a 16-bit type onto its 32-bit counterpart. For example, emrPolygon16 (86) gives 86 - 85
    // + 2 = 3, which is emrPolygon.
    switch (small ? type - emrPolyBezier16 + emrPolyBezier : type) {
    case emrPolyBezier: canvas.PolyBezier(points, false); break;
    case emrPolygon: canvas.Polygon(points); break;
    case emrPolyline: canvas.Polyline(points); break;
    case emrPolyBezierTo: canvas.PolyBezier(points, true); break;
    case emrPolylineTo: canvas.PolylineTo(points); break;
    default: break;
    }
}

// The figure count is at 24, the total point count at 28, then one 32-bit count per figure, then
// all the points.
void polyPolyRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    const bool small = type == emrPolyPolyline16 || type == emrPolyPolygon16;
    r.seek(24);
    const qsizetype polygons = r.u32();
    const qsizetype total = r.u32();
    // Checks that the per-figure counts and all the declared points fit in the record before
    // anything is read.
    if (!r.ok() || !r.has(4 * polygons) || !r.has(4 * polygons + (small ? 4 : 8) * total))
        return;
    std::vector<qsizetype> counts;
    qsizetype sum = 0;
    for (qsizetype i = 0; i < polygons; ++i) {
        counts.push_back(r.u32());
        sum += counts.back();
        // A running sum above the declared total ends the record. For example, counts 3 and 4 with
        // a total of 6 return at the second count, so the points read never exceed the total that
        // was checked.
        if (sum > total)
            return;
    }
    std::vector<QPolygonF> figures;
    for (qsizetype n : counts)
        figures.push_back(pointsAt(r, n, small));
    // Only polygon types are filled; both polyline types go to PolyPolyline.
    if (type == emrPolyPolygon || type == emrPolyPolygon16)
        canvas.PolyPolygon(figures);
    else
        canvas.PolyPolyline(figures);
}

// One piece of text (an EMRTEXT) at an offset of the record; its string
// and advances lie at offsets from the record's start.
void emrText(Canvas& canvas, bool wide, ByteCursor& r, qsizetype at)
{
    // An EMRTEXT holds the reference point, character count, string offset, options, rectangle and
    // advance offset, 40 bytes in all. The string and advance offsets count from the record's
    // start, which is why r.sub is used on the whole-record cursor.
    r.seek(at);
    TextRun run;
    run.Reference = pointL(r);
    const qsizetype chars = r.u32();
    const std::uint32_t offString = r.u32();
    run.Options = static_cast<int>(r.u32());
    const QRectF box = rectL(r);
    const std::uint32_t offDx = r.u32();
    if (!r.ok())
        return;
    // Wide text takes two bytes per character. A string range that does not fit inside the record
    // drops the whole run.
    ByteCursor text = r.sub(offString, wide ? 2 * chars : chars);
    if (!text.ok())
        return;
    const QByteArray bytes = text.bytes(text.size());
    // Wide bytes are read as UTF-16 and passed to WideFontText with the current font, while narrow
    // bytes are decoded for that font.
    if (wide)
        run.Text = WideFontText(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), chars),
                                canvas.CurrentFont());
    else
        run.Text = DecodeFontText(bytes, canvas.CurrentFont());
    if ((run.Options & (kEtoOpaque | kEtoClipped)) && !box.isEmpty())
        run.Box = box;
    // Each character has perChar 32-bit advances. With kEtoPdy the second value of each pair is
    // skipped, so only the first is kept.
    const qsizetype perChar = (run.Options & kEtoPdy) ? 2 : 1;
    ByteCursor dx = r.sub(offDx, 4 * perChar * chars);
    // An advance offset of zero, or one that does not fit inside the record, leaves the run
    // without advances, but the text is still drawn.
    if (offDx != 0 && dx.ok()) {
        std::vector<double> advances;
        for (qsizetype i = 0; i < chars; ++i) {
            advances.push_back(dx.i32());
            dx.skip(4 * (perChar - 1));
        }
        // Advances are used only when they line up with the decoded text. When the text has one
        // unit per character they go in directly; when a character needs two units, the low
        // surrogate gets 0. If neither count matches, the run has no advances.
        if (run.Text.size() == chars) {
            run.Advances = std::move(advances);
        } else if (run.Text.toUcs4().size() == chars) {
            // A symbol character beyond 16 bits takes two units.
            for (qsizetype i = 0, k = 0; i < run.Text.size(); ++i)
                run.Advances.push_back(run.Text.at(i).isLowSurrogate() ? 0 : advances[static_cast<std::size_t>(k++)]);
        }
    }
    canvas.Text(run);
}

void textRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    // ExtTextOut carries one EMRTEXT at offset 36. PolyTextOut has a count at 36 and then EMRTEXTs
    // of 40 bytes each from offset 40; for example, the third one (i = 2) starts at 120. emrText
    // seeks on its own, so the loop needs no cursor bookkeeping.
    constexpr qsizetype kEmrTextSize = 40;
    if (type == emrExtTextOutA || type == emrExtTextOutW) {
        emrText(canvas, type == emrExtTextOutW, r, 36);
        return;
    }
    r.seek(36);
    const qsizetype strings = r.u32();
    if (!r.ok() || !r.has(kEmrTextSize * strings))
        return;
    for (qsizetype i = 0; i < strings; ++i)
        emrText(canvas, type == emrPolyTextOutW, r, 40 + kEmrTextSize * i);
}

// Reads height, escapement and weight, then the italic, underline, strikeout and charset bytes,
// and skips four more bytes. The face name is at most 32 UTF-16 units and ends at the first zero.
// On a short record the reads give zero, so the name simply ends.
Font logFontW(ByteCursor& r)
{
    Font f;
    f.Height = r.i32();
    r.i32();  // average width
    f.Escapement = r.i32();
    r.i32();  // orientation
    f.Weight = r.i32();
    f.Italic = r.u8() != 0;
    f.Underline = r.u8() != 0;
    f.StrikeOut = r.u8() != 0;
    f.Charset = r.u8();
    r.skip(4);
    QString face;
    for (int i = 0; i < 32; ++i) {
        const char16_t c = r.u16();
        if (c == 0)
            break;
        face += QChar(c);
    }
    f.Face = face;
    return f;
}

// The blits from a source bitmap (BitBlt, StretchBlt, AlphaBlend,
// TransparentBlt) share one layout: destination, an operation word (the
// raster operation, the blend function or the transparent colour), source
// origin and the source device's transform, the bitmap, and (all but
// BitBlt) the source size.
void blitRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    // The fields are read in record order from offset 24. The source size exists only after the
    // bitmap fields, and only for types other than BitBlt; BitBlt reuses the destination size.
    r.seek(24);
    const QPointF dest = pointL(r);
    const double cxDest = r.i32(), cyDest = r.i32();
    const std::uint32_t operation = r.u32();
    const QPointF src = pointL(r);
    const QTransform sourceTransform = xform(r);
    r.skip(4 + 4);  // background colour, colour usage
    const std::uint32_t offInfo = r.u32(), infoSize = r.u32(), offBits = r.u32(), bitsSize = r.u32();
    double cxSrc = cxDest, cySrc = cyDest;
    if (type != emrBitBlt) {
        cxSrc = r.i32();
        cySrc = r.i32();
    }
    if (!r.ok())
        return;
    const QRectF target(dest, QSizeF(cxDest, cyDest));
    // The source rectangle is in the source device's logical units.
    QRectF source(src, QSizeF(cxSrc, cySrc));
    // The source transform is applied only when it can be inverted and its determinant is finite;
    // otherwise the source rectangle keeps its raw units.
    if (sourceTransform.isInvertible() && std::isfinite(sourceTransform.determinant()))
        source = sourceTransform.mapRect(source);
    constexpr std::uint32_t kSourceAlpha = 1;
    // The top byte of AlphaBlend's blend word selects per-pixel alpha. When it equals
    // kSourceAlpha, the bitmap is decoded as premultiplied.
    const bool perPixelAlpha = type == emrAlphaBlend && ((operation >> 24) & 0xFF) == kSourceAlpha;
    const QImage image = recordBitmap(r, offInfo, infoSize, offBits, bitsSize, nullptr, perPixelAlpha);
    // For BitBlt, BlitSource derives the source rectangle from the origin, size and the decoded
    // image's size.
    if (type == emrBitBlt && !image.isNull())
        source = BlitSource(source.topLeft(), source.size(), image.size());
    if (type == emrAlphaBlend) {
        // Bits 16 to 23 hold the constant opacity. For example, 128 gives 128 / 255, about 0.50.
        canvas.BlendImage(target, image, source, ((operation >> 16) & 0xFF) / 255.0);
        return;
    }
    if (type == emrTransparentBlt) {
        // For TransparentBlt, the operation word is the colour to make transparent. Every other
        // blit passes it through as a raster operation.
        canvas.BlendImage(target, withoutColor(image, colorRef(operation)), source, 1);
        return;
    }
    canvas.StretchImage(target, image, source, operation);
}

void dibRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    // Destination, source rectangle and bitmap offsets are read in record order from 24.
    // SetDIBitsToDevice draws at the source size with a default raster operation, while
    // StretchDIBits adds its own operation and destination size.
    r.seek(24);
    const QPointF dest = pointL(r);
    const double xSrc = r.i32(), ySrc = r.i32(), cxSrc = r.i32(), cySrc = r.i32();
    const std::uint32_t offInfo = r.u32(), infoSize = r.u32(), offBits = r.u32(), bitsSize = r.u32();
    r.u32();  // colour usage
    double cxDest = cxSrc, cyDest = cySrc;
    std::uint32_t rop = 0x00CC0020;
    if (type == emrStretchDIBits) {
        rop = r.u32();
        cxDest = r.i32();
        cyDest = r.i32();
    }
    if (!r.ok())
        return;
    bool bottomUp = false;
    const QImage image = recordBitmap(r, offInfo, infoSize, offBits, bitsSize, &bottomUp);
    if (image.isNull())
        return;
    // Rows of a bottom-up bitmap count from its bottom here.
    const double top = bottomUp ? image.height() - ySrc - cySrc : ySrc;
    canvas.StretchImage(QRectF(dest, QSizeF(cxDest, cyDest)), image, QRectF(xSrc, top, cxSrc, cySrc), rop);
}

// The rectangles of region data (a header of 32 bytes, then the
// rectangles) at an offset of the record.
std::optional<std::vector<QRectF>> regionRects(const ByteCursor& r, qsizetype at, qsizetype size)
{
    // Fewer than 32 bytes cannot hold the header. The rectangle count is at offset 8 of the
    // region, the rectangles start at 32, and each takes 16 bytes.
    if (size < 32)
        return std::nullopt;
    ByteCursor region = r.sub(at, size);
    if (!region.ok())
        return std::nullopt;
    region.seek(8);
    const qsizetype count = region.u32();
    region.seek(32);
    // Every declared rectangle must fit inside the region, or the whole region is rejected.
    if (!region.ok() || !region.has(16 * count))
        return std::nullopt;
    std::vector<QRectF> rects;
    for (qsizetype i = 0; i < count; ++i)
        rects.push_back(rectL(region));
    return rects;
}

void clipRegion(Canvas& canvas, ByteCursor& r)
{
    // The region's byte size is at 8, the mode at 12, and the region data from 16.
    r.seek(8);
    const qsizetype dataSize = r.u32();
    const int mode = static_cast<int>(r.u32());
    if (!r.ok())
        return;
    // Without region data only "copy" means something: no clip.
    const auto rects = regionRects(r, 16, dataSize);
    // A region of 32 bytes or more that fails to parse drops the record. A smaller one passes an
    // empty list along with the mode.
    if (dataSize >= 32 && !rects)
        return;
    canvas.SelectClipRects(rects.value_or(std::vector<QRectF>()), mode);
}

// Indexes with the stock bit go to StockBrush, and others to the canvas's object table. Either
// lookup may give nothing, in which case regionRecord draws nothing.
std::optional<Brush> brushAt(const Canvas& canvas, std::uint32_t index)
{
    return (index & kStockObject) ? StockBrush(index & ~kStockObject) : canvas.BrushAt(index);
}

// FillRgn, FrameRgn, InvertRgn and PaintRgn: a region in logical units.
void regionRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    // The region's size is at 24. FillRgn and FrameRgn then carry a brush index, and FrameRgn also
    // a frame width and height. The region follows wherever those reads end, and PaintRgn and
    // InvertRgn start from the current brush.
    r.seek(24);
    const qsizetype dataSize = r.u32();
    std::optional<Brush> brush = canvas.CurrentBrush();
    if (type == emrFillRgn || type == emrFrameRgn)
        brush = brushAt(canvas, r.u32());
    QSizeF frame;
    if (type == emrFrameRgn) {
        const double width = r.i32();
        const double height = r.i32();
        frame = QSizeF(width, height);
    }
    const auto rects = regionRects(r, r.pos(), dataSize);
    if (!r.ok() || !rects || !brush)
        return;
    // The rectangles are merged into one path before filling, framing or inverting.
    const QPainterPath area = AreaOfRects(*rects);
    switch (type) {
    case emrFillRgn: case emrPaintRgn: canvas.FillRegion(area, *brush); break;
    case emrFrameRgn: canvas.FrameRegion(area, *brush, frame); break;
    default: canvas.InvertRegion(area); break;
    }
}

// Shaded rectangles or triangles between coloured vertices.
void gradientRecord(Canvas& canvas, ByteCursor& r)
{
    // Vertex count at 24, piece count at 28, mode at 32, then 16-byte vertices. Mode 2 pieces are
    // triangles with three indices; modes 0 and 1 are rectangles with two corner indices, and mode
    // 1 is passed to GradientRect as true.
    r.seek(24);
    const qsizetype vertices = r.u32();
    const qsizetype pieces = r.u32();
    const std::uint32_t mode = r.u32();
    constexpr qsizetype kVertexSize = 16;
    const qsizetype indices = mode == 2 ? 3 : 2;
    if (!r.ok() || mode > 2 || !r.has(kVertexSize * vertices) || !r.has(kVertexSize * vertices + 4 * indices * pieces))
        return;
    std::vector<QPointF> points;
    std::vector<QColor> colors;
    for (qsizetype i = 0; i < vertices; ++i) {
        points.push_back(pointL(r));
        // Channels are 16-bit and only the high byte is kept; for example, 0xFF00 becomes 255.
        const int red = r.u16() >> 8, green = r.u16() >> 8, blue = r.u16() >> 8;
        r.u16();  // alpha
        colors.emplace_back(red, green, blue);
    }
    // An index at or past the vertex count skips just that piece; the pieces after it are still
    // drawn.
    const auto valid = [vertices](std::uint32_t v) { return static_cast<qint64>(v) < vertices; };
    for (qsizetype i = 0; i < pieces; ++i) {
        std::uint32_t at[3] = {};
        for (qsizetype k = 0; k < indices; ++k)
            at[k] = r.u32();
        if (!std::all_of(at, at + indices, valid))
            continue;
        if (mode == 2) {
            const QColor corners[3] = {colors[at[0]], colors[at[1]], colors[at[2]]};
            canvas.GradientTriangle(QPolygonF({points[at[0]], points[at[1]], points[at[2]]}), corners);
        } else {
            canvas.GradientRect(QRectF(points[at[0]], points[at[1]]), colors[at[0]], colors[at[1]], mode == 1);
        }
    }
}

// The first switch hands whole records to helpers that seek their own offsets. The second reads
// parameters in sequence from offset 8 and acts only when every read fitted.
void playRecord(Canvas& canvas, std::uint32_t type, ByteCursor& r)
{
    // r spans the whole record; parameters start at offset 8.
    r.seek(8);
    switch (type) {
    case emrPolyBezier: case emrPolygon: case emrPolyline: case emrPolyBezierTo: case emrPolylineTo:
    case emrPolyBezier16: case emrPolygon16: case emrPolyline16: case emrPolyBezierTo16: case emrPolylineTo16:
        polyRecord(canvas, type, r);
        return;
    case emrPolyPolyline: case emrPolyPolygon: case emrPolyPolyline16: case emrPolyPolygon16:
        polyPolyRecord(canvas, type, r);
        return;
    case emrExtTextOutA: case emrExtTextOutW: case emrPolyTextOutA: case emrPolyTextOutW:
        textRecord(canvas, type, r);
        return;
    case emrBitBlt: case emrStretchBlt: case emrAlphaBlend: case emrTransparentBlt: blitRecord(canvas, type, r); return;
    case emrSetDIBitsToDevice: case emrStretchDIBits: dibRecord(canvas, type, r); return;
    case emrFillRgn: case emrFrameRgn: case emrInvertRgn: case emrPaintRgn: regionRecord(canvas, type, r); return;
    case emrGradientFill: gradientRecord(canvas, r); return;
    case emrExtSelectClipRgn: clipRegion(canvas, r); return;
    case emrSaveDC: canvas.SaveDC(); return;
    case emrBeginPath: canvas.BeginPath(); return;
    case emrEndPath: canvas.EndPath(); return;
    case emrCloseFigure: canvas.CloseFigure(); return;
    case emrFillPath: canvas.FillPath(); return;
    case emrStrokeAndFillPath: canvas.StrokeAndFillPath(); return;
    case emrStrokePath: canvas.StrokePath(); return;
    case emrAbortPath: canvas.AbortPath(); return;
    default: break;
    }
    switch (type) {
    case emrSetWindowExtEx:
    case emrSetViewportExtEx: {
        const QPointF ext = pointL(r);
        if (!r.ok()) break;
        if (type == emrSetWindowExtEx) canvas.SetWindowExt(QSizeF(ext.x(), ext.y()));
        else canvas.SetViewportExt(QSizeF(ext.x(), ext.y()));
        break;
    }
    case emrSetWindowOrgEx:
    case emrSetViewportOrgEx:
    case emrMoveToEx:
    case emrLineTo: {
        const QPointF at = pointL(r);
        if (!r.ok()) break;
        if (type == emrSetWindowOrgEx) canvas.SetWindowOrg(at);
        else if (type == emrSetViewportOrgEx) canvas.SetViewportOrg(at);
        else if (type == emrMoveToEx) canvas.MoveTo(at);
        else canvas.LineTo(at);
        break;
    }
    case emrScaleWindowExtEx: {
        const double xNum = r.i32(), xDenom = r.i32(), yNum = r.i32(), yDenom = r.i32();
        if (r.ok()) canvas.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case emrSetPixelV: {
        const QPointF at = pointL(r);
        const QColor color = colorRef(r.u32());
        if (r.ok()) canvas.SetPixel(at, color);
        break;
    }
    case emrSetMapMode: case emrSetBkMode: case emrSetPolyFillMode: case emrSetTextAlign:
    case emrSetTextColor: case emrSetBkColor: case emrRestoreDC: case emrSelectClipPath: {
        const std::uint32_t value = r.u32();
        if (!r.ok()) break;
        const int number = static_cast<int>(value);
        if (type == emrSetMapMode) canvas.SetMapMode(number);
        else if (type == emrSetBkMode) canvas.SetBkMode(number);
        else if (type == emrSetPolyFillMode) canvas.SetPolyFillMode(number);
        else if (type == emrSetTextAlign) canvas.SetTextAlign(number);
        else if (type == emrSetTextColor) canvas.SetTextColor(colorRef(value));
        else if (type == emrSetBkColor) canvas.SetBkColor(colorRef(value));
        else if (type == emrRestoreDC) canvas.RestoreDC(number);
        else canvas.SelectClipPath(number);
        break;
    }
    case emrExcludeClipRect:
    case emrIntersectClipRect:
    case emrEllipse:
    case emrRectangle: {
        const QRectF box = rectL(r);
        if (!r.ok()) break;
        if (type == emrExcludeClipRect) canvas.ExcludeClip(box);
        else if (type == emrIntersectClipRect) canvas.IntersectClip(box);
        else if (type == emrEllipse) canvas.Ellipse(box);
        else canvas.Rectangle(box);
        break;
    }
    case emrRoundRect: {
        const QRectF box = rectL(r);
        const QPointF corner = pointL(r);
        if (r.ok()) canvas.RoundRect(box, QSizeF(corner.x(), corner.y()));
        break;
    }
    case emrArc: case emrChord: case emrPie: case emrArcTo: {
        const QRectF box = rectL(r);
        const QPointF start = pointL(r);
        const QPointF end = pointL(r);
        if (!r.ok()) break;
        if (type == emrArcTo) canvas.ArcTo(box, start, end);
        else canvas.Arc(box, start, end, type == emrArc ? 0 : type == emrPie ? 1 : 2);
        break;
    }
    case emrAngleArc: {
        const QPointF centre = pointL(r);
        const double radius = r.u32();
        const double start = r.f32();
        const double sweep = r.f32();
        if (r.ok()) canvas.AngleArc(centre, radius, start, sweep);
        break;
    }
    case emrSetWorldTransform: {
        const QTransform t = xform(r);
        if (r.ok()) canvas.SetWorldTransform(t);
        break;
    }
    case emrModifyWorldTransform: {
        const QTransform t = xform(r);
        const int mode = static_cast<int>(r.u32());
        if (r.ok()) canvas.ModifyWorldTransform(t, mode);
        break;
    }
    case emrSelectObject:
    case emrDeleteObject: {
        const std::uint32_t index = r.u32();
        if (!r.ok()) break;
        if (type == emrDeleteObject) canvas.Delete(index);
        else if (index & kStockObject) canvas.SelectStock(index & ~kStockObject);
        else canvas.Select(index);
        break;
    }
    case emrCreatePen: {
        const std::uint32_t index = r.u32();
        Pen pen;
        pen.Style = static_cast<int>(r.u32());
        pen.Width = r.i32();
        // The second width value is read and dropped.
        r.i32();
        pen.Color = colorRef(r.u32());
        if (r.ok()) canvas.CreateAt(index, pen);
        break;
    }
    case emrExtCreatePen: {
        const std::uint32_t index = r.u32();
        r.skip(16);  // the pattern bitmap is not used
        Pen pen;
        pen.Style = static_cast<int>(r.u32());
        const std::uint32_t width = r.u32();
        const std::uint32_t brushStyle = r.u32();
        pen.Color = colorRef(r.u32());
        constexpr int kGeometric = 0x10000;
        // The width is kept only when the geometric bit is set, and is 0 otherwise.
        pen.Width = (pen.Style & kGeometric) ? width : 0;
        if (brushStyle == 1)
            pen.Style = 5;
        if (r.ok()) canvas.CreateAt(index, pen);
        break;
    }
    case emrCreateBrushIndirect: {
        const std::uint32_t index = r.u32();
        Brush brush;
        brush.Style = static_cast<int>(r.u32());
        brush.Color = colorRef(r.u32());
        brush.Hatch = static_cast<int>(r.u32());
        if (r.ok()) canvas.CreateAt(index, brush);
        break;
    }
    case emrCreateMonoBrush:
    case emrCreateDIBPatternBrushPt: {
        const std::uint32_t index = r.u32();
        r.u32();  // colour usage
        const std::uint32_t offInfo = r.u32(), infoSize = r.u32(), offBits = r.u32(), bitsSize = r.u32();
        if (!r.ok()) break;
        Brush brush;
        brush.Style = 3;
        // The pattern bitmap's offsets count from the record's start; a bitmap that does not fit
        // leaves the pattern null, and the brush is still stored.
        brush.Pattern = recordBitmap(r, offInfo, infoSize, offBits, bitsSize);
        canvas.CreateAt(index, brush);
        break;
    }
    case emrExtCreateFontIndirectW: {
        const std::uint32_t index = r.u32();
        const Font font = logFontW(r);
        if (r.ok()) canvas.CreateAt(index, font);
        break;
    }
    case emrCreatePalette: {
        const std::uint32_t index = r.u32();
        // A palette only occupies its index with an empty value; its colours are not read.
        if (r.ok()) canvas.CreateAt(index, std::monostate{});
        break;
    }
    default: break;  // records we do not play
    }
}

}  // namespace

void PlayEmf(Canvas& canvas, ByteCursor records)
{
    // Each record starts with a type and a byte size. Playing stops when fewer than 8 bytes
    // remain, or at a size under 8, a size that is not a multiple of 4, a size running past the
    // data, or emrEof.
    while (records.remaining() >= 8) {
        const qsizetype start = records.pos();
        const std::uint32_t type = records.u32();
        const std::uint32_t size = records.u32();
        if (size < 8 || size % 4 != 0 || static_cast<qint64>(size) > records.size() - start || type == emrEof)
            break;
        if (type != emrHeader) {
            // Each record is played on its own sub-cursor. A record that reads badly therefore
            // cannot move the outer cursor, which always advances by the declared size.
            ByteCursor record = records.sub(start, static_cast<qsizetype>(size));
            playRecord(canvas, type, record);
        }
        records.seek(start + static_cast<qsizetype>(size));
    }
}

}  // namespace km::metafile
