/*
 * Implements the date edit control. It holds a date as a day-count double, starts at the current
 * time, and shows it in the short or long date format of the current settings. The "Date" property
 * reads back only the whole days. Only the format byte is streamed after the base record.
 */
#include "dialogs/DateEditControl.h"

#include "dialogs/ListControls.h"
#include "platform/Locale.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <cmath>

TkmDateEditControl::TkmDateEditControl() : Date(km::datetime::now())
{
    NamePrefix = QStringLiteral("DateEdit");
    Color = kWindowColor;
    Width = 145;
    Height = 21;
    // Registers the names dfShort and dfLong for the values 0 and 1 that DateFormat takes.
    AddScriptConstants({{"dfShort", 0}, {"dfLong", 1}});
}

void TkmDateEditControl::SetDate(double date)
{
    Date = date;
    Changed();
}

double TkmDateEditControl::DateOnly() const
{
    // The whole days of the value: never a trip through text, which a
    // short date format with a two-digit year would turn into another
    // century. Before 1899-12-30 the day is the integral part as well
    // (-1.25 is 1899-12-29 06:00).
    return std::trunc(Date);
}

QString TkmDateEditControl::ShownText() const
{
    const km::FormatSettings& fs = km::FormatSettings::current();
    // Only format 1 selects the long format; every other value, out-of-range ones included, falls
    // back to the short one.
    return km::datetime::format(DateFormat == 1 ? fs.longDateFormat : fs.shortDateFormat, Date);
}

void TkmDateEditControl::RegisterProperties()
{
    TkmStdControl::RegisterProperties();
    AddProperty(QStringLiteral("Date"), 0);
    AddEnumProperty(QStringLiteral("DateFormat"), pdEnum, QStringLiteral("dfShort;dfLong"), {0, 1});
}

void TkmDateEditControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmStdControl::AssignProperty(name, value);
    if (IsProperty(name, "DATE")) {
        SetDate(value.toDateTime());
    } else if (IsProperty(name, "DATEFORMAT")) {
        DateFormat = static_cast<std::uint8_t>(value.toInt());
        Changed();
    }
}

km::Variant TkmDateEditControl::ReadProperty(const QString& name)
{
    km::Variant value = TkmStdControl::ReadProperty(name);
    if (!value.isUnassigned())
        return value;
    if (IsProperty(name, "DATE"))
        return km::Variant::dateTime(DateOnly());
    if (IsProperty(name, "DATEFORMAT"))
        return static_cast<int>(DateFormat);
    return value;
}

void TkmDateEditControl::ReadRecord(km::StreamReader& s)
{
    TkmStdControl::ReadRecord(s);
    // Goes through AssignProperty, the same path a script takes, so Changed is raised for the
    // loaded format.
    AssignProperty(QStringLiteral("DateFormat"), static_cast<int>(s.ReadByte()));
}

void TkmDateEditControl::WriteRecord(km::StreamWriter& s) const
{
    TkmStdControl::WriteRecord(s);
    s.WriteByte(DateFormat);
}

void TkmDateEditControl::PaintPlain(QPainter& canvas, const QRect& box) const
{
    PaintPlainDropDown(canvas, box, *this, ShownText());
}

void TkmDateEditControl::AddXmlAttributes(QStringList& a) const
{
    a << XmlAttribute(QStringLiteral("DateFormat"), QString::number(DateFormat));
}
