// Drawing a picture view: the graphic placed in its box, or the designer's
// placeholder for an empty picture.

#include "model/EngineState.h"
#include "model/PictureView.h"

#include "platform/Rounding.h"

#include <QPainter>

namespace {

// The small picture the designer shows in an empty picture object.
const QImage& emptyPictureBitmap()
{
    // The image is built once, on the first call, and is then shared by every empty picture view.
    static const QImage bitmap = [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.setBrush(QColor(0xFF, 0xFF, 0xE0));
        // With the one-pixel pen the outline covers columns 0 to 15 and rows 1 to 14.
        p.drawRect(0, 1, 15, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xC0, 0x00));
        p.drawEllipse(9, 3, 4, 4);
        p.setBrush(QColor(0x30, 0x90, 0x30));
        p.drawPolygon(QPolygon({QPoint(1, 13), QPoint(6, 6), QPoint(10, 11), QPoint(12, 9), QPoint(15, 13)}));
        return image;
    }();
    return bitmap;
}

}  // namespace

// Stretched without KeepAspect fills the whole DrawBox. With KeepAspect the smaller of the two
// scale factors wins, and only the other edge is pulled in. Example: Width 200, Height 100 and a
// 50 by 50 graphic give kx 4 and ky 2, so Right becomes Left + 100, and Center then shifts the
// rectangle by half of the width left over.
TkmRect TkmPictureView::PictureRect(const TkmGraphic& graphic) const
{
    TkmRect r = DrawBox;
    const int boxWidth = DrawBox.Right - DrawBox.Left;
    const int boxHeight = DrawBox.Bottom - DrawBox.Top;
    const double gw = graphic.Width();
    const double gh = graphic.Height();
    if (Flags & flStretched) {
        // A graphic with a zero width or height skips the aspect step and is stretched over the
        // full box.
        if ((Flags & flPictureKeepAspect) && gw > 0 && gh > 0) {
            const double kx = Width / gw;
            const double ky = Height / gh;
            if (kx >= ky)
                r.Right = r.Left + km::roundToInt(gw * ky);
            else
                r.Bottom = r.Top + km::roundToInt(gh * kx);
            if (Flags & flPictureCenter) {
                const int dx = (boxWidth - (r.Right - r.Left)) / 2;
                const int dy = (boxHeight - (r.Bottom - r.Top)) / 2;
                r = TkmRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
            }
        }
        return r;
    }
    // An unstretched graphic keeps its natural size times the zoom and may overflow the box. When
    // centered, a larger graphic gets a negative offset: a 140-wide graphic in a 100-wide box at
    // zoom 1 moves Left by -20.
    const int width = km::roundToInt(gw * ZoomX);
    const int height = km::roundToInt(gh * ZoomY);
    if (Flags & flPictureCenter) {
        r.Left += (boxWidth - width) / 2;
        r.Top += (boxHeight - height) / 2;
    }
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    return r;
}

void TkmPictureView::Paint(QPainter& canvas)
{
    AttachCanvas(&canvas);
    ScaleToCanvas();
    PaintBackground();
    // An empty picture shows the placeholder only in design mode; at run time only the background
    // and frame are drawn.
    if (const TkmGraphic* graphic = Picture.Graphic(); graphic && !graphic->Empty()) {
        const TkmRect r = PictureRect(*graphic);
        graphic->Draw(canvas, QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
    } else if (Engine().RunMode == rmDesign) {
        PaintPlaceholder(canvas);
    }
    PaintFrame();
    RestoreUnscaled();
}

void TkmPictureView::PaintPlaceholder(QPainter& canvas) const
{
    // save and restore keep the font, pen and clip changes to the label alone; the icon drawn
    // after restore is not clipped to DrawBox.
    canvas.save();
    km::Font font;
    font.size = 8;
    canvas.setFont(font.toQFont());
    canvas.setPen(Qt::black);
    canvas.setClipRect(QRect(DrawBox.Left, DrawBox.Top, DrawBox.Right - DrawBox.Left, DrawBox.Bottom - DrawBox.Top),
                       Qt::IntersectClip);
    // The label starts 20 pixels right of Left, which leaves room for the 16-pixel icon drawn at
    // Left + 1.
    canvas.drawText(QRect(Left + 20, Top + 3, DrawBox.Right - Left - 20, DrawBox.Bottom - Top - 3),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("[图片]"));
    canvas.restore();
    canvas.drawImage(QPoint(Left + 1, Top + 2), emptyPictureBitmap());
}
