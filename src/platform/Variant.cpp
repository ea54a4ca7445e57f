/*
 * Implements conversions and operators for Variant, a value of one of seven types. Arithmetic
 * reduces each operand to a Number, which holds either a 64-bit integer or a double and remembers
 * whether it came from a date. Whole-number results become Integer when they fit in 32 bits and
 * Float otherwise. A Null operand makes the operators return Null, but makes conversions throw
 * ConversionError. String operands are parsed with the decimal separator of
 * FormatSettings::current(), and formatFloat and parseFloat give the text form of floats.
 */
#include "platform/Variant.h"

#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/Rounding.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace km {

namespace {

// These are the type names used in error messages; they differ from the lower-case names that
// typeName returns.
const char* displayTypeName(VarType t)
{
    switch (t) {
    case VarType::Unassigned: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Integer: return "Integer";
    case VarType::Float: return "Double";
    case VarType::DateTime: return "Date";
    case VarType::String: return "String";
    }
    return "Unknown";
}

[[noreturn]] void cannotConvert(VarType from, const char* to)
{
    throw ConversionError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(QLatin1String(displayTypeName(from)), QLatin1String(to)));
}

bool fitsInt32(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// An operand prepared for arithmetic: either a whole number or a float.
struct Number {
    bool isInteger = true;
    bool isDate = false;
    std::int64_t i = 0;
    double d = 0;
    double asDouble() const { return isInteger ? static_cast<double>(i) : d; }
};

Number toNumber(const Variant& v)
{
    Number n;
    switch (v.type()) {
    case VarType::Unassigned: break;
    // True becomes -1, so a Boolean mixed with numbers acts as all bits set. For example, true Or
    // 4 gives -1.
    case VarType::Boolean: n.i = v.rawBool() ? -1 : 0; break;
    case VarType::Integer: n.i = v.rawInt(); break;
    case VarType::Float: n.isInteger = false; n.d = v.rawDouble(); break;
    case VarType::DateTime: n.isInteger = false; n.isDate = true; n.d = v.rawDouble(); break;
    // A string is parsed as a float, so "3" + 1 gives the Float 4, not an Integer.
    case VarType::String: n.isInteger = false; n.d = v.toDouble(); break;
    // The callers shown test for Null before they get here; reaching this line throws.
    case VarType::Null: cannotConvert(VarType::Null, "Double");
    }
    return n;
}

enum class Op { Add, Sub, Mul };

Variant arithmetic(const Variant& a, const Variant& b, Op op)
{
    if (a.isNull() || b.isNull())
        return Variant::null();
    const Number x = toNumber(a);
    const Number y = toNumber(b);
    if (x.isInteger && y.isInteger) {
        const std::int64_t r = op == Op::Add ? x.i + y.i : op == Op::Sub ? x.i - y.i : x.i * y.i;
        // fromInt64 keeps a result within 32 bits as an Integer; 2147483647 + 1 becomes the Float
        // 2147483648.
        return Variant::fromInt64(r);
    }
    const double p = x.asDouble();
    const double q = y.asDouble();
    const double r = op == Op::Add ? p + q : op == Op::Sub ? p - q : p * q;
    // A date moved by a number stays a date; the distance of two dates is a number.
    const bool dateResult = op != Op::Mul && (x.isDate != y.isDate || (op == Op::Add && x.isDate));
    return dateResult ? Variant::dateTime(r) : Variant(r);
}

std::int64_t toWhole(const Variant& v)
{
    const Number n = toNumber(v);
    // A non-integer operand is rounded to a whole number with roundToInt64.
    return n.isInteger ? n.i : roundToInt64(n.d);
}

}  // namespace

Variant Variant::fromInt64(std::int64_t value)
{
    return fitsInt32(value) ? Variant(static_cast<int>(value)) : Variant(static_cast<double>(value));
}

bool Variant::isNumeric() const noexcept
{
    return type_ == VarType::Boolean || type_ == VarType::Integer || type_ == VarType::Float ||
           type_ == VarType::DateTime;
}

const char* Variant::typeName(VarType t)
{
    switch (t) {
    case VarType::Unassigned: return "unassigned";
    case VarType::Null: return "null";
    case VarType::Boolean: return "boolean";
    case VarType::Integer: return "integer";
    case VarType::Float: return "float";
    case VarType::DateTime: return "datetime";
    case VarType::String: return "string";
    }
    return "unknown";
}

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Unassigned: return 0;
    case VarType::Null: cannotConvert(type_, "Double");
    // True converts to -1, matching toNumber.
    case VarType::Boolean: return u_.b ? -1 : 0;
    case VarType::Integer: return u_.i;
    case VarType::Float:
    case VarType::DateTime: return u_.d;
    case VarType::String: {
        double value = 0;
        if (!parseFloat(s_, FormatSettings::current().decimalSeparator, value))
            cannotConvert(type_, "Double");
        return value;
    }
    }
    return 0;
}

int Variant::toInt() const
{
    if (type_ == VarType::Integer)
        return u_.i;
    const double d = toDouble();
    const double r = roundHalfEven(d);
    if (!std::isfinite(r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw VariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                               .arg(QLatin1String(displayTypeName(type_))));
    return static_cast<int>(r);
}

bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Unassigned: return false;
    case VarType::Null: cannotConvert(type_, "Boolean");
    case VarType::Boolean: return u_.b;
    case VarType::Integer: return u_.i != 0;
    case VarType::Float:
    case VarType::DateTime: return u_.d != 0;
    case VarType::String: {
        const QString t = s_.trimmed();
        // "true" and "false" are matched in any letter case; any other string must parse as a
        // number, which is true when non-zero. "yes" throws.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double value = 0;
        if (!parseFloat(t, FormatSettings::current().decimalSeparator, value))
            cannotConvert(type_, "Boolean");
        return value != 0;
    }
    }
    return false;
}

QString Variant::toString() const
{
    switch (type_) {
    case VarType::Unassigned:
    // Null and Unassigned both give an empty string.
    case VarType::Null: return QString();
    case VarType::Boolean: return u_.b ? QStringLiteral("True") : QStringLiteral("False");
    case VarType::Integer: return QString::number(u_.i);
    case VarType::Float: return formatFloat(u_.d, FormatSettings::current().decimalSeparator);
    case VarType::DateTime: return datetime::toText(u_.d);
    case VarType::String: return s_;
    }
    return QString();
}

double Variant::toDateTime() const
{
    switch (type_) {
    case VarType::String: return datetime::parseDateTime(s_);
    case VarType::Null: cannotConvert(type_, "Date");
    default: return toDouble();
    }
}

Variant operator+(const Variant& a, const Variant& b)
{
    const bool aText = a.isString() || a.isUnassigned();
    const bool bText = b.isString() || b.isUnassigned();
    // The operands are concatenated only when both are string or unassigned and at least one is a
    // string. Two Unassigned values are added as numbers and give the Integer 0.
    if (aText && bText && (a.isString() || b.isString()))
        return Variant(a.rawString() + b.rawString());
    return arithmetic(a, b, Op::Add);
}

Variant operator-(const Variant& a, const Variant& b) { return arithmetic(a, b, Op::Sub); }

Variant operator*(const Variant& a, const Variant& b) { return arithmetic(a, b, Op::Mul); }

Variant Variant::divide(const Variant& b) const
{
    if (isNull() || b.isNull())
        return null();
    // Division always yields a Float, so 7 / 2 gives 3.5. Dividing by zero follows IEEE double
    // rules, giving infinity or NaN instead of throwing.
    return Variant(toNumber(*this).asDouble() / toNumber(b).asDouble());
}

Variant Variant::modulo(const Variant& b) const
{
    if (isNull() || b.isNull())
        return null();
    // Both sides are rounded to whole numbers first: 7.6 mod 3 is 8 % 3, which is 2. The C++
    // remainder takes the sign of the dividend, so -7 mod 3 gives -1.
    const std::int64_t divisor = toWhole(b);
    if (divisor == 0)
        throw VariantError(QStringLiteral("Division by zero"));
    return fromInt64(toWhole(*this) % divisor);
}

Variant Variant::logicalOr(const Variant& b) const
{
    if (isNull() || b.isNull())
        return null();
    // Two Booleans combine logically; anything else combines bitwise on whole numbers. True And 6
    // is -1 & 6, which gives 6.
    if (type_ == VarType::Boolean && b.type_ == VarType::Boolean)
        return Variant(u_.b || b.u_.b);
    return fromInt64(toWhole(*this) | toWhole(b));
}

Variant Variant::logicalAnd(const Variant& b) const
{
    if (isNull() || b.isNull())
        return null();
    if (type_ == VarType::Boolean && b.type_ == VarType::Boolean)
        return Variant(u_.b && b.u_.b);
    return fromInt64(toWhole(*this) & toWhole(b));
}

Variant Variant::negate() const
{
    if (isNull())
        return null();
    const Number n = toNumber(*this);
    if (n.isInteger)
        return fromInt64(-n.i);
    return n.isDate ? dateTime(-n.d) : Variant(-n.d);
}

int Variant::compare(const Variant& b) const
{
    // Null sorts before every other value, and two Nulls are equal.
    if (isNull() || b.isNull())
        return isNull() && b.isNull() ? 0 : (isNull() ? -1 : 1);
    const bool aText = isString() || isUnassigned();
    const bool bText = b.isString() || b.isUnassigned();
    if (aText && bText) {
        const int c = s_.compare(b.s_);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A string compared with a number is parsed as a number and throws if it cannot be parsed.
    const Number x = toNumber(*this);
    const Number y = toNumber(b);
    if (x.isInteger && y.isInteger)
        return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
    const double p = x.asDouble();
    const double q = y.asDouble();
    return p < q ? -1 : (p > q ? 1 : 0);
}

bool Variant::identical(const Variant& b) const
{
    // Unlike compare, the types must match: Integer 1 and Float 1.0 are not identical, while NaN
    // is identical to NaN.
    if (type_ != b.type_)
        return false;
    switch (type_) {
    case VarType::Unassigned:
    case VarType::Null: return true;
    case VarType::Boolean: return u_.b == b.u_.b;
    case VarType::Integer: return u_.i == b.u_.i;
    case VarType::Float:
    case VarType::DateTime: return u_.d == b.u_.d || (std::isnan(u_.d) && std::isnan(b.u_.d));
    case VarType::String: return s_ == b.s_;
    }
    return false;
}

QString formatFloat(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits: d.dddddddddddddde±x
    char buf[64];
    // "%.14e" gives 15 significant digits; 1234.5 becomes "1.23450000000000e+03".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(QLatin1Char('e'));
    const bool negative = s.startsWith(QLatin1Char('-'));
    QString digits = s.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const int exponent = s.mid(e + 1).toInt();
    // Continuing the example, digits is "123450000000000" and exponent is 3. Trimming trailing
    // zeros leaves "12345".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out = negative ? QStringLiteral("-") : QString();
    // Exponent form is used for 1e15 and above or for magnitudes below 1e-5: 1e20 gives "1E20" and
    // 1.5e-6 gives "1.5E-6".
    if (exponent >= 15 || std::fabs(value) < 1e-5) {
        out += digits.at(0);
        if (digits.size() > 1)
            out += decimalSeparator + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
        return out;
    }
    if (exponent < 0) {
        // 0.00123 has digits "123" and exponent -3, so two zeros follow the separator: "0.00123".
        out += QLatin1Char('0') + QString(decimalSeparator) + QString(-exponent - 1, QLatin1Char('0')) + digits;
        return out;
    }
    const int intDigits = exponent + 1;
    // For 1200, digits "12" with exponent 3 means four integer digits, padded to "1200". For
    // 1234.5, the first four digits come before the separator, giving "1234.5".
    if (digits.size() <= intDigits) {
        out += digits + QString(intDigits - digits.size(), QLatin1Char('0'));
    } else {
        out += digits.left(intDigits) + decimalSeparator + digits.mid(intDigits);
    }
    return out;
}

bool parseFloat(const QString& text, QChar decimalSeparator, double& value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (decimalSeparator != QLatin1Char('.'))
        t.replace(decimalSeparator, QLatin1Char('.'));
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms.
    for (const QChar c : t) {
        // Any character outside digits, '.', signs and 'e' rejects the text before conversion, so
        // "inf", "nan" and "0x10" return false.
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+') &&
            c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
    }
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

}  // namespace km
