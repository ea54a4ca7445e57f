/*
 * Draws the small palette pictures of the dialog-page classes with QPainter. ControlPicture looks
 * the class name up in a static table of drawing functions. A match gets a fresh transparent 24 by
 * 24 image drawn by that function, and an unknown name gets a null image. The functions share
 * helpers for the sunken edit frame, text lines, a drop-down arrow, a database drum and a grid.
 * Some pictures are built from others: the lookup picture draws the combo box and then a small
 * drum over it.
 */
#include "dialogs/ControlPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Edge length of every picture in pixels; the fixed drawing coordinates below are laid out for it.
constexpr int kSize = 24;
const QColor kInk(32, 32, 32);
const QColor kBlue(0, 84, 166);
const QColor kPaper(255, 255, 255);
const QColor kFace(212, 208, 200);

// A white box with a sunken frame, the look of every edit-like control.
void editBox(QPainter& p, const QRect& r)
{
    p.fillRect(r, kPaper);
    // Top and left edges take one pen and bottom and right the ink; button puts paper on the top
    // and left instead, which gives a raised face rather than a sunken one.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kInk);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void textLines(QPainter& p, int left, int top, int right, int count, int step)
{
    p.setPen(QPen(kBlue, 1));
    // Every second line ends 4 pixels short, so the lines look like ragged text. With left 4, top
    // 6, right 18 and step 4, lines run at y 6, 10, 14 and 18 and end at x 18, 14, 18 and 14.
    for (int i = 0; i < count; ++i)
        p.drawLine(left, top + i * step, right - (i % 2) * 4, top + i * step);
}

void dropArrow(QPainter& p, const QRect& r)
{
    p.fillRect(r, kFace);
    p.setPen(kInk);
    p.setBrush(kInk);
    const QPoint c = r.center();
    // A small triangle two pixels either side of the centre; the brush is reset afterwards so that
    // later shapes drawn with this painter are not filled.
    p.drawPolygon(QPolygon({QPoint(c.x() - 2, c.y() - 1), QPoint(c.x() + 2, c.y() - 1), QPoint(c.x(), c.y() + 1)}));
    p.setBrush(Qt::NoBrush);
}

void label(QPainter& p)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
}

void edit(QPainter& p)
{
    editBox(p, QRect(1, 6, 21, 11));
    p.setPen(kInk);
    p.drawLine(5, 8, 5, 14);
    p.drawLine(4, 8, 6, 8);
    p.drawLine(4, 14, 6, 14);
}

void memo(QPainter& p)
{
    editBox(p, QRect(1, 2, 21, 19));
    textLines(p, 4, 6, 18, 4, 4);
}

void button(QPainter& p)
{
    const QRect r(1, 6, 21, 12);
    p.fillRect(r, kFace);
    p.setPen(kPaper);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kInk);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("OK"));
}

void checkBox(QPainter& p)
{
    editBox(p, QRect(5, 5, 13, 13));
    p.setPen(QPen(kInk, 2));
    p.drawPolyline(QPolygon({QPoint(8, 11), QPoint(10, 14), QPoint(15, 8)}));
}

void radioButton(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(5, 5, 13, 13));
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(9, 9, 5, 5));
}

void listBox(QPainter& p)
{
    editBox(p, QRect(1, 2, 21, 19));
    textLines(p, 4, 6, 18, 4, 4);
    p.fillRect(QRect(3, 9, 17, 4), kBlue);
}

void comboBox(QPainter& p)
{
    editBox(p, QRect(1, 6, 21, 11));
    // A count of 1 with step 0 draws a single line for the entered text.
    textLines(p, 3, 11, 12, 1, 0);
    dropArrow(p, QRect(15, 8, 6, 8));
}

void dateEdit(QPainter& p)
{
    const QRect page(3, 3, 17, 17);
    p.fillRect(page, kPaper);
    p.fillRect(QRect(3, 3, 17, 5), QColor(192, 0, 0));
    p.setPen(kInk);
    p.drawRect(page);
    for (int y = 10; y <= 17; y += 3)
        for (int x = 5; x <= 17; x += 3)
            p.drawPoint(x, y);
}

// A database drum.
void drum(QPainter& p, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Each elliptic cap is a quarter of the drum's height, so the 16 by 20 database drum gets caps
    // 5 high. The body runs between the caps' middles and closes with the lower half of the bottom
    // ellipse.
    const qreal cap = r.height() / 4;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + cap / 2);
    body.lineTo(r.left(), r.bottom() - cap / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
    body.lineTo(r.right(), r.top() + cap / 2);
    p.setPen(kInk);
    p.setBrush(QColor(230, 200, 80));
    p.drawPath(body);
    p.setBrush(QColor(250, 230, 140));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void grid(QPainter& p, const QRect& r)
{
    p.fillRect(r, kPaper);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 4), kFace);
    p.setPen(kInk);
    p.drawRect(r);
    // Rows are drawn every 4 pixels below the header band; the strict comparison keeps a row off
    // the bottom edge that drawRect already drew.
    for (int y = r.top() + 4; y < r.bottom(); y += 4)
        p.drawLine(r.left(), y, r.right(), y);
    p.drawLine(r.left() + r.width() / 2, r.top(), r.left() + r.width() / 2, r.bottom());
}

void dbLookup(QPainter& p)
{
    comboBox(p);
    drum(p, QRectF(1, 14, 8, 9));
}

void database(QPainter& p) { drum(p, QRectF(4, 2, 16, 20)); }

void table(QPainter& p)
{
    grid(p, QRect(2, 3, 19, 17));
}

void query(QPainter& p)
{
    grid(p, QRect(2, 3, 19, 17));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(192, 0, 0));
    p.drawText(QRect(0, 12, kSize, 12), Qt::AlignCenter, QStringLiteral("SQL"));
}

}  // namespace

QImage ControlPicture(const QString& className)
{
    // Built once, on the first call. The lookup is a linear search by exact, case-sensitive class
    // name.
    static const std::pair<const char*, std::function<void(QPainter&)>> kPictures[] = {
        {"TkmLabelControl", label},       {"TkmEditControl", edit},         {"TkmMemoControl", memo},
        {"TkmButtonControl", button},     {"TkmCheckBoxControl", checkBox}, {"TkmRadioButtonControl", radioButton},
        {"TkmListBoxControl", listBox},   {"TkmComboBoxControl", comboBox}, {"TkmDateEditControl", dateEdit},
        {"TkmDBLookupControl", dbLookup}, {"TkmADODatabase", database},     {"TkmADOTable", table},
        {"TkmADOQuery", query},
    };
    for (const auto& [name, draw] : kPictures) {
        if (className != QLatin1String(name))
            continue;
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p);
        return image;
    }
    return QImage();
}
