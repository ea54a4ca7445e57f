/*
 * Paints the preview model's pages and turns mouse, wheel and key input on them into calls on the
 * owning TkmPreviewForm and its model. A left press goes to the object under it first; if nothing
 * takes it, dragging scrolls by hand until the button is released. Mouse tracking lets moves reach
 * OfferPoint without a button held, but only when the report has a mouse-over handler.
 */
#include "gui/PreviewBox.h"

#include "app/Report.h"
#include "gui/PreviewForm.h"
#include "output/PreviewModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

TkmPBox::TkmPBox(TkmPreviewForm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Tells Qt the widget paints every pixel itself, so the background is not cleared before
    // paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 40);
}

void TkmPBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    form_.Model().Paint(painter, event->rect(), palette().color(QPalette::Window));
}

void TkmPBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form_.Relayout();
}

void TkmPBox::mousePressEvent(QMouseEvent* event)
{
    TkmPreviewModel& model = form_.Model();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        form_.ShowContextMenu(mapToGlobal(point));
        return;
    }
    if (event->button() != Qt::LeftButton || model.PageCount() == 0)
        return;
    // PageAt counts from 0 and gives a negative number between pages, while page numbers count
    // from 1: a press on the third page sets page 3.
    const int page = model.PageAt(point);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    model.ObjectClick = form_.Report().OnObjectClick;
    if (model.OfferPoint(point, true, cursor))
        return;
    handScrolling_ = true;
    // Global positions keep the drag reference fixed while the pages move under the cursor.
    last_ = event->globalPosition().toPoint();
    setCursor(Qt::ClosedHandCursor);
    // A click between pages keeps the current page.
    if (page >= 0)
        model.SetCurrentPageNo(page + 1);
    model.UpdateStatus();
}

void TkmPBox::mouseMoveEvent(QMouseEvent* event)
{
    TkmPreviewModel& model = form_.Model();
    if (handScrolling_) {
        const QPoint now = event->globalPosition().toPoint();
        // Moving the mouse 10 pixels to the right scrolls by -10, so the pages follow the hand.
        form_.ScrollBy(last_.x() - now.x(), last_.y() - now.y());
        last_ = now;
        return;
    }
    if (!form_.Report().OnMouseOverObject || model.PageCount() == 0)
        return;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    model.MouseOverObject = form_.Report().OnMouseOverObject;
    if (!model.OfferPoint(event->position().toPoint(), false, cursor))
        cursor = Qt::ArrowCursor;
    setCursor(cursor);
}

void TkmPBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && handScrolling_) {
        handScrolling_ = false;
        unsetCursor();
    }
}

void TkmPBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    TkmPreviewModel& model = form_.Model();
    const int page = model.PageAt(event->position().toPoint());
    if (page < 0)
        return;
    model.SetCurrentPageNo(page + 1);
    if (form_.CanEditPages())
        form_.EditPage();
}

void TkmPBox::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    // Each 120 units of angle delta is one notch; one notch up with WheelStep 3 scrolls 30 up, and
    // a delta under 120 scrolls nothing.
    form_.ScrollBy(0, -notches * 10 * form_.WheelStep);
    event->accept();
}

void TkmPBox::keyPressEvent(QKeyEvent* event)
{
    // Keys the form does not handle go on to QWidget.
    if (!form_.HandleKey(event))
        QWidget::keyPressEvent(event);
}
