#pragma once

#include "dialogs/StdControl.h"

// A one-line edit box.
class TkmEditControl : public TkmStdControl {
public:
    TkmEditControl();

    QString ClassName() const override { return QStringLiteral("TkmEditControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    QString Text = QStringLiteral("Edit");
    bool ReadOnly = false;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// A multi-line edit box. Its text is one string whose lines are separated
// by carriage return and line feed.
class TkmMemoControl : public TkmStdControl {
public:
    TkmMemoControl();

    QString ClassName() const override { return QStringLiteral("TkmMemoControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    km::Variant CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                           const km::Variant& arg3) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // The lines of the text; a line break at the very end adds no line.
    QStringList Lines() const;
    void SetLines(const QStringList& lines);

    QString Text = QStringLiteral("Memo");
    bool ReadOnly = false;

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};

// The frame of an edit box as drawn without windows: a sunken box in the
// control's colour.
void PaintPlainEditBox(QPainter& canvas, const QRect& box, const TkmStdControl& control);
