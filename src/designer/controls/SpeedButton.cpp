/*
 * Grouping works by scanning the parent's direct TkmSpeedButton children on each change:
 * notifyGroup copies AllowAllUp to the group's other members and releases them when this button is
 * down. Clicks reach SetDown through nextCheckState, so the same rules hold for the mouse and for
 * code.
 */
#include "designer/controls/SpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TkmSpeedButton::TkmSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(22, 22);
    setIconSize(QSize(16, 16));
}

void TkmSpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    // Only grouped buttons are checkable, and leaving a group also forces the button up.
    setCheckable(index != 0);
    if (index == 0)
        setChecked(false);
    notifyGroup();
}

void TkmSpeedButton::SetAllowAllUp(bool allow)
{
    allowAllUp_ = allow;
    notifyGroup();
}

void TkmSpeedButton::SetDown(bool down)
{
    // A down button in a group without AllowAllUp ignores a request to go up, so once one member
    // is pressed, one always stays down.
    if (groupIndex_ == 0 || down == isChecked() || (isChecked() && !allowAllUp_))
        return;
    setChecked(down);
    // Going up needs no notice to the group; going down releases the other buttons.
    if (down)
        notifyGroup();
}

void TkmSpeedButton::notifyGroup()
{
    if (groupIndex_ == 0 || !parentWidget())
        return;
    for (TkmSpeedButton* other : parentWidget()->findChildren<TkmSpeedButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == this || other->groupIndex_ != groupIndex_)
            continue;
        other->allowAllUp_ = allowAllUp_;
        if (isChecked() && other->isChecked())
            other->setChecked(false);
    }
}

void TkmSpeedButton::nextCheckState()
{
    // A click on a grouped button: down, or up again only when allowed.
    SetDown(!isChecked());
}

void TkmSpeedButton::SetGrayedInactive(bool grayed)
{
    grayed_ = grayed;
    update();
}

void TkmSpeedButton::enterEvent(QEnterEvent* event)
{
    pointed_ = true;
    QToolButton::enterEvent(event);
    update();
}

void TkmSpeedButton::leaveEvent(QEvent* event)
{
    pointed_ = false;
    QToolButton::leaveEvent(event);
    update();
}

void TkmSpeedButton::paintEvent(QPaintEvent* event)
{
    // Only a flat, enabled, grayed button that is not under the pointer is drawn specially; every
    // other case uses the normal painting.
    if (!(grayed_ && autoRaise() && isEnabled() && !pointed_)) {
        QToolButton::paintEvent(event);
        return;
    }
    // Grey until pointed at: the picture in the disabled (grey) mode.
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the style option's icon is swapped for the disabled-mode pixmap; the button's own icon
    // is unchanged.
    option.icon = QIcon(icon().pixmap(iconSize(), QIcon::Disabled));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
