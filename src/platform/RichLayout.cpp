/*
 * Lays a QTextDocument out once at a fixed width on a 96-dpi image device. For every line it
 * records the first character and the top and bottom in document coordinates. stopPosition,
 * heightFrom, advance and draw all answer from that list and from length_, both taken at
 * construction, so the document must not change while a RichLayout is in use. Lines are recorded
 * in document order, and lineOf relies on their starts rising with the index.
 */
#include "platform/RichLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace km {

namespace {

// Heights are compared with this much slack against rounding in the layout.
constexpr double kSlack = 1e-6;

// Fonts in points are sized for this device: 96 dots per inch.
QPaintDevice& measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 / 0.0254 is about 3779.5, which rounds to 3780 dots per meter.
        const int dotsPerMeter = static_cast<int>(std::lround(96 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

}  // namespace

RichLayout::RichLayout(QTextDocument& document, double width)
    : document_(document), width_(std::max(1.0, width)), length_(document.characterCount() - 1)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // The paint device and width are set only when they differ, since each change makes the
    // document lay out again.
    if (layout->paintDevice() != &measuringDevice())
        layout->setPaintDevice(&measuringDevice());
    if (document.textWidth() != width_)
        document.setTextWidth(width_);
    layout->documentSize();  // lays the whole text out
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* blockLayout = block.layout();
        const double y = blockLayout->position().y();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            // textStart is relative to the block, and the line's y is relative to the block
            // layout's position; both are made absolute here.
            lines_.push_back(Line{block.position() + line.textStart(), y + line.y(), y + line.y() + line.height()});
        }
    }
}

std::size_t RichLayout::lineOf(int position) const
{
    // Linear scan for the last line starting at or before the position; a position before every
    // line, or an empty list, gives 0.
    std::size_t found = 0;
    for (std::size_t i = 0; i < lines_.size() && lines_[i].start <= position; ++i)
        found = i;
    return found;
}

int RichLayout::stopPosition(int from, double height) const
{
    if (from >= length_ || lines_.empty())
        return length_;
    const std::size_t first = lineOf(from);
    const double top = lines_[first].top;
    for (std::size_t i = first; i < lines_.size(); ++i) {
        // Heights are measured from the top of from's line. With 20-pixel lines and height 50, the
        // bottoms are 20, 40 and 60, so the third line's start is returned. max(from, …) returns
        // from when even the first line does not fit.
        if (lines_[i].bottom - top > height + kSlack)
            return std::max(from, lines_[i].start);
    }
    return length_;
}

int RichLayout::heightFrom(int from) const
{
    if (from >= length_ || lines_.empty())
        return 0;
    const double top = lines_[lineOf(from)].top;
    // The slack keeps a bottom of 40.0000001 from rounding up to 41.
    return static_cast<int>(std::ceil(lines_.back().bottom - top - kSlack));
}

double RichLayout::advance(int from, int to) const
{
    if (from >= length_ || lines_.empty() || to <= from)
        return 0;
    const double top = lines_[lineOf(from)].top;
    return (to >= length_ ? lines_.back().bottom : lines_[lineOf(to)].top) - top;
}

int RichLayout::draw(QPainter& painter, int from, double height) const
{
    const int stop = stopPosition(from, height);
    if (lines_.empty() || from >= length_)
        return stop;
    const std::size_t first = lineOf(from);
    const double top = lines_[first].top;
    double bottom = top;
    // Every line before the stop is covered, or every line when the rest fits.
    for (std::size_t i = first; i < lines_.size() && (lines_[i].start < stop || stop == length_); ++i)
        bottom = lines_[i].bottom;
    if (bottom <= top)
        return stop;
    painter.save();
    // The translation puts the top of from's line at the painter's origin; the clip stays in
    // document coordinates.
    painter.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top, width_, bottom - top);
    context.palette.setColor(QPalette::Text, Qt::black);
    // An existing clip is narrowed rather than replaced, so drawing stays inside the caller's box.
    painter.setClipRect(context.clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    document_.documentLayout()->draw(&painter, context);
    painter.restore();
    return stop;
}

}  // namespace km
