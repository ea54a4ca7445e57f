// Records of old-style (16-bit) metafiles.

#include "platform/ImageDecoder.h"
#include "platform/MetafileCanvas.h"
#include "platform/MetafilePlayers.h"

#include <cstring>
#include <optional>
#include <vector>

namespace km::metafile {

namespace {

// Function numbers as the records store them after the 32-bit size. bitmapRecord relies on each
// bitmap function's high byte giving the parameter word count of a record that carries no bitmap.
enum WmfFunction : std::uint16_t {
    wmfEof = 0x0000,
    wmfSaveDC = 0x001E,
    wmfCreatePalette = 0x00F7,
    wmfSetBkMode = 0x0102,
    wmfInvertRegion = 0x012A,
    wmfPaintRegion = 0x012B,
    wmfSelectClipRegion = 0x012C,
    wmfSetMapMode = 0x0103,
    wmfSetPolyFillMode = 0x0106,
    wmfRestoreDC = 0x0127,
    wmfSelectObject = 0x012D,
    wmfSetTextAlign = 0x012E,
    wmfDibCreatePatternBrush = 0x0142,
    wmfDeleteObject = 0x01F0,
    wmfCreatePatternBrush = 0x01F9,
    wmfSetBkColor = 0x0201,
    wmfSetTextColor = 0x0209,
    wmfSetWindowOrg = 0x020B,
    wmfSetWindowExt = 0x020C,
    wmfOffsetViewportOrg = 0x0211,
    wmfOffsetClipRgn = 0x0220,
    wmfFillRegion = 0x0228,
    wmfOffsetWindowOrg = 0x020F,
    wmfCreatePenIndirect = 0x02FA,
    wmfCreateFontIndirect = 0x02FB,
    wmfCreateBrushIndirect = 0x02FC,
    wmfPolygon = 0x0324,
    wmfPolyline = 0x0325,
    wmfScaleWindowExt = 0x0410,
    wmfFrameRegion = 0x0429,
    wmfExcludeClipRect = 0x0415,
    wmfIntersectClipRect = 0x0416,
    wmfEllipse = 0x0418,
    wmfRectangle = 0x041B,
    wmfSetPixel = 0x041F,
    wmfLineTo = 0x0213,
    wmfMoveTo = 0x0214,
    wmfTextOut = 0x0521,
    wmfPolyPolygon = 0x0538,
    wmfRoundRect = 0x061C,
    wmfPatBlt = 0x061D,
    wmfCreateRegion = 0x06FF,
    wmfArc = 0x0817,
    wmfPie = 0x081A,
    wmfChord = 0x0830,
    wmfBitBlt = 0x0922,
    wmfDibBitBlt = 0x0940,
    wmfExtTextOut = 0x0A32,
    wmfStretchBlt = 0x0B23,
    wmfDibStretchBlt = 0x0B41,
    wmfSetDibToDev = 0x0D33,
    wmfStretchDib = 0x0F43,
};

// ExtTextOut option bits. When either is set, the record carries a rectangle of four 16-bit values
// between the options and the text.
constexpr int kEtoOpaque = 2;
constexpr int kEtoClipped = 4;

// Reads (y, x) as the records store their points.
QPointF pointYX(ByteCursor& p)
{
    // The y coordinate precedes x in the record, so these two reads must stay in this order.
    const double y = p.i16();
    const double x = p.i16();
    return QPointF(x, y);
}

// Reads bottom, right, top, left.
QRectF boxBRTL(ByteCursor& p)
{
    // A QRectF built from two corners is not normalised, so a box stored with right below left
    // keeps a negative width.
    const double bottom = p.i16();
    const double right = p.i16();
    const double top = p.i16();
    const double left = p.i16();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Reads count (x, y) pairs, the reverse of pointYX's order. When count is not positive, or fewer
// than 4 bytes per point remain, it returns an empty polygon without consuming anything, so
// callers detect a short record by comparing the size with count.
QPolygonF points(ByteCursor& p, qsizetype count)
{
    QPolygonF out;
    if (count <= 0 || !p.has(4 * count))
        return out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double x = p.i16();
        const double y = p.i16();
        out << QPointF(x, y);
    }
    return out;
}

// Keeps height, escapement, weight, the three style flags and the charset, and skips the other
// fields by size. The charset is read before the face so the name can be decoded with it.
Font readFont(ByteCursor& p)
{
    Font f;
    f.Height = p.i16();
    p.i16();  // average width
    f.Escapement = p.i16();
    p.i16();  // orientation
    f.Weight = p.i16();
    f.Italic = p.u8() != 0;
    f.Underline = p.u8() != 0;
    f.StrikeOut = p.u8() != 0;
    f.Charset = p.u8();
    p.skip(4);  // precisions, quality, pitch and family
    // The face takes at most 32 bytes, or fewer when the record ends sooner, and is then cut at
    // its first NUL.
    QByteArray face = p.bytes(std::min<qsizetype>(32, p.remaining()));
    const qsizetype end = face.indexOf('\0');
    if (end >= 0)
        face.truncate(end);
    f.Face = DecodeText(face, f.Charset);
    return f;
}

// A device-dependent bitmap as the old bitmap records carry it: its
// header (type, width, height, bytes per row, planes, bits per pixel) and
// its rows from the top. Monochrome bits show the text colour for 0 and
// the background colour for 1; other depths without a palette are
// true-colour rows (24 or 32 bits).
QImage bitmap16(ByteCursor p, QColor zero, QColor one)
{
    p.u16();  // type
    const int width = p.i16();
    const int height = p.i16();
    const int rowBytes = p.i16();
    const int planes = p.u8();
    const int bitsPixel = p.u8();
    // Every row must hold at least width times depth bits rounded up to bytes; for example, width
    // 10 at 1 bit needs (10+7)/8 = 2 bytes. The pixel cap and the has() check put all rows inside
    // the cursor before the raw pointer below reads them.
    if (!p.ok() || width <= 0 || height <= 0 || planes != 1 || rowBytes < (width * bitsPixel + 7) / 8 ||
        static_cast<qint64>(width) * height > kMaxImagePixels || !p.has(static_cast<qsizetype>(rowBytes) * height))
        return {};
    const auto* bits = reinterpret_cast<const uchar*>(p.data() + p.pos());
    if (bitsPixel == 1) {
        QImage image(width, height, QImage::Format_Mono);
        // Index 0 maps to the first colour and index 1 to the second; bitmapRecord passes the text
        // colour, then the background colour.
        image.setColorTable({zero.rgb(), one.rgb()});
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), bits + static_cast<qsizetype>(y) * rowBytes, (width + 7) / 8);
        return image;
    }
    if (bitsPixel != 24 && bitsPixel != 32)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const int step = bitsPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uchar* row = bits + static_cast<qsizetype>(y) * rowBytes;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
    }
    return image;
}

// Whether a packed bitmap's rows run from the bottom (a positive height).
bool bottomUpDib(const QByteArray& dib)
{
    // A 12-byte header counts as bottom-up without its height being read. Otherwise the 32-bit
    // height after the 32-bit width is read, and zero or positive means bottom-up.
    ByteCursor header(dib);
    const std::uint32_t size = header.u32();
    if (size == 12) {
        header.skip(2);
        return true;
    }
    header.skip(4);
    return header.i32() >= 0;
}

// The bitmap records: with a bitmap they carry it after their parameters
// (a packed DIB, or a device-dependent bitmap in the oldest ones); without
// one (a pattern fill) an extra reserved word.
void bitmapRecord(Canvas& canvas, std::uint16_t function, ByteCursor& p, qsizetype recordWords)
{
    // For example, DibStretchBlt (0x0B41) has high byte 11, so a 14-word record (11 parameter
    // words plus 3 header words) is a pattern fill.
    const bool withoutBitmap = recordWords == (function >> 8) + 3;
    // The BitBlt forms store no source size; the destination size is reused for it below.
    const bool stretch = function != wmfDibBitBlt && function != wmfBitBlt;
    const std::uint32_t rop = p.u32();
    double srcW = 0, srcH = 0, srcX = 0, srcY = 0;
    if (function == wmfStretchDib)
        p.u16();  // colour usage
    if (stretch) {
        srcH = p.i16();
        srcW = p.i16();
    }
    srcY = p.i16();
    srcX = p.i16();
    // The reserved word of a record without a bitmap sits between the source origin and the
    // destination size.
    if (withoutBitmap)
        p.i16();
    const double destH = p.i16();
    const double destW = p.i16();
    const QPointF dest = pointYX(p);
    if (!stretch) {
        srcW = destW;
        srcH = destH;
    }
    if (!p.ok())
        return;
    const QRectF target(dest, QSizeF(destW, destH));
    if (withoutBitmap) {
        // A pattern fill passes a null image and an empty source, leaving only the raster
        // operation and the target.
        canvas.StretchImage(target, QImage(), QRectF(), rop);
        return;
    }
    const bool deviceBitmap = function == wmfBitBlt || function == wmfStretchBlt;
    // Only the DIB forms take the remaining bytes as a packed DIB. The oldest forms decode a
    // device-dependent bitmap from a sub-cursor, showing 0 bits in the text colour and 1 bits in
    // the background colour.
    const QByteArray dib = deviceBitmap ? QByteArray() : p.bytes(p.remaining());
    const QImage image = deviceBitmap ? bitmap16(p.sub(p.pos(), p.remaining()), canvas.TextColor(), canvas.BkColor())
                                      : DecodePackedDib(dib);
    // A bitmap that fails to decode draws nothing, not even the raster operation.
    if (image.isNull())
        return;
    if (!stretch) {
        canvas.StretchImage(target, image, BlitSource(QPointF(srcX, srcY), QSizeF(srcW, srcH), image.size()), rop);
        return;
    }
    // StretchDIBits counts the rows of a bottom-up bitmap from its bottom.
    if (function == wmfStretchDib && bottomUpDib(dib))
        srcY = image.height() - srcY - srcH;
    canvas.StretchImage(target, image, QRectF(srcX, srcY, srcW, srcH), rop);
}

// SetDIBitsToDevice: a bitmap copied unscaled, rows of a bottom-up bitmap
// counted from its bottom.
void dibToDevice(Canvas& canvas, ByteCursor& p)
{
    // The scan count and first scan are skipped, so the whole decoded bitmap is used as the
    // source.
    p.u16();  // colour usage
    p.u16();  // scan count
    p.u16();  // first scan
    double srcY = p.i16();
    const double srcX = p.i16();
    const double height = p.i16();
    const double width = p.i16();
    const QPointF dest = pointYX(p);
    if (!p.ok())
        return;
    const QByteArray dib = p.bytes(p.remaining());
    const QImage image = DecodePackedDib(dib);
    if (image.isNull())
        return;
    // For example, a 50-row bottom-up bitmap with srcY 5 and height 20 reads from row 50 - 5 - 20
    // = 25.
    if (bottomUpDib(dib))
        srcY = image.height() - srcY - height;
    // The copy always uses this fixed raster operation, because the record's own is not read.
    constexpr std::uint32_t kSrcCopy = 0x00CC0020;
    canvas.StretchImage(QRectF(dest, QSizeF(width, height)), image, QRectF(srcX, srcY, width, height), kSrcCopy);
}

// A region object: its bounding box and, scan by scan, the spans it covers.
Region region(ByteCursor& p)
{
    // Skips 10 bytes of header before the scan count.
    p.skip(2 + 2 + 4 + 2);  // next in chain, object type, object count, size
    const qsizetype scans = p.u16();
    p.u16();  // longest scan
    const double left = p.i16(), top = p.i16(), right = p.i16(), bottom = p.i16();
    if (!p.ok())
        return {};
    std::vector<QRectF> rects;
    // The loop ends early if any read fails, keeping whatever spans were already collected.
    for (qsizetype i = 0; i < scans && p.ok(); ++i) {
        const qsizetype count = p.u16();
        const double scanTop = p.i16();
        const double scanBottom = p.i16();
        // count is the number of 16-bit coordinates in the scan; the check needs those plus the
        // trailing repeat of the count.
        if (!p.has(2 * count + 2))
            break;
        // Coordinates pair into spans; for example, count 4 gives two rectangles spanning scanTop
        // to scanBottom.
        for (qsizetype k = 0; k + 1 < count; k += 2) {
            const double spanLeft = p.i16();
            const double spanRight = p.i16();
            rects.emplace_back(QPointF(spanLeft, scanTop), QPointF(spanRight, scanBottom));
        }
        // For example, count 5 reads two spans and then skips 2 + 2 bytes.
        p.skip(2 * (count % 2) + 2);  // an odd coordinate, the count again
    }
    if (rects.empty())
        rects.emplace_back(QPointF(left, top), QPointF(right, bottom));
    return Region{AreaOfRects(rects)};
}

void regionRecord(Canvas& canvas, std::uint16_t function, ByteCursor& p)
{
    // The index is looked up before p.ok() is checked, so each branch below must check p.ok()
    // before acting.
    const std::size_t index = p.u16();
    const Region* area = canvas.RegionAt(index);
    if (function == wmfSelectClipRegion) {
        // Selecting no region removes the clip.
        if (!p.ok()) return;
        if (area) canvas.SelectClipRegion(area->Area, 5);
        else canvas.ResetClip();
        return;
    }
    if (!area)
        return;
    if (function == wmfPaintRegion || function == wmfInvertRegion) {
        if (!p.ok()) return;
        if (function == wmfPaintRegion) canvas.FillRegion(area->Area, canvas.CurrentBrush());
        else canvas.InvertRegion(area->Area);
        return;
    }
    // FillRegion and FrameRegion both carry a brush index after the region index; a missing brush
    // object draws nothing.
    const std::optional<Brush> brush = canvas.BrushAt(p.u16());
    if (function == wmfFillRegion) {
        if (p.ok() && brush) canvas.FillRegion(area->Area, *brush);
        return;
    }
    // Frame records store the frame height before its width.
    const double height = p.i16();
    const double width = p.i16();
    if (p.ok() && brush)
        canvas.FrameRegion(area->Area, *brush, QSizeF(width, height));
}

void textOut(Canvas& canvas, ByteCursor& p)
{
    // The text is padded to an even byte count, and the (y, x) position follows it.
    const qsizetype length = p.u16();
    const QByteArray text = p.bytes(length);
    p.skip(length % 2);
    const QPointF at = pointYX(p);
    if (!p.ok())
        return;
    TextRun run;
    run.Reference = at;
    // Decoding uses the selected font, so a font selected earlier in the stream changes how these
    // bytes become text.
    run.Text = DecodeFontText(text, canvas.CurrentFont());
    canvas.Text(run);
}

// Advances are per byte; the text's 16-bit units take them in turn: a
// character of two bytes takes both, the second half of a character
// beyond 16 bits none.
std::vector<double> advancesPerUnit(const QString& text, const std::vector<double>& perByte, qsizetype length)
{
    // Matching sizes mean one unit per byte, and the widths pass through unchanged. Otherwise, for
    // example, "a" followed by a two-byte character from 3 bytes yields units 'a', which takes
    // byte 0, and the character, which takes bytes 1 and 2.
    if (text.size() == length)
        return perByte;
    // A symbol font gives one character per byte, some beyond 16 bits.
    const bool onePerByte = text.toUcs4().size() == length;
    std::vector<double> out;
    qsizetype byte = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The high surrogate already took the byte, so the low surrogate adds no advance.
        if (c.isLowSurrogate() && onePerByte) {
            out.push_back(0);
            continue;
        }
        // Outside the one-per-byte case, a non-ASCII unit is assumed to come from two bytes.
        const qsizetype width = onePerByte || c.unicode() < 0x80 ? 1 : 2;
        double sum = 0;
        // The byte < length bound stops a run of two-byte guesses from reading past the per-byte
        // list.
        for (qsizetype k = 0; k < width && byte < length; ++k)
            sum += perByte[static_cast<std::size_t>(byte++)];
        out.push_back(sum);
    }
    return out;
}

void extTextOut(Canvas& canvas, ByteCursor& p)
{
    TextRun run;
    // The reference point comes first here, unlike TextOut, where the point follows the text.
    run.Reference = pointYX(p);
    const qsizetype length = p.u16();
    run.Options = p.u16();
    if (run.Options & (kEtoOpaque | kEtoClipped)) {
        const double left = p.i16(), top = p.i16(), right = p.i16(), bottom = p.i16();
        run.Box = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    const QByteArray text = p.bytes(length);
    p.skip(length % 2);
    if (!p.ok())
        return;
    // The advance list is optional. It is read only when a full 16-bit value per byte remains;
    // otherwise the run has none.
    if (p.has(2 * length)) {
        for (qsizetype i = 0; i < length; ++i)
            run.Advances.push_back(p.i16());
    }
    run.Text = DecodeFontText(text, canvas.CurrentFont());
    if (!run.Advances.empty())
        run.Advances = advancesPerUnit(run.Text, run.Advances, length);
    canvas.Text(run);
}

void playRecord(Canvas& canvas, std::uint16_t function, ByteCursor& p, qsizetype recordWords)
{
    // Each record reads its parameters first and acts only when they were
    // all there.
    switch (function) {
    // This first switch sends records with their own helpers off and returns. The second switch
    // reads the rest inline.
    case wmfSaveDC: canvas.SaveDC(); return;
    case wmfBitBlt:
    case wmfStretchBlt:
    case wmfDibBitBlt:
    case wmfDibStretchBlt:
    case wmfStretchDib: bitmapRecord(canvas, function, p, recordWords); return;
    case wmfSetDibToDev: dibToDevice(canvas, p); return;
    case wmfFillRegion:
    case wmfFrameRegion:
    case wmfPaintRegion:
    case wmfInvertRegion:
    case wmfSelectClipRegion: regionRecord(canvas, function, p); return;
    case wmfTextOut: textOut(canvas, p); return;
    case wmfExtTextOut: extTextOut(canvas, p); return;
    default: break;
    }
    switch (function) {
    case wmfRestoreDC: {
        const int which = p.i16();
        if (p.ok()) canvas.RestoreDC(which);
        break;
    }
    case wmfSetBkMode:
    case wmfSetPolyFillMode:
    case wmfSetTextAlign: {
        const int value = p.u16();
        if (!p.ok()) break;
        if (function == wmfSetBkMode) canvas.SetBkMode(value);
        else if (function == wmfSetPolyFillMode) canvas.SetPolyFillMode(value);
        else canvas.SetTextAlign(value);
        break;
    }
    case wmfSetBkColor:
    case wmfSetTextColor: {
        const QColor color = colorRef(p.u32());
        if (!p.ok()) break;
        if (function == wmfSetBkColor) canvas.SetBkColor(color);
        else canvas.SetTextColor(color);
        break;
    }
    case wmfSetWindowOrg:
    case wmfOffsetWindowOrg:
    case wmfOffsetViewportOrg:
    case wmfOffsetClipRgn:
    case wmfSetWindowExt:
    case wmfMoveTo:
    case wmfLineTo: {
        const QPointF at = pointYX(p);
        if (!p.ok()) break;
        if (function == wmfSetWindowOrg) canvas.SetWindowOrg(at);
        else if (function == wmfOffsetViewportOrg) canvas.OffsetViewportOrg(at);
        else if (function == wmfOffsetClipRgn) canvas.OffsetClip(at);
        else if (function == wmfOffsetWindowOrg) canvas.OffsetWindowOrg(at);
        else if (function == wmfSetWindowExt) canvas.SetWindowExt(QSizeF(at.x(), at.y()));
        else if (function == wmfMoveTo) canvas.MoveTo(at);
        else canvas.LineTo(at);
        break;
    }
    case wmfScaleWindowExt: {
        // Read order is y denominator, y numerator, x denominator, x numerator.
        const double yDenom = p.i16(), yNum = p.i16(), xDenom = p.i16(), xNum = p.i16();
        if (p.ok()) canvas.ScaleWindowExt(xNum, xDenom, yNum, yDenom);
        break;
    }
    case wmfSetMapMode:
        // The metafile's window is always mapped onto its box.
        break;
    case wmfCreatePenIndirect: {
        Pen pen;
        pen.Style = p.u16();
        pen.Width = p.i16();
        p.i16();
        pen.Color = colorRef(p.u32());
        // A short record still creates an empty Object instead of nothing, so each create record
        // makes exactly one creation call.
        canvas.CreateInFreeSlot(p.ok() ? Object(pen) : Object());
        break;
    }
    case wmfCreateBrushIndirect: {
        Brush brush;
        brush.Style = p.u16();
        brush.Color = colorRef(p.u32());
        brush.Hatch = p.u16();
        canvas.CreateInFreeSlot(p.ok() ? Object(brush) : Object());
        break;
    }
    case wmfDibCreatePatternBrush: {
        Brush brush;
        brush.Style = 3;
        p.u16();
        p.u16();
        brush.Pattern = DecodePackedDib(p.bytes(p.remaining()));
        // The brush is created even when the record was short; the pattern is whatever the
        // remaining bytes decode to.
        canvas.CreateInFreeSlot(brush);
        break;
    }
    case wmfCreateFontIndirect: {
        const Font font = readFont(p);
        canvas.CreateInFreeSlot(p.ok() ? Object(font) : Object());
        break;
    }
    case wmfCreatePalette:
    // These take a slot with an empty placeholder, keeping one creation per create record.
    case wmfCreatePatternBrush: canvas.CreateInFreeSlot(std::monostate{}); break;
    // Regions are created even when the record fails, since region() then returns an empty Region.
    case wmfCreateRegion: canvas.CreateInFreeSlot(region(p)); break;
    case wmfPatBlt: {
        const std::uint32_t rop = p.u32();
        // The size is stored height first, followed by the (y, x) corner.
        const double h = p.i16();
        const double w = p.i16();
        const QPointF at = pointYX(p);
        if (p.ok()) canvas.StretchImage(QRectF(at, QSizeF(w, h)), QImage(), QRectF(), rop);
        break;
    }
    case wmfSelectObject:
    case wmfDeleteObject: {
        const std::size_t index = p.u16();
        if (!p.ok()) break;
        if (function == wmfSelectObject) canvas.Select(index);
        else canvas.Delete(index);
        break;
    }
    case wmfRectangle:
    case wmfEllipse:
    case wmfIntersectClipRect:
    case wmfExcludeClipRect: {
        const QRectF box = boxBRTL(p);
        if (!p.ok()) break;
        if (function == wmfRectangle) canvas.Rectangle(box);
        else if (function == wmfEllipse) canvas.Ellipse(box);
        else if (function == wmfIntersectClipRect) canvas.IntersectClip(box);
        else canvas.ExcludeClip(box);
        break;
    }
    case wmfRoundRect: {
        // The corner ellipse size, height then width, precedes the box.
        const double h = p.i16();
        const double w = p.i16();
        const QRectF box = boxBRTL(p);
        if (p.ok()) canvas.RoundRect(box, QSizeF(w, h));
        break;
    }
    case wmfArc:
    case wmfPie:
    case wmfChord: {
        // The end point is stored before the start point.
        const QPointF end = pointYX(p);
        const QPointF start = pointYX(p);
        const QRectF box = boxBRTL(p);
        // Arc passes 0, Pie passes 1 and Chord passes 2.
        if (p.ok()) canvas.Arc(box, start, end, function == wmfArc ? 0 : function == wmfPie ? 1 : 2);
        break;
    }
    case wmfSetPixel: {
        const QColor color = colorRef(p.u32());
        const QPointF at = pointYX(p);
        if (p.ok()) canvas.SetPixel(at, color);
        break;
    }
    case wmfPolygon:
    case wmfPolyline: {
        const qsizetype count = p.i16();
        const QPolygonF poly = points(p, count);
        // A negative count fails the size check; a zero count passes with an empty polygon.
        if (!p.ok() || poly.size() != count) break;
        if (function == wmfPolygon) canvas.Polygon(poly);
        else canvas.Polyline(poly);
        break;
    }
    case wmfPolyPolygon: {
        const qsizetype count = p.u16();
        // The per-polygon point counts must all be present before any are read.
        if (!p.has(2 * count))
            break;
        std::vector<qsizetype> counts;
        for (qsizetype i = 0; i < count; ++i)
            counts.push_back(p.u16());
        std::vector<QPolygonF> polygons;
        for (qsizetype n : counts) {
            if (!p.has(4 * n))
                return;
            polygons.push_back(points(p, n));
        }
        canvas.PolyPolygon(polygons);
        break;
    }
    default: break;  // records we do not play
    }
}

}  // namespace

void PlayWmf(Canvas& canvas, ByteCursor records)
{
    // Each record is a 32-bit size in 16-bit words, a 16-bit function and its parameters, so at
    // least 6 bytes are needed to read the header.
    while (records.remaining() >= 6) {
        const qsizetype start = records.pos();
        const std::uint32_t words = records.u32();
        const std::uint16_t function = records.u16();
        // Widening before doubling keeps a huge word count from overflowing. Playback stops on a
        // size under the 3 header words, on a record running past the data, or on the end record.
        const qint64 bytes = 2 * static_cast<qint64>(words);
        if (words < 3 || bytes > records.size() - start || function == wmfEof)
            break;
        // Each record gets its own sub-cursor, so a helper that reads too far fails there instead
        // of reading into the next record. The seek then follows the declared size, whatever the
        // helper consumed; for example, 5 words give 10 bytes, 4 of them parameters.
        ByteCursor parameters = records.sub(start + 6, static_cast<qsizetype>(bytes) - 6);
        playRecord(canvas, function, parameters, static_cast<qsizetype>(words));
        records.seek(start + static_cast<qsizetype>(bytes));
    }
}

}  // namespace km::metafile
