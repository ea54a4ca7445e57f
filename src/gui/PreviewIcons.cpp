/*
 * Draws every toolbar glyph with QPainter onto a transparent 32-pixel square, in fixed colours and
 * built from a few shared shapes: sheet, lines, magnifier, printer and arrow. Most coordinates are
 * pixels on that canvas. printer() is the exception: it scales to any rectangle, so the same
 * drawing also makes the 18 by 16 printer pixmap. Icon can add a grey copy for the Normal mode and
 * keep the colour copy for Active. sheets() draws the small numbered pages used in the print
 * dialog's pictures.
 */
#include "gui/PreviewIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace km::icons {

namespace {

constexpr int kSize = 32;
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kAccent(30, 100, 190);

void sheet(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// Draws count lines, 4 pixels apart, starting 5 below the top and inset by 4 on each side. For the
// zoom sheet (top 3), they fall at y = 8, 12 and 16.
void lines(QPainter& p, const QRectF& r, int count)
{
    p.setPen(QPen(QColor(140, 140, 140), 1.5));
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + 5 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

// The handle is drawn first so that the filled lens covers its inner end. With centre (19, 18) and
// radius 6, the handle runs from (23.5, 22.5) to (28.9, 27.9).
void magnifier(QPainter& p, const QPointF& centre, double radius)
{
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle(centre.x() + radius * 0.75, centre.y() + radius * 0.75);
    p.drawLine(handle, handle + QPointF(radius * 0.9, radius * 0.9));
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(centre, radius, radius);
}

// Every size is a fraction of r, including the pen width (w / 16), so the drawing keeps its
// proportions at 32 pixels and at 16.
void printer(QPainter& p, const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    p.setPen(QPen(kInk, w / 16));
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + w * 0.25, r.top(), w * 0.5, h * 0.4));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.3, w, h * 0.45), w / 12, w / 12);
    p.setBrush(kPaper);
    p.drawRect(QRectF(r.left() + w * 0.25, r.top() + h * 0.6, w * 0.5, h * 0.38));
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(r.left() + w * 0.85, r.top() + h * 0.42), w / 18, w / 18);
}

// Draws two stacked triangles, each 16 wide and 8 tall. Pointing up, the bases are at y = 12 and
// 21 with tips at 4 and 13. Pointing down, the bases are at 20 and 11 with tips at 28 and 19.
void arrow(QPainter& p, bool up)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int k = 0; k < 2; ++k) {
        const double y = up ? 12 + k * 9 : 20 - k * 9;
        const double tip = up ? y - 8 : y + 8;
        p.drawPolygon(QPolygonF({QPointF(8, y), QPointF(24, y), QPointF(16, tip)}));
    }
}

// The switch has no default, so a glyph missing from it would leave the pixmap empty.
void draw(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::Zoom: {
        sheet(p, QRectF(4, 3, 18, 24));
        lines(p, QRectF(4, 3, 18, 24), 3);
        magnifier(p, QPointF(19, 18), 6);
        break;
    }
    case Glyph::Open: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(15, 11), QPointF(29, 11), QPointF(29, 27),
                                 QPointF(3, 27)}));
        p.setBrush(QColor(250, 220, 120));
        p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(8, 15), QPointF(31, 15), QPointF(27, 27)}));
        break;
    }
    case Glyph::Save: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    }
    case Glyph::Print: printer(p, QRectF(3, 4, 26, 24)); break;
    case Glyph::Find: magnifier(p, QPointF(13, 13), 8); break;
    case Glyph::PageSetup: {
        sheet(p, QRectF(6, 3, 20, 26));
        p.setPen(QPen(kAccent, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(10, 7, 12, 18));
        break;
    }
    case Glyph::Help: {
        p.setPen(QPen(kAccent, 2));
        p.setBrush(QColor(225, 238, 252));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        QFont font = p.font();
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Exit: {
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(QColor(180, 130, 80));
        p.drawRect(QRectF(6, 3, 16, 26));
        p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 16), QPointF(29, 16));
        p.drawLine(QPointF(25, 12), QPointF(29, 16));
        p.drawLine(QPointF(25, 20), QPointF(29, 16));
        break;
    }
    case Glyph::PageUp: arrow(p, true); break;
    case Glyph::PageDown: arrow(p, false); break;
    }
}

// origins and numbers are read by the same index, so numbers needs at least as many entries as
// origins. Each sheet is 20 by 27 pixels, with its number in the bottom-right corner, inset by 2.
QPixmap sheets(const QSize& size, const QList<QPoint>& origins, const QStringList& numbers)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < origins.size(); ++i) {
        const QRectF r(origins[i], QSizeF(20, 27));
        p.setPen(kInk);
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.drawText(r.adjusted(0, 0, -2, -2), Qt::AlignRight | Qt::AlignBottom, numbers[i]);
    }
    return pixmap;
}

}  // namespace

QIcon Icon(Glyph glyph, bool grayed)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, glyph);
    }
    if (!grayed)
        return QIcon(pixmap);
    // Grey at rest, in colour while the mouse is over the button.
    QImage grey = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Each pixel takes its own gray level but keeps its alpha, so transparent parts stay
    // transparent.
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    QIcon icon;
    // Normal mode shows the grey copy, and Active mode (mouse over the button) shows the colour
    // copy.
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

QPixmap Printer()
{
    QPixmap pixmap(18, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    printer(p, QRectF(1, 1, 16, 14));
    return pixmap;
}

QPixmap CollatedSheets()
{
    // Two sets, each 3 over 2 over 1.
    return sheets(QSize(74, 53), {QPoint(2, 2), QPoint(8, 10), QPoint(14, 18), QPoint(38, 2), QPoint(44, 10),
                                  QPoint(50, 18)},
                  {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"),
                   QStringLiteral("2"), QStringLiteral("1")});
}

QPixmap UncollatedSheets()
{
    // Each page twice in a row.
    return sheets(QSize(92, 40), {QPoint(2, 2), QPoint(8, 8), QPoint(32, 2), QPoint(38, 8), QPoint(62, 2),
                                  QPoint(68, 8)},
                  {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"),
                   QStringLiteral("3"), QStringLiteral("3")});
}

}  // namespace km::icons
