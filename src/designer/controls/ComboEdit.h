#pragma once

#include <QLineEdit>

class TkmSpeedButton;

// An edit box with a square chooser button at its right end (expression
// and value fields of the designer's dialogs). A click on the button
// focuses the box and reports the click; Enter and Escape reach the
// dialog's default and cancel buttons as in any edit box.
class TkmComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TkmComboEdit(QWidget* parent = nullptr);

    TkmSpeedButton* Button() const { return button_; }
    void SetButtonEnabled(bool enabled);
    void SetButtonHint(const QString& hint);
    void SetGlyph(const QIcon& glyph);

signals:
    void buttonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TkmSpeedButton* button_;
    bool buttonEnabled_ = true;
};
