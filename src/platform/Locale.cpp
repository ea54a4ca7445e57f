/*
 * Converts between calendar values and doubles whose whole part counts days from 1899-12-30 and
 * whose fraction is the time of day, and keeps the process-wide format settings. encode and decode
 * are the core that format and the parsers build on; format walks a pattern through formatInto,
 * and the parsers split text into numbers ordered by the short date format. Every conversion takes
 * a FormatSettings for separators, names and patterns; current() hands out one shared copy that
 * setCurrent overwrites.
 */
#include "platform/Locale.h"

#include "platform/Error.h"
#include "platform/Rounding.h"

#include <QDate>
#include <QDateTime>
#include <QSettings>

#include <cmath>

namespace km {

namespace {

// Built on first use with the default constructor; setCurrent assigns over it, so a reference from
// current() sees the new values.
FormatSettings& currentSettings()
{
    static FormatSettings settings;
    return settings;
}

constexpr qint64 kJulianDayOfZero = 2415019;  // 1899-12-30
constexpr double kMsPerDay = 86400000.0;

}  // namespace

// The weekday lists start with 日 at index 0, the index formatInto gets from dayOfWeek() - 1; short
// month names equal the long ones.
FormatSettings::FormatSettings()
{
    for (int m = 1; m <= 12; ++m) {
        static const char* const kNumbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
        longMonthNames << QString::fromUtf8(kNumbers[m - 1]) + QStringLiteral("月");
        shortMonthNames << longMonthNames.last();
    }
    static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
    for (const char* d : kDays) {
        longDayNames << QStringLiteral("星期") + QString::fromUtf8(d);
        shortDayNames << QStringLiteral("周") + QString::fromUtf8(d);
    }
}

const FormatSettings& FormatSettings::current() { return currentSettings(); }

void FormatSettings::setCurrent(const FormatSettings& settings) { currentSettings() = settings; }

// Overlays the defaults with the "Locale" group of the QSettings store: a separator only when the
// stored text is exactly one character, a format only when non-empty. Names and am/pm strings are
// not read.
FormatSettings FormatSettings::fromSettingsStore()
{
    FormatSettings fs;
    QSettings store;
    store.beginGroup(QStringLiteral("Locale"));
    auto readChar = [&store](const QString& key, QChar& target) {
        const QString v = store.value(key).toString();
        if (v.size() == 1)
            target = v.at(0);
    };
    auto readText = [&store](const QString& key, QString& target) {
        const QString v = store.value(key).toString();
        if (!v.isEmpty())
            target = v;
    };
    readChar(QStringLiteral("DecimalSeparator"), fs.decimalSeparator);
    readChar(QStringLiteral("ThousandSeparator"), fs.thousandSeparator);
    readChar(QStringLiteral("DateSeparator"), fs.dateSeparator);
    readChar(QStringLiteral("TimeSeparator"), fs.timeSeparator);
    readText(QStringLiteral("ShortDateFormat"), fs.shortDateFormat);
    readText(QStringLiteral("LongDateFormat"), fs.longDateFormat);
    readText(QStringLiteral("ShortTimeFormat"), fs.shortTimeFormat);
    readText(QStringLiteral("LongTimeFormat"), fs.longTimeFormat);
    return fs;
}

namespace datetime {

// Out-of-range parts throw instead of rolling over. Example: two days after day zero at 18:00
// gives 2 + 0.75 = 2.75; one day before at 06:00 gives -1 - 0.25 = -1.25.
double encode(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'%1-%2-%3' is not a valid date").arg(year).arg(month).arg(day));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw ConversionError(QStringLiteral("'%1:%2:%3' is not a valid time").arg(hour).arg(minute).arg(second));
    const double days = static_cast<double>(date.toJulianDay() - kJulianDayOfZero);
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    // Before the zero day the time fraction still counts forward from midnight.
    return days >= 0 ? days + time : days - time;
}

// The fraction is rounded half-even to milliseconds; a full day carries away from zero, so
// 2.99999999999 decodes as day 3 at 00:00. Negative values read the fraction forward from
// midnight, matching encode: -1.25 is day -1 at 06:00. Values between -1 and 0 truncate to day 0,
// so -0.5 decodes like 0.5.
bool decode(double value, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec)
{
    if (!std::isfinite(value) || std::fabs(value) > 2958466.0)
        return false;
    double whole = std::trunc(value);
    qint64 ms = static_cast<qint64>(roundHalfEven(std::fabs(value - whole) * kMsPerDay));
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        whole += value < 0 ? -1 : 1;
    }
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(whole) + kJulianDayOfZero);
    year = date.year();
    month = date.month();
    day = date.day();
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
    return true;
}

double now()
{
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    return encode(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second(), tm.msec());
}

// 1 is Sunday, 7 Saturday; the second modulo keeps negative counts in range: -1 gives ((5 % 7) +
// 7) % 7 + 1 = 6, a Friday.
int dayOfWeek(double value)
{
    const qint64 days = static_cast<qint64>(std::trunc(value));
    // 1899-12-30 was a Saturday (7).
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

namespace {

// The caller passes the lowered character at i, so the run is at least 1 and the pattern loop
// advances.
int countRun(const QString& p, int i, QChar c)
{
    int n = 0;
    while (i + n < p.size() && p.at(i + n).toLower() == c)
        ++n;
    return n;
}

QString pad(int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }

// depth is 0 for the caller's pattern and 1 inside a settings format pulled in by c, t or a long d
// run; at depth 1 those letters do not expand again, so a long d run writes nothing and t or c are
// copied as text.
void formatInto(QString& out, const QString& p, double value, const FormatSettings& fs, int depth)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!decode(value, year, month, day, hour, minute, second, msec))
        throw ConversionError(QStringLiteral("Invalid date-time value"));
    // Makes m or mm mean minutes right after an h run. Quotes, separators and am/pm markers skip
    // the update and spaces keep it, so "h:mm" and "h mm" give minutes, while the dot in "h.mm"
    // clears it and mm gives the month.
    bool lastWasHour = false;
    int i = 0;
    while (i < p.size()) {
        const QChar c = p.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = p.indexOf(c, i + 1);
            const int stop = end < 0 ? p.size() : end;
            out += p.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/')) { out += fs.dateSeparator; ++i; continue; }
        if (c == QLatin1Char(':')) { out += fs.timeSeparator; ++i; continue; }
        // Matched in any case but written as fixed lower-case text; only "ampm" uses the settings'
        // strings.
        if (p.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (p.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? fs.timeAmString : fs.timePmString;
            i += 4;
            continue;
        }
        if (p.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += hour < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const int n = countRun(p, i, lc);
        if (lc == QLatin1Char('y')) {
            // Year 5 prints 05 with yy and 0005 with yyy.
            out += n <= 2 ? pad(year % 100, 2) : pad(year, 4);
        } else if (lc == QLatin1Char('m')) {
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(minute) : pad(minute, 2);
            } else if (n == 1) {
                out += QString::number(month);
            } else if (n == 2) {
                out += pad(month, 2);
            } else if (n == 3) {
                out += fs.shortMonthNames.value(month - 1);
            } else {
                out += fs.longMonthNames.value(month - 1);
            }
        } else if (lc == QLatin1Char('d')) {
            // Five d give the short date format, six or more the long one.
            const int dow = dayOfWeek(value) - 1;
            if (n == 1) out += QString::number(day);
            else if (n == 2) out += pad(day, 2);
            else if (n == 3) out += fs.shortDayNames.value(dow);
            else if (n == 4) out += fs.longDayNames.value(dow);
            else if (depth == 0) formatInto(out, n == 5 ? fs.shortDateFormat : fs.longDateFormat, value, fs, 1);
        } else if (lc == QLatin1Char('h')) {
            out += n == 1 ? QString::number(hour) : pad(hour, 2);
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(minute) : pad(minute, 2);
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(second) : pad(second, 2);
        } else if (lc == QLatin1Char('z')) {
            out += n < 3 ? QString::number(msec) : pad(msec, 3);
        } else if (lc == QLatin1Char('t') && depth == 0) {
            formatInto(out, n == 1 ? fs.shortTimeFormat : fs.longTimeFormat, value, fs, 1);
        } else if (lc == QLatin1Char('c') && depth == 0) {
            // A value with no time part, such as midnight, prints only the short date.
            formatInto(out, fs.shortDateFormat, value, fs, 1);
            if (std::fabs(value - std::trunc(value)) > 0) {
                out += QLatin1Char(' ');
                formatInto(out, fs.longTimeFormat, value, fs, 1);
            }
        } else {
            // Runs ignore case but copy the first character n times, so "Xx" prints XX.
            out += QString(n, c);
        }
        if (lc != QLatin1Char(' '))
            lastWasHour = (lc == QLatin1Char('h'));
        i += n;
    }
}

// Splits text into numbers separated by any non-digit characters.
QList<int> numbersIn(const QString& text, QString* rest = nullptr)
{
    // "12:30.5" yields 12, 30, 5 with rest ":."; a digit run too long for an int converts to 0.
    QList<int> numbers;
    QString current;
    for (const QChar c : text) {
        if (c.isDigit()) {
            current += c;
        } else {
            if (!current.isEmpty()) {
                numbers << current.toInt();
                current.clear();
            }
            if (rest && !c.isSpace())
                *rest += c;
        }
    }
    if (!current.isEmpty())
        numbers << current.toInt();
    return numbers;
}

ConversionError notA(const char* what, const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid %2").arg(text, QString::fromLatin1(what)));
}

}  // namespace

// An empty pattern formats as "c".
QString format(const QString& pattern, double value, const FormatSettings& fs)
{
    QString out;
    formatInto(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, value, fs, 0);
    return out;
}

QString toText(double value, const FormatSettings& fs) { return format(QStringLiteral("c"), value, fs); }

// Only digits, spaces and date separators pass; two or three numbers follow the order of the
// letters' first appearance in the short date format. Two numbers keep the current year; with
// three, the year comes first only when y precedes m and d. With the current year 2031, "90" gives
// 2090, over 2081, so 1990.
double parseDate(const QString& text, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    for (const QChar c : t) {
        if (!c.isDigit() && c != fs.dateSeparator && c != QLatin1Char('/') && c != QLatin1Char('-') &&
            c != QLatin1Char('.') && !c.isSpace())
            throw notA("date", text);
    }
    const QList<int> n = numbersIn(t);
    if (n.size() < 2 || n.size() > 3)
        throw notA("date", text);
    // Order of year, month and day as the short date format gives it.
    const QString f = fs.shortDateFormat.toLower();
    const int yPos = f.indexOf(QLatin1Char('y'));
    const int mPos = f.indexOf(QLatin1Char('m'));
    const int dPos = f.indexOf(QLatin1Char('d'));
    int year = QDate::currentDate().year();
    int month = 0;
    int day = 0;
    if (n.size() == 2) {
        if (mPos < dPos) { month = n[0]; day = n[1]; } else { day = n[0]; month = n[1]; }
    } else if (yPos < mPos && yPos < dPos) {
        year = n[0];
        if (mPos < dPos) { month = n[1]; day = n[2]; } else { day = n[1]; month = n[2]; }
    } else if (mPos < dPos) {
        month = n[0]; day = n[1]; year = n[2];
    } else {
        day = n[0]; month = n[1]; year = n[2];
    }
    if (n.size() == 3 && year < 100) {
        // Two-digit years fall within 50 years of the current one.
        const int now = QDate::currentDate().year();
        year += (now / 100) * 100;
        if (year > now + 50) year -= 100;
        else if (year < now - 50) year += 100;
    }
    if (!QDate(year, month, day).isValid())
        throw notA("date", text);
    return encode(year, month, day);
}

// An am or pm marker is cut from either end, settings strings before literal ones; pm adds 12
// below 12 and am turns 12 into 0. Missing parts are 0, and the result is a fraction of a day:
// "2:30 pm" gives 14.5 / 24 ≈ 0.6042.
double parseTime(const QString& text, const FormatSettings& fs)
{
    QString t = text.trimmed();
    int addHours = 0;
    for (const auto& [marker, add] : {std::pair{fs.timeAmString, 0}, std::pair{fs.timePmString, 12},
                                      std::pair{QStringLiteral("am"), 0}, std::pair{QStringLiteral("pm"), 12}}) {
        if (!marker.isEmpty() && (t.endsWith(marker, Qt::CaseInsensitive) || t.startsWith(marker, Qt::CaseInsensitive))) {
            t = t.endsWith(marker, Qt::CaseInsensitive) ? t.chopped(marker.size()) : t.mid(marker.size());
            addHours = add == 12 ? 12 : -1;
            break;
        }
    }
    QString rest;
    const QList<int> n = numbersIn(t, &rest);
    for (const QChar c : rest) {
        if (c != fs.timeSeparator && c != QLatin1Char(':') && c != QLatin1Char('.'))
            throw notA("time", text);
    }
    if (n.isEmpty() || n.size() > 4)
        throw notA("time", text);
    int hour = n[0];
    if (addHours == 12 && hour < 12) hour += 12;
    if (addHours == -1 && hour == 12) hour = 0;
    const int minute = n.value(1);
    const int second = n.value(2);
    const int msec = n.value(3);
    if (hour > 23 || minute > 59 || second > 59 || msec > 999)
        throw notA("time", text);
    return encode(1899, 12, 30, hour, minute, second, msec);
}

// The first space splits date from time, so the time part may keep an am/pm marker; the parts
// combine with encode's sign rule.
double parseDateTime(const QString& text, const FormatSettings& fs)
{
    const QString t = text.trimmed();
    const int space = t.indexOf(QLatin1Char(' '));
    if (space < 0)
        return t.contains(fs.timeSeparator) ? parseTime(t, fs) : parseDate(t, fs);
    const double date = parseDate(t.left(space), fs);
    const double time = parseTime(t.mid(space + 1), fs);
    return date >= 0 ? date + time : date - time;
}

}  // namespace datetime

}  // namespace km
