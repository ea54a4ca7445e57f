/*
 * A line edit with a child speed button at its right end. resizeEvent keeps the button square and
 * reserves room for it in the text margin. The button is enabled only when the owner wants it and
 * the box itself is enabled.
 */
#include "designer/controls/ComboEdit.h"

#include "designer/controls/SpeedButton.h"

#include <QEvent>

TkmComboEdit::TkmComboEdit(QWidget* parent) : QLineEdit(parent)
{
    button_ = new TkmSpeedButton(this);
    button_->setObjectName(QStringLiteral("ChooserButton"));
    button_->setText(QStringLiteral("…"));
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(21);
    // The box takes focus before buttonClicked is emitted, so a handler sees the box as the
    // focused widget.
    connect(button_, &QToolButton::clicked, this, [this] {
        setFocus();
        emit buttonClicked();
    });
}

void TkmComboEdit::SetButtonEnabled(bool enabled)
{
    buttonEnabled_ = enabled;
    // The wish is kept so that changeEvent can apply it again whenever the box's own enabled state
    // changes.
    button_->setEnabled(enabled && isEnabled());
}

void TkmComboEdit::SetButtonHint(const QString& hint) { button_->setToolTip(hint); }

void TkmComboEdit::SetGlyph(const QIcon& glyph)
{
    button_->setIcon(glyph);
    button_->setText(glyph.isNull() ? QStringLiteral("…") : QString());
}

void TkmComboEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // A square button at (width − height + 2, 2); the text stops before it.
    const int side = std::max(4, height() - 4);
    button_->setFixedSize(side, side);
    button_->move(width() - height() + 2, 2);
    setTextMargins(0, 0, height(), 0);
}

void TkmComboEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        button_->setEnabled(buttonEnabled_ && isEnabled());
}
