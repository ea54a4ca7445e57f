#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace km {

// The number, date and time conventions the system formats and parses with.
// They never come from the environment's LANG: fixed defaults (those of the
// Chinese desktop the reports were made on), replaceable through a setting.
// Date and time formats use the classic desktop notation: y year, m month
// (minutes after h), d day, h hour, n minute, s second, z millisecond.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QChar dateSeparator = QLatin1Char('-');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("yyyy-m-d");
    QString longDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
    QString shortTimeFormat = QStringLiteral("h:nn");
    QString longTimeFormat = QStringLiteral("h:nn:ss");
    QString timeAmString = QStringLiteral("上午");
    QString timePmString = QStringLiteral("下午");
    QStringList shortMonthNames;
    QStringList longMonthNames;
    QStringList shortDayNames;  // Sunday first
    QStringList longDayNames;

    FormatSettings();

    // The process-wide settings (the platform's locale information).
    static const FormatSettings& current();
    // Replaces the process-wide settings; for the program's start-up and tests.
    static void setCurrent(const FormatSettings& settings);
    // Reads overrides from the settings store (group "Locale").
    static FormatSettings fromSettingsStore();
};

// Date-time values are days since 1899-12-30 with the time as fraction.
namespace datetime {
double encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
// Splits a date-time value; false when it is outside the supported range.
bool decode(double value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec);
double now();
int dayOfWeek(double value);  // 1 = Sunday ... 7 = Saturday

QString format(const QString& pattern, double value, const FormatSettings& fs = FormatSettings::current());
// Short date, then the long time when the value has a time part.
QString toText(double value, const FormatSettings& fs = FormatSettings::current());
// Parse with the short date format's order / the time separator; raise
// ConversionError when the text is no date or time.
double parseDate(const QString& text, const FormatSettings& fs = FormatSettings::current());
double parseTime(const QString& text, const FormatSettings& fs = FormatSettings::current());
double parseDateTime(const QString& text, const FormatSettings& fs = FormatSettings::current());
}  // namespace datetime

}  // namespace km
