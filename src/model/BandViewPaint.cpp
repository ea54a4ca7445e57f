// Band view drawing in the designer: hatched strip, outline, band columns
// and the title with the band type's name. Rectangles exclude their right
// and bottom edges, and a thin line excludes its end point.

#include "model/BandView.h"

#include "model/Page.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Classic system colours of button faces and their edges.
constexpr km::Color clBtnFace = km::kSystemColorBit | 15;
constexpr km::Color clBtnShadow = km::kSystemColorBit | 16;
constexpr km::Color clBtnHighlight = km::kSystemColorBit | 20;

// Height of the title tab above a band (left of a cross band).
constexpr int kTabSize = 18;
constexpr int kMinTitleWidth = 100;

bool titlesOnTabs = true;

QColor color(km::Color c) { return km::toQColor(c); }

// The background of every band: a sparse diagonal pattern of button-shadow
// dots on white, shared by all bands.
const QBrush& bandHatchBrush()
{
    static const QBrush brush = [] {
        QImage tile(8, 8, QImage::Format_RGB32);
        tile.fill(Qt::white);
        for (int i = 0; i < 8; i += 2)
            tile.setPixelColor(i, 7 - i, color(clBtnShadow));
        return QBrush(tile);
    }();
    return brush;
}

QFont titleFont()
{
    km::Font font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    return font.toQFont();
}

// Writes text with its top-left corner at (x, y), as a text-out call does.
void textOut(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(x, y + p.fontMetrics().ascent(), text);
}

// Writes text upward with the left end of its baseline cell at (x, y): the
// top of the letters faces left.
void textOutUpward(QPainter& p, int x, int y, const QString& text)
{
    p.save();
    p.translate(x, y);
    p.rotate(-90);
    p.drawText(0, p.fontMetrics().ascent(), text);
    p.restore();
}

// A one-pixel line that stops before its end point.
void line(QPainter& p, const QColor& c, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(c, 1, Qt::SolidLine, Qt::FlatCap));
    const int dx = (x2 > x1) - (x2 < x1);
    const int dy = (y2 > y1) - (y2 < y1);
    if (dx != 0 || dy != 0)
        p.drawLine(x1, y1, x2 - dx, y2 - dy);
}

}  // namespace

bool BandTitlesOnTabs() { return titlesOnTabs; }

void SetBandTitlesOnTabs(bool on) { titlesOnTabs = on; }

int TkmBandView::TitleWidth() const
{
    const QFontMetrics metrics(titleFont());
    return std::max(kMinTitleWidth, metrics.horizontalAdvance(BandTypeName(BandKind())) + 8);
}

void TkmBandView::Paint(QPainter& canvas)
{
    FrameWidth = 1;
    if (OwnerPage) {
        if (IsCrossBand()) {
            Top = 0;
            Height = OwnerPage->Metrics.PageHeight;
        } else {
            Left = 0;
            Width = OwnerPage->Metrics.PageWidth;
        }
    }
    AttachCanvas(&canvas);
    // Bands are drawn in the designer only, where scaling leaves the
    // geometry as it is; nothing needs restoring.
    ScaleToCanvas();

    QPainter& p = canvas;
    p.save();
    if (DrawBox.Right > DrawBox.Left && DrawBox.Bottom > DrawBox.Top)
        p.fillRect(QRect(DrawBox.Left, DrawBox.Top, DrawBox.Right - DrawBox.Left, DrawBox.Bottom - DrawBox.Top),
                   bandHatchBrush());

    p.setFont(titleFont());
    p.setPen(QPen(color(clBtnFace), 1, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Left, Top, Width, Height);

    if (Columns > 1) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine, Qt::FlatCap));
        const int margin = OwnerPage ? OwnerPage->LeftMargin() : 0;
        for (int c = 0; c < Columns; ++c) {
            const int x = margin + c * (ColumnWidth + ColumnGap);
            p.drawRect(x, Top, ColumnWidth - 1, Height - 1);
        }
    }
    PaintTitle(p, TitleWidth());
    p.restore();
}

void TkmBandView::PaintTitle(QPainter& p, int tw) const
{
    const QString name = BandTypeName(BandKind());
    p.setBackgroundMode(Qt::TransparentMode);
    if (!BandTitlesOnTabs()) {
        p.setPen(Qt::black);
        if (IsCrossBand())
            textOutUpward(p, Left + 2, Top + 94, name);
        else
            textOut(p, Left + 4, Top + 2, name);
        return;
    }
    if (IsCrossBand()) {
        p.fillRect(QRect(Left - kTabSize, Top, kTabSize, tw), color(clBtnFace));
        line(p, color(clBtnShadow), Left - kTabSize, Top + tw - 2, Left, Top + tw - 2);
        line(p, Qt::black, Left - kTabSize, Top + tw - 1, Left, Top + tw - 1);
        line(p, color(clBtnHighlight), Left - kTabSize, Top + tw - 1, Left - kTabSize, Top);
        p.setPen(Qt::black);
        textOutUpward(p, Left - 15, Top + p.fontMetrics().horizontalAdvance(name) + 4, name);
    } else {
        p.fillRect(QRect(Left, Top - kTabSize, tw, kTabSize), color(clBtnFace));
        line(p, color(clBtnShadow), Left + tw - 2, Top - kTabSize, Left + tw - 2, Top);
        line(p, Qt::black, Left + tw - 1, Top - kTabSize, Left + tw - 1, Top);
        p.setPen(Qt::black);
        textOut(p, Left + 4, Top - 17, name);
    }
}

QRegion TkmBandView::ClipRegion(bool extended) const
{
    if (!BandTitlesOnTabs())
        return TkmView::ClipRegion(extended);
    QRect band(Left, Top, Width + 1, Height + 1);
    if (extended)
        band.adjust(-10, -10, 10, 10);
    const int tw = TitleWidth();
    const QRect tab = IsCrossBand() ? QRect(Left - kTabSize, Top, kTabSize, tw) : QRect(Left, Top - kTabSize, tw, kTabSize);
    return QRegion(band).united(tab);
}
