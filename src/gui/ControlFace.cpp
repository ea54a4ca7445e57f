/*
 * Ties a widget to a dialog control. A bound face registers with the control and becomes its
 * Control. Refresh copies geometry, enabled state, font, colours and visibility, then runs the
 * subclass's Show, with the widget's signals blocked and updating_ set. FromUser runs user changes
 * under the same flag, so any refresh they cause is skipped. InstallControlRenderer draws Picture
 * faces off screen for the designer.
 */
#include "gui/ControlFace.h"

#include "model/EngineState.h"

#include <QEvent>
#include <QPainter>
#include <QMouseEvent>

TkmControlFaceBase::TkmControlFaceBase(TkmStdControl& control, QWidget* widget, Binding binding)
    : control_(control), widget_(widget), binding_(binding)
{
    widget->setObjectName(control.Name);
    if (binding_ == Binding::Bound) {
        control_.AttachFace(this);
        control_.Control = widget;
    }
}

TkmControlFaceBase::~TkmControlFaceBase()
{
    if (binding_ == Binding::Bound)
        control_.DetachFace(this);
    // Deletes the widget unless Qt already destroyed it, in which case the QPointer is null.
    delete widget_.data();
}

void TkmControlFaceBase::Refresh()
{
    // Skips a refresh that starts while another refresh or a user change is running.
    if (updating_ || !widget_)
        return;
    updating_ = true;
    const QSignalBlocker blocker(widget_);
    showCommon();
    Show();
    updating_ = false;
}

void TkmControlFaceBase::showCommon()
{
    QWidget& w = *widget_;
    w.setGeometry(control_.Left, control_.Top, control_.Width, control_.Height);
    w.setEnabled(control_.Enabled);
    w.setFont(control_.Font.toQFont());
    QPalette palette = w.palette();
    const QColor background = km::toQColor(control_.Color);
    const QColor text = km::toQColor(control_.Font.color);
    // For panel-coloured widgets the frame keeps the face colour and only the inner panel takes
    // the control's colour.
    if (ColourIsPanel()) {
        palette.setColor(QPalette::Window, km::toQColor(kControlFaceColor));
        palette.setColor(QPalette::Base, background);
    } else {
        palette.setColor(w.backgroundRole(), background);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
    }
    w.setPalette(palette);
    w.setAutoFillBackground(true);
    // Hidden controls stay hidden; a shown one appears with its window.
    if (w.parentWidget() && w.parentWidget()->isVisible())
        w.setVisible(control_.Visible);
    else
        w.setHidden(!control_.Visible);
}

bool TkmControlFaceBase::TakeFocus()
{
    // A hidden or disabled control refuses focus, and the caller learns this from false.
    if (!widget_ || !control_.Visible || !control_.Enabled)
        return false;
    widget_->setFocus(Qt::OtherFocusReason);
    return true;
}

void TkmControlFaceBase::FromUser(const std::function<void()>& change)
{
    if (updating_)
        return;
    updating_ = true;
    change();
    updating_ = false;
}

void TkmControlFaceBase::RunClick()
{
    emit AboutToClick();
    control_.Click();
    emit Clicked();
}

void TkmControlFaceBase::ClickOnMouseRelease()
{
    clickOnRelease_ = true;
    widget_->installEventFilter(this);
    // Children get the filter too, so a release over an inner part of the widget still counts.
    for (QWidget* child : widget_->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TkmControlFaceBase::eventFilter(QObject* watched, QEvent* event)
{
    if (clickOnRelease_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Only a left-button release inside the watched widget's own rectangle clicks; the event
        // is then passed on as usual.
        if (mouse->button() == Qt::LeftButton && w && w->rect().contains(mouse->position().toPoint()))
            RunClick();
    }
    return QObject::eventFilter(watched, event);
}

void InstallControlRenderer()
{
    SetControlRenderer([](TkmStdControl& control, QPainter& canvas, const QRect& box) {
        // The widget is made for the picture, drawn where the object is and
        // thrown away: the designer shows the control as the page's window
        // will, with its current text, font, colour and state.
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        // The host reaches the box's lower-right corner so the widget placed inside it is not
        // clipped.
        host.resize(box.right() + 1, box.bottom() + 1);
        const std::unique_ptr<TkmControlFaceBase> face =
            CreateControlFace(control, &host, TkmControlFaceBase::Binding::Picture);
        if (!face)
            return;
        QWidget* widget = face->Widget();
        widget->setGeometry(QRect(QPoint(0, 0), box.size()));
        // The widget is laid out at the origin, then painted at the box's position on the
        // designer's canvas.
        widget->render(&canvas, box.topLeft(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    });
}
