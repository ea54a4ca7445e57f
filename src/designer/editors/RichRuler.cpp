/*
 * Draws a ruler above the rich-text editor with a centimetre scale over the text's width and three
 * indent markers, and lets the user drag those markers. Geometry maps between indents and ruler
 * positions using the editor's viewport, document margin and horizontal scroll, so each paint and
 * mouse event computes it afresh. A press picks the marker under the mouse, and moves keep a
 * provisional dragIndents_ that painting shows in place of indents_. The release commits the
 * result and emits indentsChanged. The owner calls SetIndents to show the current paragraph's
 * indents.
 */
#include "designer/editors/RichRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

using km::design::TkmIndents;
using km::design::TkmRulerGeometry;

namespace {

constexpr int kHeight = 26;
// Half the width and the height of a marker's triangle.
constexpr double kMarkerHalf = 5;
constexpr double kMarkerHeight = 7;
// The markers in the colours of the tool bar's pictures.
const QColor kMarkerLine(0x37, 0x47, 0x4f);
const QColor kMarkerFill(0x90, 0xa4, 0xae);

}  // namespace

TkmRichRuler::TkmRichRuler(QTextEdit& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(kHeight);
    setMouseTracking(true);
    // The scale's origin depends on the horizontal scroll, so scrolling repaints the ruler.
    connect(editor_.horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TkmRichRuler::sizeHint() const { return QSize(400, kHeight); }

void TkmRichRuler::SetIndents(const TkmIndents& indents)
{
    // The call is skipped only for the same indents when nothing is being dragged. During a drag
    // it always repaints.
    if (indents == indents_ && dragged_ == Marker::None)
        return;
    indents_ = indents;
    update();
}

TkmRulerGeometry TkmRichRuler::Geometry() const
{
    const QWidget* viewport = editor_.viewport();
    const QTextDocument* document = editor_.document();
    const double margin = document->documentMargin();
    // Both widgets are mapped through the window, so the offset is right whatever widgets lie
    // between them. With a viewport 3 px right of the ruler, a margin of 4 and a scroll of 10, the
    // origin is -3.
    const double left = viewport->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    // A text width of 0 or less means the text wraps at the viewport's width.
    const double textWidth = document->textWidth() > 0 ? document->textWidth() : viewport->width();
    return TkmRulerGeometry(left + margin - editor_.horizontalScrollBar()->value(), textWidth - 2 * margin);
}

void TkmRichRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const TkmRulerGeometry geometry = Geometry();
    paintScale(painter, geometry);
    // During a drag the provisional indents are drawn, not the committed ones.
    const TkmIndents& shown = dragged_ == Marker::None ? indents_ : dragIndents_;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Marker m : {Marker::First, Marker::Left, Marker::Right})
        paintMarker(painter, geometry.X(m, shown), m);
}

// The text's box in white, with a tick every quarter centimetre and the
// whole centimetres numbered.
void TkmRichRuler::paintScale(QPainter& painter, const TkmRulerGeometry& geometry) const
{
    const QRectF box(geometry.Origin(), 4, geometry.Width(), height() - 8);
    painter.fillRect(box, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // At 96 dpi a quarter centimetre is 96 ÷ 2.54 ÷ 4 ≈ 9.45 px. A zero resolution draws only the
    // box.
    const double perQuarter = logicalDpiX() / 2.54 / 4;
    if (perQuarter <= 0)
        return;
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    painter.setPen(palette().color(QPalette::WindowText));
    const double middle = box.center().y();
    // The marks start one quarter in, so none is drawn at the origin, and they stop before the
    // right edge.
    for (int quarter = 1; quarter * perQuarter < geometry.Width(); ++quarter) {
        // Adding 0.5 puts each 1-pixel line on a pixel centre, so it draws crisply.
        const double x = std::round(geometry.Origin() + quarter * perQuarter) + 0.5;
        // Every fourth quarter carries the centimetre number: quarter 4 shows "1" and quarter 8
        // shows "2".
        if (quarter % 4 == 0) {
            painter.drawText(QRectF(x - 12, box.top(), 24, box.height()), Qt::AlignCenter,
                             QString::number(quarter / 4));
        } else {
            // Half-centimetre ticks are 6 px tall; the other ticks are 3 px.
            const double half = quarter % 2 == 0 ? 3 : 1.5;
            painter.drawLine(QPointF(x, middle - half), QPointF(x, middle + half));
        }
    }
}

// The first-line marker points down from the top edge; the left and right
// markers point up from the bottom edge, the left one over a small block.
void TkmRichRuler::paintMarker(QPainter& painter, double x, Marker marker) const
{
    QPainterPath path;
    if (marker == Marker::First) {
        path.moveTo(x - kMarkerHalf, 0.5);
        path.lineTo(x + kMarkerHalf, 0.5);
        path.lineTo(x, kMarkerHeight + 0.5);
    } else {
        // The left triangle stands 4 px up, leaving room for its block below.
        const double base = height() - (marker == Marker::Left ? 4 : 0.5);
        path.moveTo(x - kMarkerHalf, base);
        path.lineTo(x + kMarkerHalf, base);
        path.lineTo(x, base - kMarkerHeight);
        if (marker == Marker::Left)
            path.addRect(QRectF(x - kMarkerHalf, height() - 4, 2 * kMarkerHalf, 3.5));
    }
    path.closeSubpath();
    painter.setPen(QPen(kMarkerLine, 1));
    painter.setBrush(kMarkerFill);
    painter.drawPath(path);
}

void TkmRichRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A press that misses every marker gives None, and later moves then only change the mouse
    // cursor.
    dragged_ = Geometry().MarkerAt(event->position(), height(), indents_);
    dragIndents_ = indents_;
}

void TkmRichRuler::mouseMoveEvent(QMouseEvent* event)
{
    const TkmRulerGeometry geometry = Geometry();
    if (dragged_ == Marker::None) {
        const bool over = geometry.MarkerAt(event->position(), height(), indents_) != Marker::None;
        setCursor(over ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // Each move starts again from the indents at the press, not from the previous move's result.
    dragIndents_ = geometry.Dragged(dragged_, event->position().x(), indents_);
    update();
}

void TkmRichRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragged_ == Marker::None || event->button() != Qt::LeftButton)
        return;
    const TkmIndents indents = Geometry().Dragged(dragged_, event->position().x(), indents_);
    // The drag ends and indents_ takes the new value before the signal. The followSelection that
    // ApplyIndents sets off then calls SetIndents with equal indents and no drag, and returns at
    // once.
    dragged_ = Marker::None;
    // A click that moves nothing emits no signal.
    if (indents != indents_) {
        indents_ = indents;
        emit indentsChanged(indents);
    }
    update();
}
