#pragma once

#include "dialogs/StdControl.h"

// A push button. A modal result of 1 or 2 closes the running dialog with it;
// the button with result 1 is the default (Enter), the one with 2 the cancel
// button (Escape).
class TkmButtonControl : public TkmStdControl {
public:
    TkmButtonControl();

    QString ClassName() const override { return QStringLiteral("TkmButtonControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // Sets the modal result with the default and cancel flags it implies.
    void SetModalResult(int result);

    QString Caption = QStringLiteral("Button");
    int ModalResult = 0;
    bool Cancel = false;
    bool Default = false;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// Base of the check box and the radio button: a caption beside a mark.
class TkmCheckControl : public TkmStdControl {
public:
    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // Sets the mark as the user or a script does.
    virtual void SetChecked(bool checked);

    std::uint8_t Alignment = 1;  // 0 caption left of the mark, 1 right of it
    bool Checked = false;
    QString Caption;

protected:
    TkmCheckControl(const QString& prefix, int width);
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

class TkmCheckBoxControl : public TkmCheckControl {
public:
    TkmCheckBoxControl() : TkmCheckControl(QStringLiteral("CheckBox"), 97) {}

    QString ClassName() const override { return QStringLiteral("TkmCheckBoxControl"); }
};

// A radio button: checking it clears the other radio buttons of its page.
class TkmRadioButtonControl : public TkmCheckControl {
public:
    TkmRadioButtonControl() : TkmCheckControl(QStringLiteral("RadioButton"), 113) {}

    QString ClassName() const override { return QStringLiteral("TkmRadioButtonControl"); }

    void SetChecked(bool checked) override;
};
