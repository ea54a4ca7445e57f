/*
 * Builds the colour panel as a fixed 96×132 frame of speed buttons that all share group 1, so
 * pressing one releases the rest. A table colour or "none" goes through choose, which stores the
 * colour, hides the panel and emits colorChosen. "other…" hides the panel first, runs the colour
 * dialog and, unless it is cancelled, stores the result, marks it with SetColor and emits.
 * SetColor only shows a colour on the buttons and emits nothing.
 */
#include "designer/controls/ColorSelector.h"

#include "designer/controls/SpeedButton.h"
#include "designer/properties/PropertyText.h"
#include "platform/Font.h"
#include "platform/KmLocale.h"

#include <QColorDialog>
#include <QPainter>

namespace {

// A swatch outlined in the shadow colour.
QIcon swatch(std::uint32_t color, int size, const QColor& shadow)
{
    // The picture is one pixel taller than wide, and its bottom row stays transparent; the outline
    // is drawn after the fill, over the fill's edge.
    QPixmap picture(size, size + 1);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.fillRect(0, 0, size - 1, size - 1, km::toQColor(color));
    p.setPen(shadow);
    p.drawRect(0, 0, size - 1, size - 1);
    return QIcon(picture);
}

}  // namespace

TColorSelector::TColorSelector(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ColorSelector"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFixedSize(96, 132);
    const QColor shadow = palette().color(QPalette::Dark);
    const auto& vocabulary = km::design::ColorVocabulary();
    for (int i = 0; i < 16; ++i) {
        auto* button = new TkmSpeedButton(this);
        button->SetGroupIndex(1);
        // Four columns at a 22-pixel pitch from (4, 4): i = 5 lands at column 1, row 1, so (26,
        // 26). The last row ends at y 92, where "none" starts.
        button->move(4 + 22 * (i % 4), 4 + 22 * (i / 4));
        const std::uint32_t color = vocabulary.at(static_cast<size_t>(i)).second;
        button->setIcon(swatch(color, 16, shadow));
        button->setToolTip(vocabulary.at(static_cast<size_t>(i)).first);
        // The colour is captured by value, so each button reports its own table entry.
        connect(button, &QToolButton::clicked, this, [this, color] { choose(color); });
        colors_.push_back(button);
    }
    const auto wide = [this](int y, int text) {
        auto* button = new TkmSpeedButton(this);
        button->SetGroupIndex(1);
        button->setFixedSize(88, 18);
        button->move(4, y);
        button->setText(LoadText(text));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return button;
    };
    none_ = wide(92, 55229);
    other_ = wide(110, 55230);
    connect(none_, &QToolButton::clicked, this, [this] { choose(km::kNoColor); });
    connect(other_, &QToolButton::clicked, this, [this] {
        // The panel is hidden before the modal dialog opens. If the dialog is cancelled it returns
        // an invalid colour, and then the stored colour and the buttons stay as they were and
        // nothing is emitted.
        hide();
        const QColor chosen = QColorDialog::getColor(km::toQColor(color_), parentWidget(), QString(),
                                                     QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return;
        color_ = km::fromQColor(chosen);
        SetColor(color_);
        emit colorChosen(color_);
    });
}

void TColorSelector::choose(std::uint32_t color)
{
    color_ = color;
    hide();
    emit colorChosen(color);
}

void TColorSelector::SetColor(std::uint32_t color)
{
    color_ = color;
    TkmSpeedButton* press = color == km::kNoColor ? none_ : nullptr;
    for (int i = 0; i < 16 && !press; ++i) {
        if (km::design::ColorVocabulary().at(static_cast<size_t>(i)).second == color)
            press = colors_[static_cast<size_t>(i)];
    }
    other_->setIcon(QIcon());
    if (press) {
        press->SetDown(true);
        return;
    }
    // No table button matches, so every button must go up. Allowing all up on "other…" passes that
    // permission to the rest of group 1; without it, SetDown(false) would not release the down
    // button. The permission is switched off again afterwards.
    other_->SetAllowAllUp(true);
    for (TkmSpeedButton* button : colors_)
        button->SetDown(false);
    none_->SetDown(false);
    other_->SetAllowAllUp(false);
    other_->setIcon(swatch(color, 12, palette().color(QPalette::Dark)));
}
