#include "export/SheetValue.h"

#include "platform/Error.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Dates a sheet shows as they are: from 1900-03-01 (before it the sheet's
// calendar counts a day that never was) up to the year 9999.
constexpr double kFirstSheetDate = 61;
constexpr double kEndOfSheetDates = 2958466;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether the text is made of what dates and times are written with:
// digits first, separators between them.
bool mayBeDate(const QString& text, const km::FormatSettings& settings)
{
    if (!isDigit(text.at(0)))
        return false;
    bool separated = false;
    for (const QChar c : text) {
        if (isDigit(c))
            continue;
        if (c != settings.dateSeparator && c != settings.timeSeparator && c != QLatin1Char('-') &&
            c != QLatin1Char('/') && c != QLatin1Char('.') && c != QLatin1Char(':') && c != QLatin1Char(' ') &&
            c != QLatin1Char('T'))
            return false;
        separated = true;
    }
    return separated;
}

std::optional<TkmSheetValue> numberOf(const QString& text, QChar decimal, QChar thousand)
{
    const bool percent = text.endsWith(QLatin1Char('%'));
    const qsizetype end = percent ? text.size() - 1 : text.size();
    qsizetype i = 0;
    const bool negative = i < end && text.at(i) == QLatin1Char('-');
    if (negative)
        ++i;
    QString digits;
    bool grouped = false;
    int groupDigits = 0;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            digits += c;
            ++groupDigits;
        } else if (c == thousand && thousand != decimal) {
            // 1 to 3 digits before the first separator, 3 between them.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (digits.isEmpty() || (grouped && groupDigits != 3))
        return std::nullopt;
    if (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
        return std::nullopt;  // leading zeros are part of a code
    QString fraction;
    if (i < end && text.at(i) == decimal) {
        for (++i; i < end && isDigit(text.at(i)); ++i)
            fraction += text.at(i);
        if (fraction.isEmpty())
            return std::nullopt;
    }
    if (i != end || digits.size() + fraction.size() > TkmSheetValue::kMaxDigits)
        return std::nullopt;
    bool ok = false;
    double value = QLocale::c().toDouble(fraction.isEmpty() ? digits : digits + QLatin1Char('.') + fraction, &ok);
    // "-0" would show without its sign.
    if (!ok || (negative && value == 0))
        return std::nullopt;
    if (negative)
        value = -value;
    if (percent)
        value /= 100;
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!fraction.isEmpty())
        format += QLatin1Char('.') + QString(fraction.size(), QLatin1Char('0'));
    if (percent)
        format += QLatin1Char('%');
    return TkmSheetValue{value, format};
}

// The date-time value as a cell when printing it with the pattern gives
// the text back.
std::optional<TkmSheetValue> dateOf(const QString& text, const QString& pattern, const km::FormatSettings& settings,
                                    double value)
{
    if (value < kFirstSheetDate || value >= kEndOfSheetDates)
        return std::nullopt;
    try {
        if (km::datetime::format(pattern, value, settings) != text)
            return std::nullopt;
    } catch (const km::Error&) {
        return std::nullopt;
    }
    if (std::optional<QString> format = TkmSheetValue::DateFormat(pattern, settings))
        return TkmSheetValue{value, *format};
    return std::nullopt;
}

std::optional<TkmSheetValue> isoDateOf(const QString& text, const km::FormatSettings& settings)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:([ T])(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    if (text.size() < 10 || text.at(4) != QLatin1Char('-'))
        return std::nullopt;
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString pattern = QStringLiteral("yyyy'-'mm'-'dd");
    if (m.hasCaptured(4)) {
        pattern += m.captured(4) == QLatin1String("T") ? QStringLiteral("'T'hh':'nn") : QStringLiteral(" hh':'nn");
        if (m.hasCaptured(7))
            pattern += QStringLiteral("':'ss");
    }
    const auto part = [&m](int n) { return m.hasCaptured(n) ? m.captured(n).toInt() : 0; };
    try {
        return dateOf(text, pattern, settings,
                      km::datetime::encode(part(1), part(2), part(3), part(5), part(6), part(7)));
    } catch (const km::Error&) {
        return std::nullopt;
    }
}

bool startsWith(const QString& pattern, int i, const char* word)
{
    return pattern.mid(i, static_cast<qsizetype>(qstrlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

int runLength(const QString& pattern, int i, QChar lower)
{
    int n = 0;
    while (i + n < pattern.size() && pattern.at(i + n).toLower() == lower)
        ++n;
    return n;
}

// Each character of a literal escaped, as the sheet writes them; blanks
// and the colon of times need no escape.
void appendLiteral(QString& out, const QString& literal)
{
    for (const QChar c : literal) {
        if (c != QLatin1Char(' ') && c != QLatin1Char(':'))
            out += QLatin1Char('\\');
        out += c;
    }
}

}  // namespace

std::optional<TkmSheetValue> TkmSheetValue::Of(const QString& text, QChar decimal, QChar thousand,
                                               const km::FormatSettings& settings)
{
    if (text.isEmpty())
        return std::nullopt;
    if (std::optional<TkmSheetValue> number = numberOf(text, decimal, thousand))
        return number;
    if (!mayBeDate(text, settings))
        return std::nullopt;
    // A date of the short date format, with the long time when it has one
    // (as a date-time value prints by default), or an ISO date.
    std::optional<double> value;
    try {
        value = km::datetime::parseDateTime(text, settings);
    } catch (const km::Error&) {
    }
    if (value) {
        for (const QString& pattern :
             {settings.shortDateFormat, settings.shortDateFormat + QLatin1Char(' ') + settings.longTimeFormat}) {
            if (std::optional<TkmSheetValue> date = dateOf(text, pattern, settings, *value))
                return date;
        }
    }
    return isoDateOf(text, settings);
}

std::optional<QString> TkmSheetValue::DateFormat(const QString& pattern, const km::FormatSettings& settings)
{
    QString out;
    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            const int stop = close < 0 ? static_cast<int>(pattern.size()) : static_cast<int>(close);
            appendLiteral(out, pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == QLatin1Char('/') || c == QLatin1Char(':')) {
            appendLiteral(out, QString(c == QLatin1Char('/') ? settings.dateSeparator : settings.timeSeparator));
            ++i;
            continue;
        }
        if (startsWith(pattern, i, "am/pm") || startsWith(pattern, i, "ampm") || startsWith(pattern, i, "a/p"))
            return std::nullopt;
        const QChar lc = c.toLower();
        const int n = runLength(pattern, i, lc);
        if (lc == QLatin1Char('y')) {
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (lc == QLatin1Char('m') || lc == QLatin1Char('n') || lc == QLatin1Char('d') ||
                   lc == QLatin1Char('h') || lc == QLatin1Char('s')) {
            // Month and day names, and the composite parts, are spelt by the
            // sheet in its own language: not as printed.
            if (n > 2)
                return std::nullopt;
            // The sheet reads "m" next to an hour or a second as minutes, as
            // the report reads "m" after an hour.
            const QChar code = lc == QLatin1Char('n') ? QLatin1Char('m') : lc;
            out += QString(std::min(n, 2), code);
        } else if (lc == QLatin1Char('z') || lc == QLatin1Char('t') || lc == QLatin1Char('c')) {
            return std::nullopt;
        } else {
            appendLiteral(out, QString(n, c));
        }
        i += n;
    }
    return out;
}
