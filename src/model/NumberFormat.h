#pragma once

#include <QChar>
#include <QString>

namespace km {

// The characters a number is written with.
struct NumberSymbols {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
};

// A number as decimal digits: value = 0.digits x 10^exponent. The digits
// carry no trailing zeros; no digits means zero.
struct DecimalDigits {
    QString digits;
    int exponent = 0;
    bool negative = false;

    // The value with 15 significant digits; raises ConversionError for
    // infinities and NaN.
    static DecimalDigits fromDouble(double value);

    bool isZero() const { return digits.isEmpty(); }
    // Keeps `count` leading digits (none when count <= 0), rounding the
    // dropped ones with halves going to the even neighbour.
    void roundToDigits(int count);
    void roundToDecimals(int decimals) { roundToDigits(exponent + decimals); }
    // Digits before the decimal point ("" for a value below 1).
    QString integerDigits() const;
    // Exactly `count` digits after the decimal point (padded with zeros).
    QString fractionDigits(int count) const;
};

// Fixed notation with exactly `decimals` decimals and 15 significant digits;
// values of 1E15 and more fall back to the general float text. Negative
// results that round to zero lose their sign.
QString formatFixed(double value, int decimals, bool grouping, const NumberSymbols& symbols);

// The classic picture formatting: "0" digit, "#" optional digit, "," anywhere
// among the digits turns on thousands grouping, the first "." places the
// decimal separator, "E+"/"E-" (also lower case) followed by zeros gives the
// exponent form, text in single or double quotes and every other character
// is copied. Up to three sections separated by ";" serve positive, negative
// and zero values; an empty or missing section falls back to the first one.
// A negative value formatted with the first section gets a leading "-".
// An empty pattern gives the general float text.
QString formatNumberPattern(double value, const QString& pattern, const NumberSymbols& symbols);

}  // namespace km
