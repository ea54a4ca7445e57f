#pragma once

#include "dialogs/StdControl.h"

// A date picker. Its date is not stored with the template: a loaded picker
// shows the day it was made until a script or the user changes it.
class TkmDateEditControl : public TkmStdControl {
public:
    TkmDateEditControl();

    QString ClassName() const override { return QStringLiteral("TkmDateEditControl"); }

    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;

    // The picker's date-time (days since 1899-12-30, time as fraction).
    void SetDate(double date);
    // The picker's date at midnight, taken from the value itself.
    double DateOnly() const;
    // The date as the picker shows it: short or long date format.
    QString ShownText() const;

    double Date;
    std::uint8_t DateFormat = 0;  // 0 short, 1 long

protected:
    void PaintPlain(QPainter& canvas, const QRect& box) const override;
    void AddXmlAttributes(QStringList& attributes) const override;
};
