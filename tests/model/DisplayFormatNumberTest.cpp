/*
 * Checks number formatting by the DisplayFormat index of the Number category, and the
 * DecimalDigits helper beneath it. Each NumberCase builds a spec from its index, decimals,
 * separator and pattern, then formats the double with the standard patterns and default settings.
 * Indexes 0 to 3 are built from the decimals, with or without grouping and trailing zeros, while
 * index 4 takes the pattern text. The DecimalDigits tests cover splitting a double into sign,
 * digit string and exponent, rounding, and the error raised on infinity.
 */
#include "model/DisplayFormat.h"
#include "model/NumberFormat.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <limits>

using km::DisplayFormat;
using km::FormatCategory;
using km::FormatSpec;

namespace {

// Number category: index 0-3 built from the decimals, index 4 a pattern.
struct NumberCase {
    const char* name;
    double value;
    // Index 0 shows up to n decimals and index 1 exactly n; 2 and 3 do the same with grouping, and
    // 4 uses the pattern.
    int index;
    int decimals;
    // This replaces '.' as the decimal point in the output while grouping stays ','. For example,
    // -1234567 at index 3 with ',' shows "-1,234,567,0".
    char separator;
    // Read only for index 4, where an empty pattern gives the general text with the spec's
    // separator.
    const char* pattern;
    const char* expected;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }
};

class NumberFormatting : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormatting, ShowsTheExpectedText)
{
    const NumberCase& c = GetParam();
    const km::ValueFormatter formatter(km::BuiltInPatterns::standard(), km::FormatSettings());
    const FormatSpec spec{DisplayFormat::make(FormatCategory::Number, c.index, c.decimals, QChar::fromLatin1(c.separator)),
                          QString::fromUtf8(c.pattern)};
    EXPECT_EQ(formatter.format(km::Variant(c.value), spec), QString::fromUtf8(c.expected));
}

// Rounding is half-to-even on the decimal digits: 2.5 gives "2", 3.5 gives "4", 0.125 at two
// places gives "0.12" and 0.135 gives "0.14". A negative that rounds to zero loses its sign.
// Precision stops at fifteen significant digits, so 12345678901234567 shows as ...234,600. A fixed
// 1e15 falls back to "1E15". Pattern sections are positive;negative;zero, with the zero section
// chosen after rounding, and an empty negative section reuses the first with a minus.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormatting,
    ::testing::Values(
        // index 0: up to n decimals, no grouping
        NumberCase{"optional_cuts_to_decimals", 3.14159, 0, 2, '.', "", "3.14"},
        NumberCase{"optional_drops_trailing_zeros", 3.1, 0, 2, '.', "", "3.1"},
        NumberCase{"optional_whole_has_no_point", 3.0, 0, 2, '.', "", "3"},
        NumberCase{"optional_no_grouping", 1234567.891, 0, 2, '.', "", "1234567.89"},
        NumberCase{"optional_zero", 0.0, 0, 2, '.', "", "0"},
        NumberCase{"optional_half_to_even_down", 2.5, 0, 0, '.', "", "2"},
        NumberCase{"optional_half_to_even_up", 3.5, 0, 0, '.', "", "4"},
        NumberCase{"optional_negative_half", -2.5, 0, 0, '.', "", "-2"},
        NumberCase{"optional_decimal_half_even", 0.125, 0, 2, '.', "", "0.12"},
        NumberCase{"optional_decimal_half_odd", 0.135, 0, 2, '.', "", "0.14"},
        NumberCase{"optional_negative_rounds_to_zero", -0.001, 0, 2, '.', "", "0"},
        NumberCase{"optional_own_separator", 3.14159, 0, 2, ',', "", "3,14"},
        NumberCase{"optional_below_one", 0.5, 0, 2, '.', "", "0.5"},
        // index 1: fixed n decimals
        NumberCase{"fixed_two", 3.14159, 1, 2, '.', "", "3.14"},
        NumberCase{"fixed_pads_zeros", 3.0, 1, 2, '.', "", "3.00"},
        NumberCase{"fixed_negative", -1234.5, 1, 2, '.', "", "-1234.50"},
        NumberCase{"fixed_no_decimals_half_even", 2.5, 1, 0, '.', "", "2"},
        NumberCase{"fixed_no_decimals_up", 1.5, 1, 0, '.', "", "2"},
        NumberCase{"fixed_negative_zero_loses_sign", -0.004, 1, 2, '.', "", "0.00"},
        NumberCase{"fixed_own_separator", 3.14159, 1, 3, '-', "", "3-142"},
        NumberCase{"fixed_precision_fifteen", 0.1 + 0.2, 1, 17, '.', "", "0.30000000000000000"},
        NumberCase{"fixed_huge_falls_back", 1e15, 1, 2, '.', "", "1E15"},
        NumberCase{"fixed_carry_into_new_digit", 9.999, 1, 2, '.', "", "10.00"},
        // index 2: up to n decimals with grouping
        NumberCase{"grouped_optional", 1234567.891, 2, 2, '.', "", "1,234,567.89"},
        NumberCase{"grouped_carry", 999.999, 2, 2, '.', "", "1,000"},
        NumberCase{"grouped_negative", -1234.0, 2, 2, '.', "", "-1,234"},
        NumberCase{"grouped_small", 12.0, 2, 2, '.', "", "12"},
        // index 3: fixed n decimals with grouping
        NumberCase{"grouped_fixed", 1234567.891, 3, 2, '.', "", "1,234,567.89"},
        NumberCase{"grouped_fixed_zero", 0.0, 3, 2, '.', "", "0.00"},
        NumberCase{"grouped_fixed_hundred", 100.0, 3, 0, '.', "", "100"},
        NumberCase{"grouped_fixed_negative", -1234567.0, 3, 1, ',', "", "-1,234,567,0"},
        // index 4: the user pattern
        NumberCase{"pattern_grouping_fixed", 1234.5, 4, 0, '.', "#,##0.00", "1,234.50"},
        NumberCase{"pattern_separator_replaces_point", 1234.5, 4, 0, ',', "0.00", "1234,50"},
        NumberCase{"pattern_grouping_zero", 0.0, 4, 0, '.', "#,##0", "0"},
        NumberCase{"pattern_grouping_without_zero", 1234567.0, 4, 0, '.', "#,###", "1,234,567"},
        NumberCase{"pattern_wider_value_than_places", 12345.67, 4, 0, '.', "0000.0", "12345.7"},
        NumberCase{"pattern_optional_point_hidden", 5.0, 4, 0, '.', "0.##", "5"},
        NumberCase{"pattern_fixed_fraction_below_one", 0.5, 4, 0, '.', "#.00", ".50"},
        NumberCase{"pattern_leading_zeros", 7.0, 4, 0, '.', "000", "007"},
        NumberCase{"pattern_hash_zero_is_empty", 0.0, 4, 0, '.', "#", ""},
        NumberCase{"pattern_hash_fraction", 0.5, 4, 0, '.', "#.##", ".5"},
        NumberCase{"pattern_quoted_prefix", 1234.0, 4, 0, '.', "'$'#,##0", "$1,234"},
        NumberCase{"pattern_double_quoted_suffix", 12.0, 4, 0, '.', "0\" 元\"", "12 元"},
        NumberCase{"pattern_plain_literals", 5.0, 4, 0, '.', "0%", "5%"},
        NumberCase{"pattern_literal_between_digits", 1234567.0, 4, 0, '.', "000-0000", "123-4567"},
        NumberCase{"pattern_negative_section", -5.0, 4, 0, '.', "0.00;(0.00)", "(5.00)"},
        NumberCase{"pattern_positive_with_sections", 5.0, 4, 0, '.', "0.00;(0.00)", "5.00"},
        NumberCase{"pattern_zero_section", 0.0, 4, 0, '.', "0.00;(0.00);'zero'", "zero"},
        NumberCase{"pattern_rounded_zero_uses_zero_section", 0.001, 4, 0, '.', "0.00;-0.00;'none'", "none"},
        NumberCase{"pattern_rounded_zero_without_zero_section", -0.001, 4, 0, '.', "0.00;(0.00)", "0.00"},
        NumberCase{"pattern_empty_negative_falls_back", -5.0, 4, 0, '.', "0.00;;'zero'", "-5.00"},
        NumberCase{"pattern_single_section_negative", -1234.5, 4, 0, '.', "#,##0.00", "-1,234.50"},
        NumberCase{"pattern_semicolon_in_quotes", 3.0, 4, 0, '.', "0' ; '", "3 ; "},
        NumberCase{"pattern_half_even", 0.125, 4, 0, '.', "0.00", "0.12"},
        NumberCase{"pattern_exponent", 1234.5, 4, 0, '.', "0.00E+00", "1.23E+03"},
        NumberCase{"pattern_exponent_half_even", 1234.5, 4, 0, '.', "00.00E+00", "12.34E+02"},
        NumberCase{"pattern_exponent_negative", 0.00012, 4, 0, '.', "0.0E-0", "1.2E-4"},
        NumberCase{"pattern_exponent_minus_hides_plus", 1200.0, 4, 0, '.', "0.0e-0", "1.2e3"},
        NumberCase{"pattern_exponent_zero", 0.0, 4, 0, '.', "0.0E+00", "0.0E+00"},
        NumberCase{"pattern_big_value_fifteen_digits", 12345678901234567.0, 4, 0, '.', "#,##0", "12,345,678,901,234,600"},
        NumberCase{"pattern_empty_gives_general_text", 2.25, 4, 0, ',', "", "2,25"}),
    [](const auto& info) { return std::string(info.param.name); });

// The exponent is the number of integer digits. For -1234.5, digits "12345" with exponent 4 means
// integerDigits takes the first four, and fractionDigits(3) pads the remaining "5" to "500".
TEST(DecimalDigits, SplitsAValue)
{
    const km::DecimalDigits d = km::DecimalDigits::fromDouble(-1234.5);
    EXPECT_EQ(d.digits, QStringLiteral("12345"));
    EXPECT_EQ(d.exponent, 4);
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.integerDigits(), QStringLiteral("1234"));
    EXPECT_EQ(d.fractionDigits(3), QStringLiteral("500"));
}

// A value below one has no integer digits, so fractionDigits(4) puts zeros before "12" to bring
// the digits to their place.
TEST(DecimalDigits, SmallValuesHaveLeadingFractionZeros)
{
    const km::DecimalDigits d = km::DecimalDigits::fromDouble(0.0012);
    EXPECT_EQ(d.integerDigits(), QString());
    EXPECT_EQ(d.fractionDigits(4), QStringLiteral("0012"));
}

// Rounding 0.004 to two decimals gives 0.00, which leaves no nonzero digit for isZero to find.
TEST(DecimalDigits, RoundingAwayAllDigitsGivesZero)
{
    km::DecimalDigits d = km::DecimalDigits::fromDouble(0.004);
    d.roundToDecimals(2);
    EXPECT_TRUE(d.isZero());
}

// A non-finite double has no digit string, so fromDouble throws km::Error rather than returning
// digits.
TEST(DecimalDigits, InfinityCannotBeFormatted)
{
    EXPECT_THROW(km::DecimalDigits::fromDouble(std::numeric_limits<double>::infinity()), km::Error);
}

}  // namespace
