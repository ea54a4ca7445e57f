/*
 * Turns doubles into decimal digits and formats them either with a fixed number of decimals or by
 * a pattern. A pattern has semicolon-separated sections: the first for positive values, the second
 * for negative values and the third for zero. DecimalDigits holds a sign, the significant digits
 * without trailing zeros, and an exponent, so that the value equals 0.digits × 10^exponent and
 * rounding works on the digits rather than in binary. formatNumberPattern splits and parses the
 * pattern, rounds the digits for the chosen section, and SectionWriter lays them onto the
 * section's tokens. A non-finite value reaching fromDouble throws ConversionError.
 */
#include "model/NumberFormat.h"

#include "platform/Error.h"
#include "platform/Variant.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace km {

// ---------------------------------------------------------------- digits

DecimalDigits DecimalDigits::fromDouble(double value)
{
    // Zero returns a default DecimalDigits with no digits. Fifteen significant digits are kept,
    // and the exponent is one more than the scientific one. For 0.05, "5.00000000000000e-02" gives
    // digits "5" and exponent -1.
    if (!std::isfinite(value))
        throw ConversionError(QStringLiteral("The number cannot be formatted"));
    DecimalDigits d;
    if (value == 0.0)
        return d;
    d.negative = value < 0;
    // d.ddddddddddddddde[+-]xx, rounded as printf's "%.14e" rounds.
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const char* e = std::find(buffer, written.ptr, 'e');
    char digits[16];
    int count = 0;
    for (const char* c = buffer; c < e; ++c) {
        if (*c != '.')
            digits[count++] = *c;
    }
    // Trailing zeros are dropped so that only significant digits remain; roundToDigits keeps the
    // same rule.
    while (count > 0 && digits[count - 1] == '0')
        --count;
    d.digits = QString::fromLatin1(digits, count);
    int exponent = 0;
    // The exponent text is signed, and from_chars rejects a leading '+', so the '+' is skipped.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), written.ptr, exponent);
    d.exponent = exponent + 1;
    return d;
}

namespace {

// Decides whether cutting the digits at index `keep` rounds up. Above 5 rounds up, and below 5
// rounds down. Exactly 5 rounds up if any non-zero digit follows; otherwise it goes to the even
// neighbour, so "125" kept to two digits gives 12 and "135" gives 14. With keep 0 the neighbour
// counts as 0, which is even.
bool dropRoundsUp(const QString& digits, int keep)
{
    const int first = digits.at(keep).digitValue();
    if (first != 5)
        return first > 5;
    for (int i = keep + 1; i < digits.size(); ++i) {
        if (digits.at(i) != QLatin1Char('0'))
            return true;
    }
    const int last = keep > 0 ? digits.at(keep - 1).digitValue() : 0;
    return last % 2 == 1;
}

}  // namespace

// Keeps `count` significant digits, and a negative count empties them. Rounding up carries through
// nines and may prepend a 1 and raise the exponent: "996" with exponent 3 rounded to two digits
// becomes "100" with exponent 4, then "1" once zeros are dropped. Empty digits reset the exponent
// to 0.
void DecimalDigits::roundToDigits(int count)
{
    if (count >= digits.size())
        return;
    if (count < 0) {
        digits.clear();
    } else if (!dropRoundsUp(digits, count)) {
        digits.truncate(count);
    } else {
        digits.truncate(count);
        int i = count - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            digits.prepend(QLatin1Char('1'));
            ++exponent;
        }
    }
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    if (digits.isEmpty())
        exponent = 0;
}

// Returns the digits before the point, padded with zeros when the exponent exceeds the digit
// count: "12" with exponent 4 gives "1200". The result is empty for zero and for values below 1.
QString DecimalDigits::integerDigits() const
{
    if (isZero() || exponent <= 0)
        return {};
    return digits.left(exponent).leftJustified(exponent, QLatin1Char('0'));
}

// Returns `count` digits after the point, writing zeros where the point lies left of the digits or
// the digits run out: "5" with exponent -1 gives "05" for two places.
QString DecimalDigits::fractionDigits(int count) const
{
    QString out;
    for (int i = 0; i < count; ++i) {
        const int index = exponent + i;
        out += index >= 0 && index < digits.size() ? digits.at(index) : QLatin1Char('0');
    }
    return out;
}

namespace {

// Puts the separator before every group of three counted from the right, so "1234567" becomes
// "1,234,567".
QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        out += digits.at(i);
        const int left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

}  // namespace

// Magnitudes of 1e15 or more go to formatFloat. The minus sign is written only when the rounded
// digits are not zero, and an empty integer part is written as "0".
QString formatFixed(double value, int decimals, bool grouping, const NumberSymbols& symbols)
{
    if (std::fabs(value) >= 1e15)
        return formatFloat(value, symbols.decimalSeparator);
    DecimalDigits d = DecimalDigits::fromDouble(value);
    d.roundToDecimals(decimals);
    QString whole = d.integerDigits();
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = d.negative && !d.isZero() ? QStringLiteral("-") : QString();
    out += grouping ? groupThousands(whole, symbols.thousandSeparator) : whole;
    if (decimals > 0)
        out += symbols.decimalSeparator + d.fractionDigits(decimals);
    return out;
}

// ---------------------------------------------------------------- pattern

namespace {

struct PatternToken {
    enum class Kind { Zero, Hash, Point, Literal, Exponent };
    Kind kind = Kind::Literal;
    QString text;              // literal text, or the exponent letter
    bool alwaysSign = false;   // exponent: "E+" writes "+" too
    int exponentDigits = 0;    // exponent: minimum digits
};

// One section of a number pattern, taken apart.
struct PatternSection {
    QList<PatternToken> tokens;
    int integerPlaces = 0;      // "0"/"#" before the point
    int integerMinimum = 0;     // integer places from the first "0" on
    int decimalPlaces = 0;      // "0"/"#" after the point
    int decimalMinimum = 0;     // decimal places up to the last "0"
    bool grouping = false;
    bool scientific = false;

    static PatternSection parse(const QString& text);
};

// Parses the pattern in one left-to-right pass. Quoted text up to the matching quote, or the end,
// becomes one literal. Only the first '.' is the point, and a comma anywhere just turns grouping
// on. 'E' or 'e' followed by a sign starts an exponent, whose following zeros set its minimum
// width. Placeholders after an exponent are dropped. "#,#00.0#" gives integerPlaces 4,
// integerMinimum 2, decimalPlaces 2 and decimalMinimum 1.
PatternSection PatternSection::parse(const QString& text)
{
    PatternSection s;
    bool afterPoint = false;
    int i = 0;
    auto addLiteral = [&s](const QString& literal) {
        s.tokens.append(PatternToken{PatternToken::Kind::Literal, literal, false, 0});
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = text.indexOf(c, i + 1);
            const int stop = end < 0 ? text.size() : end;
            addLiteral(text.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && s.scientific) {
            ++i;  // no digits after the exponent
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            s.tokens.append(PatternToken{zero ? PatternToken::Kind::Zero : PatternToken::Kind::Hash, {}, false, 0});
            if (afterPoint) {
                ++s.decimalPlaces;
                if (zero)
                    s.decimalMinimum = s.decimalPlaces;
            } else {
                ++s.integerPlaces;
                if (zero && s.integerMinimum == 0)
                    s.integerMinimum = 1;
                else if (s.integerMinimum > 0)
                    ++s.integerMinimum;
            }
            ++i;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            s.tokens.append(PatternToken{PatternToken::Kind::Point, {}, false, 0});
            ++i;
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
            ++i;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < text.size() &&
                   (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'))) {
            int n = 0;
            while (i + 2 + n < text.size() && text.at(i + 2 + n) == QLatin1Char('0'))
                ++n;
            s.tokens.append(PatternToken{PatternToken::Kind::Exponent, QString(c), text.at(i + 1) == QLatin1Char('+'), n});
            s.scientific = true;
            i += 2 + n;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return s;
}

// Writes the digits of one value into a section's tokens.
class SectionWriter {
public:
    SectionWriter(const PatternSection& section, const NumberSymbols& symbols) : s_(section), symbols_(symbols) {}

    // The digits must be rounded for the section already.
    QString write(const DecimalDigits& d, int exponent) const
    {
        // The integer digits are padded on the left to integerMinimum. The fraction takes
        // decimalPlaces digits and drops trailing zeros down to decimalMinimum, so "50" with
        // decimalMinimum 1 becomes "5".
        const QString whole = d.integerDigits();
        const int width = std::max<int>(whole.size(), s_.integerMinimum);
        const QString integer = whole.rightJustified(width, QLatin1Char('0'));
        QString fraction = d.fractionDigits(s_.decimalPlaces);
        while (fraction.size() > s_.decimalMinimum && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);

        QString out;
        int integerPlace = 0;
        int decimalPlace = 0;
        // Placeholders fill integer places until integerPlaces are used, then decimal places. A
        // decimal place whose digit was dropped writes nothing.
        for (const PatternToken& t : s_.tokens) {
            switch (t.kind) {
            case PatternToken::Kind::Literal:
                out += t.text;
                break;
            case PatternToken::Kind::Zero:
            case PatternToken::Kind::Hash:
                if (integerPlace >= s_.integerPlaces) {
                    if (decimalPlace < fraction.size())
                        out += fraction.at(decimalPlace);
                    ++decimalPlace;
                } else {
                    writeIntegerPlace(out, integer, integerPlace++);
                }
                break;
            case PatternToken::Kind::Point:
                // With no integer placeholders, every integer digit is written at the point. The
                // decimal separator is written only when some fraction digit remains.
                if (s_.integerPlaces == 0)
                    writeGrouped(out, integer, integer.size() - 1, 0);
                integerPlace = s_.integerPlaces;
                if (!fraction.isEmpty())
                    out += symbols_.decimalSeparator;
                break;
            case PatternToken::Kind::Exponent:
                // Writes the letter, then '-' for a negative exponent or '+' only for E+, then the
                // magnitude padded to exponentDigits, so E+00 with exponent 3 writes E+03.
                out += t.text;
                if (exponent < 0)
                    out += QLatin1Char('-');
                else if (t.alwaysSign)
                    out += QLatin1Char('+');
                out += QString::number(std::abs(exponent)).rightJustified(t.exponentDigits, QLatin1Char('0'));
                break;
            }
        }
        return out;
    }

private:
    // Integer place `place` (0 = leftmost) stands for the digit column
    // integerPlaces - 1 - place; the leftmost also takes any wider digits.
    void writeIntegerPlace(QString& out, const QString& integer, int place) const
    {
        // With integerPlaces 3 and integer "12345", place 0 writes columns 4 down to 2 ("123"),
        // place 1 writes column 1 ("4") and place 2 writes column 0 ("5").
        const int column = s_.integerPlaces - 1 - place;
        const int highest = place == 0 ? integer.size() - 1 : column;
        writeGrouped(out, integer, highest, column);
    }

    // Writes the digit columns from `highest` down to `lowest`.
    void writeGrouped(QString& out, const QString& integer, int highest, int lowest) const
    {
        // Columns past the integer's length are skipped, so '#' places above the number write
        // nothing. With grouping, a separator follows each column that is a positive multiple of
        // three.
        for (int column = highest; column >= lowest; --column) {
            if (column >= integer.size())
                continue;
            out += integer.at(integer.size() - 1 - column);
            if (s_.grouping && column > 0 && column % 3 == 0)
                out += symbols_.thousandSeparator;
        }
    }

    const PatternSection& s_;
    const NumberSymbols& symbols_;
};

// The digits of a value rounded for a section, with the exponent shown.
DecimalDigits roundedFor(const PatternSection& s, double value, int& exponent)
{
    // Fixed sections round to their decimal places. Scientific sections round to the total
    // placeholder count, at least one, then move the point after integerPlaces digits and report
    // the shift as the shown exponent. For 12345 with "0.00E+00", digits "123" with exponent 5
    // become exponent 1 and a shown exponent of 4, written 1.23E+04.
    DecimalDigits d = DecimalDigits::fromDouble(value);
    exponent = 0;
    if (!s.scientific) {
        d.roundToDecimals(s.decimalPlaces);
        return d;
    }
    d.roundToDigits(std::max(1, s.integerPlaces + s.decimalPlaces));
    if (!d.isZero()) {
        exponent = d.exponent - s.integerPlaces;
        d.exponent = s.integerPlaces;
    }
    return d;
}

// Splits on semicolons outside single or double quotes, keeping the quote characters for parse.
// Empty pieces stay as empty sections, so "0;;0" gives three sections.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

}  // namespace

// An empty pattern falls back to formatFloat. A missing or empty section is replaced by the first.
// A negative value gets '-' prepended only when it has no non-empty section of its own; its own
// section is written without an added sign.
QString formatNumberPattern(double value, const QString& pattern, const NumberSymbols& symbols)
{
    if (pattern.isEmpty())
        return formatFloat(value, symbols.decimalSeparator);
    const QStringList sections = splitSections(pattern);
    auto section = [&sections](int index) {
        const QString text = sections.value(index);
        return PatternSection::parse(text.isEmpty() ? sections.first() : text);
    };
    const bool ownNegative = value < 0 && sections.size() > 1 && !sections.at(1).isEmpty();
    const PatternSection chosen = section(value < 0 ? 1 : 0);
    int exponent = 0;
    const DecimalDigits d = roundedFor(chosen, value, exponent);
    if (d.isZero()) {
        // A value that rounds to zero is shown by the zero section, or
        // else by the first one, without a sign.
        const PatternSection zero = section(2);
        // Whether the value counts as zero is judged by the chosen section's rounding. The zero
        // section is then written with empty digits and exponent 0, so only '0' placeholders and
        // literals show.
        return SectionWriter(zero, symbols).write(DecimalDigits{}, 0);
    }
    const QString sign = value < 0 && !ownNegative ? QStringLiteral("-") : QString();
    return sign + SectionWriter(chosen, symbols).write(d, exponent);
}

}  // namespace km
