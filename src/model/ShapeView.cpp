/*
 * Stores, exposes and draws a shape object: one of six figures chosen by ShapeKind. The figure is
 * outlined with the frame color and width and filled unless FillColor is kNoColor. The Shape
 * property maps to ShapeKind through the enum names. The record stores ShapeKind as one byte after
 * the base record, and the XML form writes it as a number. Paint scales the geometry, draws the
 * frame, draws the figure over it, then restores the unscaled geometry.
 */
#include "model/ShapeView.h"

#include "model/ObjectRegistry.h"
#include "platform/Rounding.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QIODevice>
#include <QPainter>

namespace {

// Names in the order of the values 0 to 5 that the Shape property registers.
constexpr const char* kShapeNames = "skRectangle;skRoundRectangle;skEllipse;skTriangle;skDiagonal1;skDiagonal2";

// A figure box given with exclusive right and bottom edges, as Qt wants it:
// Qt outlines a rectangle of width w through the pixels 0 to w.
QRect figureBox(int left, int top, int right, int bottom) { return QRect(left, top, right - left - 1, bottom - top - 1); }

// A line that, like a classic line-to, leaves out its end point.
void lineWithoutEnd(QPainter& p, QPoint from, QPoint to)
{
    // Each delta becomes its sign: -1, 0 or 1.
    const int dx = (to.x() > from.x()) - (to.x() < from.x());
    const int dy = (to.y() > from.y()) - (to.y() < from.y());
    // A zero-length line draws nothing.
    if (dx == 0 && dy == 0)
        return;
    // For pens one pixel wide or thinner, the end is pulled back one step on each axis: from
    // (0,10) to (10,0) gives dx 1 and dy -1, so the line ends at (9,1). Wider pens keep the end
    // point.
    if (p.pen().widthF() <= 1)
        to -= QPoint(dx, dy);
    p.drawLine(from, to);
}

}  // namespace

TkmShapeView::TkmShapeView()
{
    NamePrefix = QStringLiteral("Shape");
    ObjKind = okAddIn;
    RegisterEnumNames(QString::fromLatin1(kShapeNames));
}

void TkmShapeView::RegisterProperties()
{
    TkmView::RegisterProperties();
    // The Shape values 0 to 5 pair with the shape names by position.
    AddEnumProperty(QStringLiteral("Shape"), pdEnum, QString::fromLatin1(kShapeNames), {0, 1, 2, 3, 4, 5});
}

void TkmShapeView::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmView::AssignProperty(name, value);
    if (name.toUpper() == QLatin1String("SHAPE"))
        ShapeKind = static_cast<std::uint8_t>(value.toInt());
}

km::Variant TkmShapeView::ReadProperty(const QString& name)
{
    km::Variant value = TkmView::ReadProperty(name);
    if (value.isUnassigned() && name.toUpper() == QLatin1String("SHAPE"))
        return static_cast<int>(ShapeKind);
    return value;
}

void TkmShapeView::WriteRecord(km::StreamWriter& s) const
{
    TkmView::WriteRecord(s);
    // ShapeKind is one byte straight after the base record, and ReadRecord reads it in the same
    // place.
    s.WriteByte(ShapeKind);
}

void TkmShapeView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    ShapeKind = s.ReadByte();
}

void TkmShapeView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    // The shape is written as its number, not its name.
    stream.write(km::TextCodec::current().encode(QStringLiteral(" Shape=\"%1\"").arg(ShapeKind)));
}

void TkmShapeView::Paint(QPainter& canvas)
{
    AttachCanvas(&canvas);
    ExpandedText = Memo;
    ScaleToCanvas();
    PaintFrame();
    PaintShape(canvas);
    RestoreUnscaled();
}

void TkmShapeView::PaintShape(QPainter& p) const
{
    p.save();
    const int penWidth = km::roundToInt(FrameWidth);
    p.setPen(QPen(km::toQColor(FrameColor), penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Opaque mode fills the gaps of patterned pens and brushes with the painter's background
    // color.
    p.setBackgroundMode(Qt::OpaqueMode);
    if (FillColor == km::kNoColor)
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(km::toQColor(FillColor));
    // ScaledRight and ScaledBottom are taken as inclusive edges, so the closed figures add 1
    // before figureBox takes the exclusive form.
    const int r = ScaledRight();
    const int b = ScaledBottom();
    switch (ShapeKind) {
    case skRectangle: p.drawRect(figureBox(Left, Top, r + 1, b + 1)); break;
    case skRoundRectangle: {
        // The corner is given as the size of a whole ellipse; Qt wants radii.
        const int corner = std::min(Height, Width) / 4;
        p.drawRoundedRect(figureBox(Left, Top, r + 1, b + 1), corner / 2.0, corner / 2.0, Qt::AbsoluteSize);
        break;
    }
    case skEllipse: p.drawEllipse(figureBox(Left, Top, r + 1, b + 1)); break;
    case skTriangle:
        // The base runs along the bottom edge, and the apex sits at the top, halfway across.
        p.drawPolygon(QPolygon({QPoint(r, b), QPoint(Left, b), QPoint(Left + (r - Left) / 2, Top)}));
        break;
    case skDiagonal1: lineWithoutEnd(p, QPoint(Left, b), QPoint(r, Top)); break;
    case skDiagonal2: lineWithoutEnd(p, QPoint(Left, Top), QPoint(r, b)); break;
    default: break;
    }
    p.restore();
}

void RegisterShapeView()
{
    RegisterObject(QStringLiteral("TkmShapeView"), [] { return std::make_unique<TkmShapeView>(); }, nullptr,
                   QStringLiteral("55226"));
}
