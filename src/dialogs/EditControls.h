#pragma once

#include "dialogs/StdControl.h"

// An edit box: its text and whether the user may change it ("Text",
// "ReadOnly"), stored in that order.
class TkmTextBoxControl : public TkmStdControl {
public:
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    QString Text;
    bool ReadOnly = false;

protected:
    explicit TkmTextBoxControl(const QString& text) : Text(text) {}
    // The text's and the read-only flag's XML attributes, the text under
    // that name.
    void AddTextAttributes(QStringList& attributes, const QString& textName) const;
};

// A one-line edit box.
class TkmEditControl : public TkmTextBoxControl {
public:
    TkmEditControl();

    QString ClassName() const override { return QStringLiteral("TkmEditControl"); }

    void RegisterProperties() override;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// A multi-line edit box. Its text is one string whose lines are separated
// by carriage return and line feed.
class TkmMemoControl : public TkmTextBoxControl {
public:
    TkmMemoControl();

    QString ClassName() const override { return QStringLiteral("TkmMemoControl"); }

    void RegisterProperties() override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;

    // The lines of the text; a line break at the very end adds no line.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// The frame of an edit box as drawn without windows: a sunken box in the
// control's colour.
void PaintPlainEditBox(QPainter& canvas, const QRect& box, const TkmStdControl& control);
