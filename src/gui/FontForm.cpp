/*
 * A dialog edits a km::Font by embedding a Qt font chooser and adding a colour button, because the
 * chooser has no colour of its own. The starting font is kept whole in start_, and its colour in
 * color_, which the colour button updates. ChosenFont copies start_ and overwrites the name, size,
 * style and colour from the chooser and color_. OK and Cancel close the dialog with mrOk or
 * mrCancel.
 */
#include "gui/FontForm.h"

#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kColorText = 53523;  // "颜色(&o)..."
constexpr int kFontCaption = 53522;  // "字体"

}  // namespace

TkmFontForm::TkmFontForm(const km::Font& font, QWidget* parent)
    : QDialog(parent), start_(font), color_(font.color), fonts_(new QFontDialog(this)),
      colorButton_(new QPushButton(LoadText(kColorText), this))
{
    setObjectName(QStringLiteral("TkmFontForm"));
    setWindowTitle(LoadText(kFontCaption));
    // The font chooser sits in the form as a part of it, without buttons of
    // its own.
    fonts_->setObjectName(QStringLiteral("Fonts"));
    // Qt::Widget makes the chooser an ordinary child laid out in the form instead of a separate
    // window, and the non-native option keeps it a Qt widget that can be placed there.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont initial(font.name);
    // Point sizes below 1 are raised to 1, because a font needs a positive size; a stored size of
    // 0 opens the chooser at 1 pt.
    initial.setPointSize(std::max(1, font.size));
    initial.setBold(font.style & km::fsBold);
    initial.setItalic(font.style & km::fsItalic);
    initial.setUnderline(font.style & km::fsUnderline);
    initial.setStrikeOut(font.style & km::fsStrikeOut);
    fonts_->setCurrentFont(initial);
    colorButton_->setObjectName(QStringLiteral("FontColor"));
    showColor();
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        // An invalid colour means the colour dialog was cancelled, so the old colour and swatch
        // stay.
        const QColor chosen = QColorDialog::getColor(km::toQColor(color_), this);
        if (chosen.isValid()) {
            color_ = km::fromQColor(chosen);
            showColor();
        }
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(LoadText(km::txt::Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(mrOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
    auto* row = new QHBoxLayout;
    row->addWidget(colorButton_);
    row->addStretch(1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(row);
}

void TkmFontForm::showColor()
{
    // The button's icon is a 16 by 16 swatch of the current colour, redrawn after each change.
    QPixmap sample(16, 16);
    sample.fill(km::toQColor(color_));
    colorButton_->setIcon(QIcon(sample));
}

km::Font TkmFontForm::ChosenFont() const
{
    const QFont chosen = fonts_->currentFont();
    // Starting from a copy keeps every member that the dialog does not edit.
    km::Font font = start_;
    font.name = chosen.family();
    // pointSize is -1 for a font sized in pixels, and the old size is kept in that case.
    if (chosen.pointSize() > 0)
        font.size = chosen.pointSize();
    // The style is rebuilt from the four flags alone, so any other bit of the starting style is
    // cleared.
    font.style = static_cast<std::uint8_t>((chosen.bold() ? km::fsBold : 0) | (chosen.italic() ? km::fsItalic : 0) |
                                           (chosen.underline() ? km::fsUnderline : 0) |
                                           (chosen.strikeOut() ? km::fsStrikeOut : 0));
    font.color = color_;
    return font;
}
