// Drawing a text object: background, frame, underlines and its wrapped
// lines, on a screen, printer or export canvas.

#include "model/EngineState.h"
#include "model/ExportTarget.h"
#include "model/MemoView.h"

#include "platform/Rounding.h"
#include "platform/Units.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// Both the ordinary space and the no-break space (160) are treated as blanks when justifying.
bool isBlank(QChar c) { return c.unicode() == 32 || c.unicode() == 160; }

// A wrapped line without its paragraph mark, and whether it ends a
// paragraph (it had the mark, or it is empty).
std::pair<QString, bool> splitMark(QString line)
{
    const bool hadMark = line.endsWith(kParagraphMark);
    if (hadMark)
        line.chop(1);
    // An empty line also counts as a paragraph end, so justification never stretches it.
    return {line, hadMark || line.isEmpty()};
}

// Draws a line with its top-left corner at (x, y), spreading `extra` pixels
// over its blanks when justifying.
void drawLine(QPainter& p, const QString& line, int x, int y, int extra, bool rtl)
{
    const QFontMetrics fm(p.font());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                      (rtl ? Qt::TextForceRightToLeft : 0);
    const int blanks = static_cast<int>(std::count_if(line.begin(), line.end(), isBlank));
    if (extra <= 0 || blanks == 0) {
        // The rectangle is one pixel wider than the text and TextDontClip is set, so the text is
        // never cut at its own edge.
        p.drawText(QRect(x, y, fm.horizontalAdvance(line) + 1, fm.height()), flags, line);
        return;
    }
    // Justified: each blank gets extra / blanks pixels, the first ones one more.
    int cx = x;
    int blankIndex = 0;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            p.drawText(QRect(cx, y, fm.horizontalAdvance(word) + 1, fm.height()), flags, word);
            cx += fm.horizontalAdvance(word);
            word.clear();
        }
    };
    for (const QChar c : line) {
        if (isBlank(c)) {
            flush();
            // With extra 7 and 3 blanks, each blank gets 7 / 3 = 2 pixels and the first 7 % 3 = 1
            // blank gets one more: 3, 2, 2.
            cx += fm.horizontalAdvance(c) + extra / blanks + (blankIndex < extra % blanks ? 1 : 0);
            ++blankIndex;
        } else {
            word += c;
        }
    }
    flush();
}

}  // namespace

int TkmMemoView::CanvasPixelSize() const
{
    const double pixels = Font.size * km::units::kScreenDpi / 72.0 * ZoomY;
    // The font's point size is converted at screen resolution and scaled by ZoomY; the result is
    // rounded at zoom 1, truncated otherwise, and never less than 1 pixel.
    return std::max(1, ZoomY == 1 ? km::roundToInt(pixels) : static_cast<int>(std::trunc(pixels)));
}

QFont TkmMemoView::CanvasFont() const
{
    QFont f = Font.toQFont();
    f.setPixelSize(CanvasPixelSize());
    // Character spacing is scaled by ZoomX and applied only when it does not round to 0.
    const int spacing = km::roundToInt(CharSpacing * ZoomX);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

int TkmMemoView::AutoWidthOf(const QStringList& lines) const
{
    QString text = lines.join(QLatin1Char('\n'));
    text.remove(kParagraphMark);
    const QFontMetrics fm(CanvasFont());
    const QRect r = fm.boundingRect(QRect(0, 0, Width, Height), Qt::AlignLeft | Qt::AlignTop, text);
    // The widest line's right edge is scaled back to report units, then the frame width, both gaps
    // and 1 are added: right 99 at ZoomX 1 with FrameWidth 1 and GapX 2 gives 100 + 1 + 4 + 1 =
    // 106.
    return km::roundToInt((r.right() + 1) / ZoomX + FrameWidth + 2 * GapX + 1);
}

void TkmMemoView::Paint(QPainter& canvas)
{
    TargetCanvas = &canvas;
    const bool building = Engine().RunMode == rmBuild;
    // Auto width applies only while building a non-empty text. Rotated text takes the measured
    // width as its height; when alignment bit 1 is set, Left moves so the right edge stays put:
    // Left 10, Width 100, w 60 gives Left 50.
    if ((Flags & flAutoWidth) && !Memo.isEmpty() && building) {
        const int w = AutoWidthOf(Memo);
        if (Alignment & taRotated) {
            Height = w;
        } else {
            if (Alignment & 1)
                Left += Width - w;
            Width = w;
        }
    }
    AttachCanvas(&canvas);
    ClipToBox = false;
    ExpandedText = Memo;
    if (!ExpandedText.isEmpty()) {
        HasLineMarks = std::any_of(ExpandedText.begin(), ExpandedText.end(),
                                   [](const QString& l) { return l.contains(kParagraphMark); });
        // A last line holding nothing but a paragraph mark is dropped before wrapping.
        if (ExpandedText.last().size() == 1 && ExpandedText.last().front() == kParagraphMark)
            ExpandedText.removeLast();
        const double zoomX = ZoomX;
        const double zoomY = ZoomY;
        // Wrapping runs at zoom 1, so lines break the same way at any zoom; both zooms are
        // restored afterwards.
        ZoomX = ZoomY = 1;
        const int savedWidth = Width;
        // For auto-width text the wrap runs against a width 100 units wider, and the width is
        // restored right after.
        if (building && (Flags & flAutoWidth))
            Width += 100;
        ExpandedText = WrapText();
        Width = savedWidth;
        ZoomX = zoomX;
        ZoomY = zoomY;
    }
    ScaleToCanvas();
    // An export canvas gets only the text: background, frame and underlines are skipped.
    if (!ToExporter) {
        PaintBackground();
        PaintFrame();
        DrawUnderlines();
    }
    if (!ExpandedText.isEmpty())
        DrawText();
    RestoreUnscaled();
}

void TkmMemoView::DrawUnderlines()
{
    if (!(Flags & flUnderlines) || !TargetCanvas || Engine().SuppressDrawing)
        return;
    QPainter& p = *TargetCanvas;
    const int fontPixels = CanvasPixelSize();
    // With LineSpacing 2 at ZoomY 1 and 13-pixel text the pitch is 15, so a Height of 50 gives 50
    // / 15 = 3 underlines, at Top + GapY + 15, + 30 and + 45.
    const int pitch = km::roundToInt(LineSpacing * ZoomY) + fontPixels;
    if (pitch <= 0)
        return;
    p.setPen(QPen(km::toQColor(FrameColor), std::max(1, km::roundToInt(FrameWidth)), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < Height / pitch; ++i) {
        const int y = Top + GapY + i * pitch + km::roundToInt(2 * ZoomY) + fontPixels;
        p.drawLine(Left, y, Left + Width - 2, y);
    }
}

void TkmMemoView::DrawText()
{
    // While exporting there is no painter: lines go to the engine's TextLineSink when one is set,
    // and are otherwise only counted.
    QPainter* p = ToExporter ? nullptr : TargetCanvas;
    if (p) {
        p->save();
        p->setBackgroundMode(Qt::TransparentMode);
        p->setFont(CanvasFont());
        p->setPen(km::toQColor(Font.color));
    }
    // The font is measured only for lines whose position depends on their
    // width, and only when the lines go somewhere.
    const auto* sink = ToExporter && Engine().TextLineSink ? &Engine().TextLineSink : nullptr;
    std::optional<QFontMetrics> metrics;
    // The font is measured on first use only, so left-aligned lines that are only counted never
    // build metrics.
    auto fm = [&metrics, this]() -> const QFontMetrics& {
        if (!metrics)
            metrics.emplace(CanvasFont());
        return *metrics;
    };
    const int fontPixels = CanvasPixelSize();
    // The clip lies 1 pixel inside the box on the left, 2 on the right and 1 at the bottom.
    const TkmRect clip{DrawBox.Left + 1, DrawBox.Top, DrawBox.Right - 2, DrawBox.Bottom - 1};
    if (p)
        p->setClipRect(QRect(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top));
    // TextHeight is scaled in place by ZoomY before it is used to place the text vertically.
    TextHeight = km::roundToInt(TextHeight * ZoomY);
    const int boxWidth = DrawBox.Right - DrawBox.Left;
    const int boxHeight = DrawBox.Bottom - DrawBox.Top;
    const int savedLeft = Left;
    const int savedTop = Top;
    const std::uint32_t savedAlignment = Alignment;
    const bool rotated = Alignment & taRotated;
    // Vertical alignment is applied by moving Left (rotated) or Top once, then the vertical bits
    // are cleared so the horizontal tests below and the right-by-box check compare plain values;
    // Alignment, Left and Top are restored at the end. Centred in a 100-pixel box with TextHeight
    // 40, Top moves down by 30.
    if (Alignment & taVerticalMask) {
        const bool centre = Alignment & taVCenter;
        Alignment &= ~static_cast<std::uint32_t>(taVerticalMask);
        if (rotated) {
            Left = centre ? Left + (boxWidth - TextHeight) / 2 : DrawBox.Right - TextHeight;
        } else if (!ClipToBox) {
            Top = centre ? Top + (boxHeight - TextHeight) / 2 : DrawBox.Bottom - TextHeight - 1;
        }
    }
    const std::uint32_t horizontal = Alignment & taHorizontalMask;
    const bool rtl = Flags & flRTLReading;
    LinesDrawn = 0;
    // With several lines, the first drops its bottom side, the last drops its top side and the
    // ones between drop both; a single line keeps every side of FrameTyp.
    auto sidesFor = [this](int index, int count) -> std::uint16_t {
        std::uint16_t sides = FrameTyp;
        if (count > 1) {
            if (index == 0) sides &= ~fbBottom;
            else if (index == count - 1) sides &= ~fbTop;
            else sides &= ~(fbTop | fbBottom);
        }
        return sides;
    };
    const int count = static_cast<int>(ExpandedText.size());
    if (!rotated) {
        int y = Top + GapY;
        const int pitch = km::roundToInt(LineSpacing * ZoomY) + fontPixels;
        const bool placing = p || sink;
        // In design mode a single field line starting with '[' that is wider than the clip is
        // placed by its right end, so its end stays visible and its start is clipped.
        const bool designRight = placing && Engine().RunMode == rmDesign && count == 1 &&
                                 ExpandedText.first().startsWith(QLatin1Char('[')) &&
                                 fm().horizontalAdvance(ExpandedText.first()) > clip.Right - clip.Left;
        // An export that places right-aligned lines by the box alone needs
        // no left ends for them.
        const bool rightByBox = !p && exportTarget_ && exportTarget_->PlacesRightAlignedLinesByBox() &&
                                Alignment == taRight;
        for (int i = 0; i < count; ++i) {
            // Once the next line would pass the clip bottom, no further lines are drawn or
            // counted.
            if (ClipToBox && y + pitch > clip.Bottom)
                break;
            if (!placing) {
                ++LinesDrawn;
                y += pitch;
                continue;
            }
            const auto [line, endsParagraph] = splitMark(ExpandedText.at(i));
            // Left-aligned lines need no measuring.
            int x = Left + GapX;
            int extra = 0;
            // The line's x is then the right end of the box inside its gaps, and the line is never
            // measured.
            if (rightByBox && !designRight)
                x = Left + boxWidth - GapX - 1;
            else if (designRight || horizontal == taRight)
                x = Left + boxWidth - GapX - fm().horizontalAdvance(line) - 1;
            else if (horizontal == taCenter)
                x = Left + GapX + (boxWidth - 2 * GapX - fm().horizontalAdvance(line)) / 2;
            else if (horizontal == taJustify && !ToExporter && !endsParagraph)
                extra = boxWidth - 2 * GapX - fm().horizontalAdvance(line);
            if (p)
                drawLine(*p, line, x, y, extra, rtl);
            else
                (*sink)(DrawBox, x, y, line, sidesFor(i, count), this);
            ++LinesDrawn;
            y += pitch;
        }
    } else {
        int x = Left + GapX;
        const int pitch = km::roundToInt(LineSpacing * ZoomX) + fontPixels;
        for (int i = 0; i < count; ++i) {
            const auto [line, endsParagraph] = splitMark(ExpandedText.at(i));
            const int textWidth = fm().horizontalAdvance(line);
            int y = DrawBox.Bottom - GapY;
            int extra = 0;
            // Rotated lines run upward from y. Case 1 starts textWidth below the top gap so the
            // line ends at it; case 2 centres the line; case 3 starts at the bottom gap and may
            // spread the line; any other value starts at the bottom gap.
            switch (horizontal) {
            case 1: y = Top + GapY + textWidth; break;
            case 2: y = DrawBox.Bottom - GapY - (boxHeight - 2 * GapY - textWidth) / 2 - 1; break;
            case 3:
                y = Top + boxHeight - GapY;
                if (!ToExporter && !endsParagraph)
                    extra = boxHeight - 2 * GapY - textWidth;
                break;
            default: break;
            }
            if (p) {
                p->save();
                // The painter is moved to the line's start and turned by -90 degrees so the text
                // runs bottom to top; save and restore keep the turn from reaching the next line.
                p->translate(x, y);
                p->rotate(-90);
                drawLine(*p, line, 0, 0, extra, rtl);
                p->restore();
            } else if (sink) {
                (*sink)(DrawBox, x, y, line, 0, this);
            }
            ++LinesDrawn;
            x += pitch;
        }
    }
    // The fields changed for alignment are restored before the painter state is, so the next paint
    // starts from the view's own values.
    Alignment = savedAlignment;
    Left = savedLeft;
    Top = savedTop;
    if (p)
        p->restore();
}
