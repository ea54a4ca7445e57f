// Scaling onto a canvas, background, frame and clip region of a view.
// Drawing follows the conventions the stored geometry was made with:
// rectangles exclude their right and bottom edges, and a thin line
// excludes its end point.

#include "model/EngineState.h"
#include "model/View.h"

#include "platform/Rounding.h"

#include <QPainter>

using km::roundToInt;

namespace {

// psDouble and unknown values both map to a solid line; PaintFrameLine draws the double form
// itself.
Qt::PenStyle qtPenStyle(std::uint16_t style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// A move-to/line-to pair: thin lines stop one pixel before the end point.
void lineTo(QPainter& p, int x1, int y1, int x2, int y2)
{
    if (p.pen().width() <= 1) {
        // For thin pens the end steps back one unit toward the start on each axis: (0,0) to (4,0)
        // draws to (3,0), and (0,0) to (3,3) to (2,2). A zero-length line draws nothing.
        const int dx = (x2 > x1) - (x2 < x1);
        const int dy = (y2 > y1) - (y2 < y1);
        if (dx == 0 && dy == 0)
            return;
        p.drawLine(x1, y1, x2 - dx, y2 - dy);
    } else {
        p.drawLine(x1, y1, x2, y2);
    }
}

void fillRect(QPainter& p, const TkmRect& r, const QColor& color)
{
    // Empty or inverted rectangles are skipped.
    if (r.Right > r.Left && r.Bottom > r.Top)
        p.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), color);
}

}  // namespace

// Scales the unscaled outer edge as a whole: SavedLeft 10, SavedWidth 20, ZoomX 1.5 and ShiftX 5
// give 45 + 5 = 50, which rounding can set apart from scaled Left plus scaled Width.
int TkmView::ScaledRight() const { return roundToInt((SavedLeft + SavedWidth) * ZoomX + ShiftX); }

int TkmView::ScaledBottom() const { return roundToInt((SavedTop + SavedHeight) * ZoomY + ShiftY); }

void TkmView::ScaleToCanvas()
{
    // Must be paired with RestoreUnscaled; a second call without it would save values that are
    // already scaled.
    SavedLeft = Left;
    SavedTop = Top;
    SavedWidth = Width;
    SavedHeight = Height;
    SavedFrameWidth = FrameWidth;
    SavedGapX = GapX;
    SavedGapY = GapY;
    // The designer always draws at zoom 1 with no shift, whatever the view held before.
    if (Engine().RunMode == rmDesign) {
        ZoomX = ZoomY = 1;
        ShiftX = ShiftY = 0;
    }
    const double fw = SavedFrameWidth;
    Left = roundToInt(Left * ZoomX) + ShiftX;
    Top = roundToInt(Top * ZoomY) + ShiftY;
    Width = roundToInt(ZoomX * Width);
    Height = roundToInt(ZoomY * Height);
    FrameWidth = static_cast<float>(ZoomX * fw);
    const int hx = roundToInt(ZoomX * fw / 2);
    const int hy = roundToInt(ZoomY * fw / 2);
    // hx and hy are half the scaled frame width; GapX adds all of hx, but GapY adds only half of
    // hy, by integer division.
    GapX = hx + roundToInt(ZoomX * SavedGapX);
    GapY = roundToInt(ZoomY * SavedGapY) + hy / 2;
    DrawBox.Left = Left + ((FrameTyp & fbLeft) ? roundToInt((ZoomX * fw - 1) / 2) : 0);
    DrawBox.Top = Top + ((FrameTyp & fbTop) ? roundToInt((ZoomY * fw - 1) / 2) : 0);
    // Right steps in by half the frame width on a framed side and then one past the outer edge,
    // since DrawBox excludes it: Left 10, Width 20, zoom 1 and a right frame of width 4 give 30 -
    // 2 + 1 = 29.
    DrawBox.Right = roundToInt(ZoomX * (SavedLeft + SavedWidth) + ShiftX) - ((FrameTyp & fbRight) ? hx : 0) + 1;
    DrawBox.Bottom = roundToInt(ZoomY * (SavedTop + SavedHeight) + ShiftY) - ((FrameTyp & fbBottom) ? hy : 0) + 1;
}

void TkmView::RestoreUnscaled()
{
    Left = SavedLeft;
    Top = SavedTop;
    Width = SavedWidth;
    Height = SavedHeight;
    FrameWidth = SavedFrameWidth;
    GapX = SavedGapX;
    GapY = SavedGapY;
}

void TkmView::PaintBackground()
{
    if (Engine().SuppressDrawing || !TargetCanvas)
        return;
    QPainter& p = *TargetCanvas;
    p.setBackgroundMode(Qt::OpaqueMode);
    // In the designer DrawBox is always filled, white when there is no fill colour; elsewhere only
    // a set fill colour is drawn, over the whole scaled box.
    const bool filled = FillColor != km::kNoColor;
    const QColor color = filled ? km::toQColor(FillColor) : QColor(Qt::white);
    p.setBrush(color);
    if (Engine().RunMode == rmDesign) {
        fillRect(p, DrawBox, color);
    } else if (filled) {
        fillRect(p, TkmRect{Left, Top, ScaledRight(), ScaledBottom()}, color);
    }
}

void TkmView::PaintFrame()
{
    if (Engine().SuppressDrawing || !TargetCanvas)
        return;
    const bool design = Engine().RunMode == rmDesign;
    // Outside the designer a view with no frame sides draws nothing.
    if (!design && (FrameTyp & 0xF) == 0)
        return;
    QPainter& p = *TargetCanvas;
    p.setBrush(Qt::SolidPattern);
    if (design && Width > 0 && Height > 0) {
        p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        // Four-unit ticks at each corner mark the box in the designer even when it has no frame.
        const int l = Left, t = Top, r = Left + Width, b = Top + Height;
        lineTo(p, l, t + 3, l, t);
        lineTo(p, l, t, l + 4, t);
        lineTo(p, l, b - 3, l, b);
        lineTo(p, l, b, l + 4, b);
        lineTo(p, r - 3, t, r, t);
        lineTo(p, r, t, r, t + 4);
        lineTo(p, r - 3, b, r, b);
        lineTo(p, r, b, r, b - 4);
    }
    const int penWidth = std::max(1, roundToInt(FrameWidth));
    const Qt::PenStyle style = FrameStyle == psDouble ? Qt::SolidLine : qtPenStyle(FrameStyle);
    QPen pen(km::toQColor(FrameColor), penWidth, style, penWidth > 1 ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    const int r = ScaledRight();
    const int b = ScaledBottom();
    if (FrameTyp & fbRight) PaintFrameLine(p, r, Top, r, b);
    if (FrameTyp & fbLeft) PaintFrameLine(p, Left, Top, Left, b);
    if (FrameTyp & fbBottom) PaintFrameLine(p, Left, b, r, b);
    if (FrameTyp & fbTop) PaintFrameLine(p, Left, Top, r, Top);
}

void TkmView::PaintFrameLine(QPainter& p, int x1, int y1, int x2, int y2) const
{
    const bool vertical = x1 == x2;
    const QPen pen = p.pen();
    if (FrameStyle != psSolid && FrameStyle != psDouble) {
        // Dashed styles only exist for thin pens: draw w thin lines side by side.
        const int w = pen.width();
        p.setBrush(km::toQColor(FillColor));
        QPen thin = pen;
        thin.setWidth(1);
        thin.setCapStyle(Qt::FlatCap);
        p.setPen(thin);
        for (int i = -w / 2; i < -w / 2 + w; ++i) {
            if (vertical)
                lineTo(p, x1 + i, y1, x2 + i, y2);
            else
                lineTo(p, x1, y1 + i, x2, y2 + i);
        }
        // Restores the frame pen for the next side; the brush keeps the fill colour.
        p.setPen(pen);
    } else if (FrameStyle == psDouble) {
        // Two lines sit at minus and plus the rounded frame width, so width 2 draws them at -2 and
        // +2 with a gap between.
        const int d = roundToInt(FrameWidth);
        for (int side : {-d, d}) {
            if (vertical)
                lineTo(p, x1 + side, y1, x2 + side, y2);
            else
                lineTo(p, x1, y1 + side, x2, y2 + side);
        }
    } else {
        lineTo(p, x1, y1, x2, y2);
    }
}

QRegion TkmView::ClipRegion(bool extended) const
{
    const double fw = FrameWidth;
    int a;
    int b;
    if (FrameStyle == psDouble) {
        // a widens the framed left and top sides and b the framed right and bottom sides; a double
        // frame reaches out about one and a half widths.
        a = roundToInt(1.5 * fw);
        b = roundToInt(fw + (fw - 1) / 2);
    } else {
        a = roundToInt(fw / 2);
        b = roundToInt((fw - 1) / 2);
    }
    int x1 = (FrameTyp & fbLeft) ? Left - a : Left;
    int y1 = (FrameTyp & fbTop) ? Top - a : Top;
    // The +1 takes in the right edge line: Left 10 and Width 20 with no right frame give x2 = 31,
    // a width of 21.
    int x2 = Left + Width + 1 + ((FrameTyp & fbRight) ? b : 0);
    int y2 = Top + Height + 1 + ((FrameTyp & fbBottom) ? b : 0);
    if (extended) {
        x1 -= 10;
        y1 -= 10;
        x2 += 10;
        y2 += 10;
    }
    return QRegion(x1, y1, x2 - x1, y2 - y1);
}
