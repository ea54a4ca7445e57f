#pragma once

#include <QString>
#include <cstdint>

namespace km {

enum class VarType : std::uint8_t { Unassigned, Null, Boolean, Integer, Float, DateTime, String };

// The tagged value that expressions, properties, functions, variables and
// aggregates pass around. Arithmetic, comparison and conversion follow the
// classic desktop variant rules:
//  - a boolean counts as -1 (true) or 0 (false) in arithmetic;
//  - integer op integer stays integer unless it overflows 32 bits;
//  - string + string concatenates; a string mixed with a number is converted
//    to a number (a VariantError / ConversionError when it is not one);
//  - null in arithmetic yields null; unassigned counts as 0 or "";
//  - a date-time plus or minus a number stays a date-time (days and fractions
//    since 1899-12-30); date-time minus date-time is a float.
class Variant {
public:
    Variant() noexcept = default;
    Variant(bool b) noexcept : type_(VarType::Boolean) { u_.b = b; }
    Variant(int i) noexcept : type_(VarType::Integer) { u_.i = i; }
    Variant(double d) noexcept : type_(VarType::Float) { u_.d = d; }
    Variant(QString s) noexcept : type_(VarType::String), s_(std::move(s)) {}
    Variant(const char* s) : type_(VarType::String), s_(QString::fromUtf8(s)) {}

    static Variant null() { Variant v; v.type_ = VarType::Null; return v; }
    static Variant dateTime(double days) { Variant v(days); v.type_ = VarType::DateTime; return v; }
    // An integer when it fits in 32 bits, a float otherwise.
    static Variant fromInt64(std::int64_t value);

    VarType type() const noexcept { return type_; }
    bool isUnassigned() const noexcept { return type_ == VarType::Unassigned; }
    bool isNull() const noexcept { return type_ == VarType::Null; }
    bool isString() const noexcept { return type_ == VarType::String; }
    // Boolean, integer, float or date-time.
    bool isNumeric() const noexcept;
    static const char* typeName(VarType t);

    // Conversions. Strings are parsed with the locale's decimal separator
    // (a "." is accepted too); failure raises ConversionError.
    double toDouble() const;
    // Rounds floats halves-to-even; raises VariantError outside 32 bits.
    int toInt() const;
    bool toBool() const;
    // Floats with 15 significant digits and no trailing zeros; booleans as
    // "True"/"False"; date-times in the locale's short formats; null and
    // unassigned as "".
    QString toString() const;
    double toDateTime() const;

    // Raw access without conversion (valid only for the matching type).
    bool rawBool() const noexcept { return u_.b; }
    int rawInt() const noexcept { return u_.i; }
    double rawDouble() const noexcept { return u_.d; }
    const QString& rawString() const noexcept { return s_; }

    // Variant arithmetic.
    friend Variant operator+(const Variant& a, const Variant& b);
    friend Variant operator-(const Variant& a, const Variant& b);
    friend Variant operator*(const Variant& a, const Variant& b);
    Variant divide(const Variant& b) const;      // floating-point division
    Variant modulo(const Variant& b) const;      // integer remainder
    Variant logicalOr(const Variant& b) const;   // logical for booleans, bitwise otherwise
    Variant logicalAnd(const Variant& b) const;
    Variant negate() const;

    // Variant comparison: <0, 0, >0. Null equals null and is below every
    // other value; numbers compare numerically; strings ordinally; a string
    // against a number is converted to a number.
    int compare(const Variant& b) const;
    bool equals(const Variant& b) const { return compare(b) == 0; }

    // Same type and same stored value (no conversion); for tests and caches.
    bool identical(const Variant& b) const;

private:
    VarType type_ = VarType::Unassigned;
    union {
        bool b;
        int i;
        double d;
    } u_{};
    QString s_;
};

// Text of a float: 15 significant digits, no trailing zeros, exponent form
// ("1E20", "1.5E-7") for very large or small magnitudes.
QString formatFloat(double value, QChar decimalSeparator);
// Parses a number written with the given decimal separator (or "."),
// surrounding blanks allowed; false when the text is not a number.
bool parseFloat(const QString& text, QChar decimalSeparator, double& value);

}  // namespace km
