/*
 * Styling helpers for the generated examples: each one takes a page or text object and sets
 * margins, font, frame, fill, gaps, alignment or display format on it. Several build on others, so
 * Heading, HeaderCell and Total call Bold first and Money calls Number. Logo paints a small image
 * and returns it as BMP bytes.
 */
#include "ExampleStyle.h"

#include "model/DisplayFormat.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace example_style {

void SetMargins(TkmPage& page)
{
    // Chained assignment gives left and right the same margin, and top and bottom the same margin.
    page.LeftMarginValue = page.RightMarginValue = kMarginLeftRight;
    page.TopMarginValue = page.BottomMarginValue = kMarginTopBottom;
}

// Or-ing keeps any other style bits the font already has.
void Bold(TkmMemoView& memo) { memo.Font.style |= km::fsBold; }

void Heading(TkmMemoView& memo, int points)
{
    Bold(memo);
    memo.Font.size = points;
    memo.Font.color = kAccent;
}

void HeaderCell(TkmMemoView& memo)
{
    Bold(memo);
    memo.FrameTyp = fbLeft | fbTop | fbRight | fbBottom;
    memo.FillColor = kShade;
    memo.GapX = 5;
    memo.GapY = 3;
}

void RowRule(TkmMemoView& memo)
{
    memo.FrameTyp = fbBottom;
    memo.FrameColor = kRule;
    memo.GapX = 5;
    memo.GapY = 2;
}

// Clears only the horizontal bits, so any vertical alignment already set is kept.
void Number(TkmMemoView& memo) { memo.Alignment = (memo.Alignment & ~taHorizontalMask) | taRight; }

void Money(TkmMemoView& memo)
{
    Number(memo);
    // The number format is packed into a word, with its pattern text set alongside in
    // DisplayFormatText.
    memo.DisplayFormat = km::DisplayFormat::make(km::FormatCategory::Number, km::DisplayFormat::UserIndex, 2,
                                                 QLatin1Char('.'))
                             .word();
    memo.DisplayFormatText = QStringLiteral("#,##0.00");
}

void Date(TkmMemoView& memo, const QString& pattern)
{
    memo.DisplayFormat = km::DisplayFormat::make(km::FormatCategory::Date, km::DisplayFormat::UserIndex).word();
    memo.DisplayFormatText = pattern;
}

void Total(TkmMemoView& memo)
{
    Bold(memo);
    memo.FrameTyp = fbTop | fbBottom;
    memo.FrameStyle = psDouble;
    memo.FrameWidth = 2;
    memo.GapX = 5;
    memo.GapY = 3;
}

QByteArray Logo()
{
    // Three rising bars on a rounded blue square; drawn without smoothing so
    // that every machine writes the same bytes.
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x4A, 0x8A));
    painter.drawRoundedRect(QRect(2, 2, 44, 44), 8, 8);
    painter.setBrush(QColor(0xF2, 0xB1, 0x34));
    for (int bar = 0; bar < 3; ++bar)
        painter.drawRect(QRect(11 + bar * 10, 34 - 8 * (bar + 1), 7, 8 * (bar + 1)));
    painter.setBrush(Qt::white);
    // A white strip from y 35 to 37 across the bars' bottoms.
    painter.drawRect(QRect(9, 35, 30, 3));
    // The painter is ended before the image is saved, so all drawing is finished first.
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data;
}

}  // namespace example_style
