/*
 * Pins km::Variant's rules for mixed-type arithmetic, comparison, text formatting and conversion.
 * Arithmetic cases go through apply, which maps an operator character to the matching Variant
 * operation. They pass only when the result is identical in both type and value, so an int result
 * and a float result are told apart. The remaining tests cover toString formatting, the exceptions
 * Variant throws, and the locale's decimal separator.
 */
#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/Variant.h"
#include "support/TestSupport.h"

using km::Variant;
using km::VarType;

namespace {

// PrintTo makes gtest show the case name instead of the raw bytes of the struct.
struct ArithmeticCase {
    const char* name;
    Variant a;
    char op;
    Variant b;
    Variant expected;
    friend void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }
};

// "/" and "%" go through divide and modulo, and "|" and "&" through logicalOr and logicalAnd. An
// unknown operator yields a default Variant, so a mistyped case fails its check.
Variant apply(const Variant& a, char op, const Variant& b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    case '/': return a.divide(b);
    case '%': return a.modulo(b);
    case '|': return a.logicalOr(b);
    case '&': return a.logicalAnd(b);
    }
    return {};
}

class VariantArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(VariantArithmetic, GivesTypeAndValue)
{
    const ArithmeticCase& c = GetParam();
    const Variant r = apply(c.a, c.op, c.b);
    // identical, not equality, so 2147483647+1 must come out as the float 2147483648.0 and not as
    // an int.
    EXPECT_TRUE(r.identical(c.expected)) << c.name << ": got " << Variant::typeName(r.type()) << " "
                                         << r.toString().toStdString();
}

// Worked rules: true counts -1, so true+1 is 0. 7.5 rounds half-even to 8, and 8 mod 3 is 2.
// Subtracting dates 10 and 4 gives the float 6.0, while adding 2 days to date 10 keeps the date
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantArithmetic,
    ::testing::Values(
        ArithmeticCase{"int+int stays int", 2, '+', 3, 5},
        ArithmeticCase{"int overflow becomes float", 2147483647, '+', 1, 2147483648.0},
        ArithmeticCase{"int+float", 2, '+', 0.5, 2.5},
        ArithmeticCase{"string+string concatenates", "a", '+', "b", "ab"},
        ArithmeticCase{"numeric string+int converts", "1.5", '+', 1, 2.5},
        ArithmeticCase{"true counts -1", true, '+', 1, 0},
        ArithmeticCase{"false counts 0", false, '*', 5, 0},
        ArithmeticCase{"null propagates", Variant::null(), '+', 1, Variant::null()},
        ArithmeticCase{"unassigned counts 0", Variant(), '+', 4, 4},
        ArithmeticCase{"unassigned+string", Variant(), '+', "x", "x"},
        ArithmeticCase{"date plus days stays date", Variant::dateTime(10), '+', 2, Variant::dateTime(12)},
        ArithmeticCase{"date minus date is float", Variant::dateTime(10), '-', Variant::dateTime(4), 6.0},
        ArithmeticCase{"division is floating", 7, '/', 2, 3.5},
        ArithmeticCase{"mod of ints", 7, '%', 3, 1},
        ArithmeticCase{"mod rounds floats half-even", 7.5, '%', 3, 2},
        ArithmeticCase{"or of booleans is logical", false, '|', true, true},
        ArithmeticCase{"or of ints is bitwise", 5, '|', 2, 7},
        ArithmeticCase{"and of ints is bitwise", 6, '&', 3, 2},
        ArithmeticCase{"string minus string is numeric", "5", '-', "2", 3.0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Variant, MixingAWordWithANumberRaises)
{
    EXPECT_THROW(Variant("abc") + Variant(1), km::ConversionError);
    EXPECT_THROW(Variant("abc").compare(Variant(1)), km::ConversionError);
}

TEST(Variant, ModuloByZeroRaisesInsteadOfCrashing)
{
    EXPECT_THROW(Variant(5).modulo(Variant(0)), km::VariantError);
}

TEST(Variant, NegateHandlesEveryNumericKind)
{
    EXPECT_TRUE(Variant(3).negate().identical(Variant(-3)));
    // The smallest int has no int negation, so the result must widen to the float 2147483648.0.
    EXPECT_TRUE(Variant(-2147483647 - 1).negate().identical(Variant(2147483648.0)));
    EXPECT_TRUE(Variant(1.5).negate().identical(Variant(-1.5)));
    // A numeric string is converted before negation and yields a float.
    EXPECT_TRUE(Variant("2").negate().identical(Variant(-2.0)));
    EXPECT_TRUE(Variant::null().negate().isNull());
}

// Strings holding numbers compare numerically. Null sorts below any number, even -100. true equals
// -1, and an unassigned value equals the empty string.
TEST(Variant, ComparisonRules)
{
    EXPECT_EQ(Variant(1).compare(Variant(1.0)), 0);
    EXPECT_EQ(Variant("b").compare(Variant("a")), 1);
    EXPECT_EQ(Variant("10").compare(Variant(9)), 1);  // numeric, not textual
    EXPECT_EQ(Variant::null().compare(Variant::null()), 0);
    EXPECT_EQ(Variant::null().compare(Variant(-100)), -1);
    EXPECT_EQ(Variant(true).compare(Variant(-1)), 0);
    EXPECT_EQ(Variant().compare(Variant("")), 0);
}

struct TextCase {
    Variant value;
    const char* text;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }
};

// Each case pairs a value with the exact text toString must produce.
class VariantToText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VariantToText, Formats)
{
    EXPECT_EQ(GetParam().value.toString(), QString::fromUtf8(GetParam().text));
}

// Floats show at most 15 significant digits, so 1/3 shows fifteen threes and 0.1+0.2 shows 0.3.
// 1e20 and 1.5e-7 take exponent form, while 123456789012345 stays plain. A fraction of .5 on a
// date adds 12:00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariantToText,
    ::testing::Values(TextCase{3.0, "3"}, TextCase{3.5, "3.5"}, TextCase{0.1 + 0.2, "0.3"},
                      TextCase{1.0 / 3.0, "0.333333333333333"}, TextCase{-2.75, "-2.75"},
                      TextCase{1e20, "1E20"}, TextCase{1.5e-7, "1.5E-7"}, TextCase{123456789012345.0, "123456789012345"},
                      TextCase{0.0001, "0.0001"}, TextCase{42, "42"}, TextCase{true, "True"}, TextCase{false, "False"},
                      TextCase{Variant::null(), ""}, TextCase{Variant(), ""},
                      TextCase{Variant::dateTime(45000), "2023-3-15"},
                      TextCase{Variant::dateTime(45000.5), "2023-3-15 12:00:00"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Changes process-wide settings. EXPECT does not abort, so the saved settings are restored even
// when a check fails.
TEST(Variant, FloatTextUsesTheLocaleSeparator)
{
    km::FormatSettings fs;
    fs.decimalSeparator = QLatin1Char(',');
    const km::FormatSettings saved = km::FormatSettings::current();
    km::FormatSettings::setCurrent(fs);
    EXPECT_EQ(Variant(2.5).toString(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(Variant("2,5").toDouble(), 2.5);
    km::FormatSettings::setCurrent(saved);
}

TEST(Variant, Conversions)
{
    // toInt rounds half to even: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    EXPECT_EQ(Variant(" 12 ").toInt(), 12);
    EXPECT_THROW(Variant("").toDouble(), km::ConversionError);
    EXPECT_THROW(Variant("inf").toDouble(), km::ConversionError);
    // A value outside int range raises VariantError, not ConversionError.
    EXPECT_THROW(Variant(1e12).toInt(), km::VariantError);
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_THROW(Variant::null().toDouble(), km::ConversionError);
}

}  // namespace
