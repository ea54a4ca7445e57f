#pragma once

#include "dialogs/StdControl.h"

// A list of items with one chosen item (none: -1).
class TkmListBoxControl : public TkmStdControl {
public:
    TkmListBoxControl();

    QString ClassName() const override { return QStringLiteral("TkmListBoxControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // Chooses an item; an index outside the items chooses none.
    void SetItemIndex(int index);
    void SetItems(const QStringList& items);

    QStringList Items;
    int ItemIndex = -1;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// Combo box styles.
enum TkmComboStyle : std::uint8_t { csDropDown = 0, csDropDownList = 2, csLookup = 3 };

// A drop-down list. Style csDropDown lets the user type a text of his own;
// csDropDownList only chooses; csLookup chooses among items written
// "display;value", showing the display part and yielding the value.
class TkmComboBoxControl : public TkmStdControl {
public:
    TkmComboBoxControl();

    QString ClassName() const override { return QStringLiteral("TkmComboBoxControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // Chooses an item (its text becomes the control's text); an index
    // outside the items chooses none.
    void SetItemIndex(int index);
    void SetItems(const QStringList& items);
    // The text the user typed into a drop-down combo box; no item is chosen
    // unless one reads exactly so.
    void SetEditText(const QString& text);
    void SetStyle(int style);
    // The text shown in the box: the chosen item, or what was typed.
    QString ShownText() const;
    // The value the "Text" property gives: for the lookup style the part
    // after the first ";", blanks trimmed.
    QString Value() const;
    // What the list shows of an item: in the lookup style the part before
    // the first ";".
    QString DisplayPart(const QString& item) const;

    QStringList Items;
    int ItemIndex = -1;
    std::uint8_t Style = csDropDown;
    QString EditText;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// A drop-down box as drawn without windows: the text and the arrow button.
void PaintPlainDropDown(QPainter& canvas, const QRect& box, const TkmStdControl& control, const QString& text);
