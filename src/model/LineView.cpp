/*
 * Draws a line view as a single frame side. Every paint chooses the top side when Height is less
 * than Width and the left side otherwise, sets the other dimension to zero and draws through the
 * frame routine between scaling and restoring. ClipRegion widens the box across the line by the
 * frame width, and the XML output writes Stretched only when the flag is clear.
 */
#include "model/LineView.h"

#include "platform/TextCodec.h"

#include <QIODevice>

TkmLineView::TkmLineView()
{
    NamePrefix = QStringLiteral("Line");
    ObjKind = okLine;
    FrameTyp = fbLeft;
    FillColor = km::kWhite;
}

void TkmLineView::RegisterProperties()
{
    TkmView::RegisterProperties();
    AddProperty(QStringLiteral("Stretched"), pdBoolean);
}

void TkmLineView::Paint(QPainter& canvas)
{
    AttachCanvas(&canvas);
    // The change is made on the view itself, so after a paint a horizontal line keeps Height 0 and
    // still tests as horizontal.
    if (IsHorizontal()) {
        Height = 0;
        FrameTyp = fbTop;
    } else {
        Width = 0;
        FrameTyp = fbLeft;
    }
    ScaleToCanvas();
    PaintFrame();
    RestoreUnscaled();
}

QRegion TkmLineView::ClipRegion(bool extended) const
{
    // Truncations toward zero, as the frame widths are measured here.
    const double fw = FrameWidth;
    const bool isDouble = FrameStyle == psDouble;
    // For FrameWidth 3, a single line extends 1 before and 1 after the box; a double line extends
    // trunc(4.5) = 4 before and trunc(1 + 3) = 4 after.
    const int a = static_cast<int>(isDouble ? fw * 1.5 : fw * 0.5);
    const int half = static_cast<int>((fw - 1) / 2);
    const int b = isDouble ? static_cast<int>(half + fw) : half;
    int x1 = Left, y1 = Top, x2 = Left + Width + 1, y2 = Top + Height + 1;
    if (IsHorizontal()) {
        y1 -= a;
        y2 += b;
    } else {
        x1 -= a;
        x2 += b;
    }
    // The extended region adds 10 units on every side.
    if (extended) {
        x1 -= 10;
        y1 -= 10;
        x2 += 10;
        y2 += 10;
    }
    return QRegion(x1, y1, x2 - x1, y2 - y1);
}

void TkmLineView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    if (!(Flags & flStretched))
        stream.write(km::TextCodec::current().encode(QStringLiteral(" Stretched=\"False\"")));
}
