#pragma once

#include "platform/Font.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

// The font dialog: name, style, size and effects, with the font colour
// below them. Starts from a font and gives the chosen one back with the
// character set it started with.
class TkmFontForm : public QDialog {
    Q_OBJECT
public:
    TkmFontForm(const km::Font& font, QWidget* parent = nullptr);

    km::Font ChosenFont() const;

private:
    void showColor();

    km::Font start_;
    km::Color color_;
    QFontDialog* fonts_;
    QPushButton* colorButton_;
};
