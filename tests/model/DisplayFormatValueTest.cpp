/*
 * Checks ValueFormatter across text, empty values, values that don't fit their category, dates and
 * times, and booleans, as well as the settings and pattern set the formatter is built with. Each
 * ValueCase names a category, an index and an optional user text, while decimals stay fixed at 2
 * with '.', so only category and index vary. Empty and mismatched values must come out as plain
 * text or as nothing rather than fail. A last group checks that hideZero turns numeric, boolean
 * and date zeros into an empty string while text stays as it is.
 */
#include "model/DisplayFormat.h"
#include "platform/Locale.h"
#include "support/TestSupport.h"

using km::DisplayFormat;
using km::FormatCategory;
using km::FormatSpec;
using km::Variant;

namespace {

// 2024-05-03 09:07:05
Variant morningOfMayThird() { return Variant::dateTime(km::datetime::encode(2024, 5, 3, 9, 7, 5)); }

struct ValueCase {
    const char* name;
    Variant value;
    FormatCategory category;
    // Indexes 0 to 3 pick a built-in pattern, and 4 uses text as the user pattern.
    int index;
    const char* text;
    const char* expected;
    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class ValueFormatting : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueFormatting, ShowsTheExpectedText)
{
    const ValueCase& c = GetParam();
    const km::ValueFormatter formatter(km::BuiltInPatterns::standard(), km::FormatSettings());
    const FormatSpec spec{DisplayFormat::make(c.category, c.index, 2, QLatin1Char('.')), QString::fromUtf8(c.text)};
    EXPECT_EQ(formatter.format(c.value, spec), QString::fromUtf8(c.expected));
}

// The Text category shows the value's general text, booleans read "True", and category number 7,
// which lies past Boolean, also falls back to text.
INSTANTIATE_TEST_SUITE_P(
    Text, ValueFormatting,
    ::testing::Values(ValueCase{"number_as_text", 3.5, FormatCategory::Text, 0, "", "3.5"},
                      ValueCase{"word_as_text", "abc", FormatCategory::Text, 0, "", "abc"},
                      ValueCase{"boolean_as_text", true, FormatCategory::Text, 0, "", "True"},
                      ValueCase{"integer_as_text", 42, FormatCategory::Text, 0, "", "42"},
                      ValueCase{"unknown_category_as_text", 1.25, static_cast<FormatCategory>(7), 0, "", "1.25"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unassigned, null, blank and empty text all give "" whatever the category, before any number or
// date parsing happens.
INSTANTIATE_TEST_SUITE_P(
    Empty, ValueFormatting,
    ::testing::Values(ValueCase{"unassigned", Variant(), FormatCategory::Number, 1, "", ""},
                      ValueCase{"null", Variant::null(), FormatCategory::Boolean, 0, "", ""},
                      ValueCase{"blank_text", "   ", FormatCategory::Number, 1, "", ""},
                      ValueCase{"blank_text_as_date", " ", FormatCategory::Date, 1, "", ""},
                      ValueCase{"empty_text", "", FormatCategory::Text, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A value that can't take the format shows as its text, but numeric text is converted first, so
// "12.5" becomes "12.50". An unknown index falls back to the general text. A date serial under
// Number shows the serial, 45415.50, and 0 under Date shows the serial's origin, 1899.12.30.
INSTANTIATE_TEST_SUITE_P(
    Mismatch, ValueFormatting,
    ::testing::Values(ValueCase{"word_in_number_format", "abc", FormatCategory::Number, 1, "", "abc"},
                      ValueCase{"numeric_text_in_number_format", "12.5", FormatCategory::Number, 1, "", "12.50"},
                      ValueCase{"word_in_date_format", "abc", FormatCategory::Date, 1, "", "abc"},
                      ValueCase{"word_in_boolean_format", "abc", FormatCategory::Boolean, 1, "", "abc"},
                      ValueCase{"unknown_number_index", 1.255, FormatCategory::Number, 7, "", "1.255"},
                      ValueCase{"unknown_date_index", 2.0, FormatCategory::Date, 9, "", "2"},
                      ValueCase{"date_as_number", Variant::dateTime(45415.5), FormatCategory::Number, 1, "", "45415.50"},
                      ValueCase{"number_as_date", 0.0, FormatCategory::Date, 1, "", "1899.12.30"}),
    [](const auto& info) { return std::string(info.param.name); });

// Indexes 0 to 2 use the standard date and time patterns, and date index 3 uses the locale's long
// date. In user patterns "nn" means minutes, '' encloses literal text, and '/' prints as '-' with
// default settings. The text "2024-5-3" is parsed into a date before formatting.
INSTANTIATE_TEST_SUITE_P(
    DateTime, ValueFormatting,
    ::testing::Values(ValueCase{"date_short_year", morningOfMayThird(), FormatCategory::Date, 0, "", "24.05.03"},
                      ValueCase{"date_full_year", morningOfMayThird(), FormatCategory::Date, 1, "", "2024.05.03"},
                      ValueCase{"date_chinese", morningOfMayThird(), FormatCategory::Date, 2, "", "2024年05月03日"},
                      ValueCase{"date_long_of_locale", morningOfMayThird(), FormatCategory::Date, 3, "", "2024年5月3日"},
                      ValueCase{"date_user_pattern", morningOfMayThird(), FormatCategory::Date, 4, "dd/mm/yyyy hh:nn",
                                "03-05-2024 09:07"},
                      ValueCase{"time_padded_seconds", morningOfMayThird(), FormatCategory::Time, 0, "", "09:07:05"},
                      ValueCase{"time_seconds", morningOfMayThird(), FormatCategory::Time, 1, "", "9:07:05"},
                      ValueCase{"time_padded", morningOfMayThird(), FormatCategory::Time, 2, "", "09:07"},
                      ValueCase{"time_short", morningOfMayThird(), FormatCategory::Time, 3, "", "9:07"},
                      ValueCase{"time_user_pattern", morningOfMayThird(), FormatCategory::Time, 4, "h''时''nn''分''",
                                "9时07分"},
                      ValueCase{"date_from_text", "2024-5-3", FormatCategory::Date, 1, "", "2024.05.03"}),
    [](const auto& info) { return std::string(info.param.name); });

// Boolean patterns hold the false text, a semicolon, then the true text. Numbers count as true
// when nonzero, and numeric text is read as a number. A user text without a semicolon shows in
// full for true and as empty for false.
INSTANTIATE_TEST_SUITE_P(
    Boolean, ValueFormatting,
    ::testing::Values(ValueCase{"digits_true", true, FormatCategory::Boolean, 0, "", "1"},
                      ValueCase{"digits_false", false, FormatCategory::Boolean, 0, "", "0"},
                      ValueCase{"yes_no_true", true, FormatCategory::Boolean, 1, "", "是"},
                      ValueCase{"yes_no_false", false, FormatCategory::Boolean, 1, "", "否"},
                      ValueCase{"mark_true", true, FormatCategory::Boolean, 2, "", "x"},
                      ValueCase{"mark_false", false, FormatCategory::Boolean, 2, "", "_"},
                      ValueCase{"true_false_true", true, FormatCategory::Boolean, 3, "", "真"},
                      ValueCase{"true_false_false", false, FormatCategory::Boolean, 3, "", "假"},
                      ValueCase{"nonzero_number_is_true", 5, FormatCategory::Boolean, 1, "", "是"},
                      ValueCase{"zero_number_is_false", 0.0, FormatCategory::Boolean, 1, "", "否"},
                      ValueCase{"numeric_text", "1", FormatCategory::Boolean, 0, "", "1"},
                      ValueCase{"user_true", 1, FormatCategory::Boolean, 4, "No;Yes", "Yes"},
                      ValueCase{"user_false", 0, FormatCategory::Boolean, 4, "No;Yes", "No"},
                      ValueCase{"user_without_semicolon_true", true, FormatCategory::Boolean, 4, "ok", "ok"},
                      ValueCase{"user_without_semicolon_false", false, FormatCategory::Boolean, 4, "ok", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Calling make without a separator stores zero, which makes the formatter take the decimal
// separator from the settings, and grouping also comes from the settings, giving "1 234,50".
TEST(ValueFormatting, NumberSeparatorZeroMeansTheSystemOne)
{
    km::FormatSettings settings;
    settings.decimalSeparator = QLatin1Char(',');
    settings.thousandSeparator = QLatin1Char(' ');
    const km::ValueFormatter formatter(km::BuiltInPatterns::standard(), settings);
    const FormatSpec spec{DisplayFormat::make(FormatCategory::Number, 3, 2), {}};
    EXPECT_EQ(formatter.format(Variant(1234.5), spec), QStringLiteral("1 234,50"));
}

// The formatter reads boolean[0] from the patterns it was given, so the replaced "off;on" shows
// "on" for true.
TEST(ValueFormatting, BuiltInPatternsComeFromTheFormatter)
{
    km::BuiltInPatterns patterns = km::BuiltInPatterns::standard();
    patterns.boolean[0] = QStringLiteral("off;on");
    const km::ValueFormatter formatter(patterns, km::FormatSettings());
    const FormatSpec spec{DisplayFormat::make(FormatCategory::Boolean, 0), {}};
    EXPECT_EQ(formatter.format(Variant(true), spec), QStringLiteral("on"));
}

struct HideZeroCase {
    const char* name;
    Variant value;
    const char* expected;  // formatted in the text category
    friend void PrintTo(const HideZeroCase& c, std::ostream* os) { *os << c.name; }
};

class HideZeros : public ::testing::TestWithParam<HideZeroCase> {};

// hideZero runs before formatting, and the standard format is Text, so any value it keeps shows as
// its general text.
TEST_P(HideZeros, HidesOnlyNumericZeros)
{
    const HideZeroCase& c = GetParam();
    const km::ValueFormatter formatter(km::BuiltInPatterns::standard(), km::FormatSettings());
    const FormatSpec spec{DisplayFormat::standard(QLatin1Char('.')), {}};
    EXPECT_EQ(formatter.format(km::hideZero(c.value), spec), QString::fromUtf8(c.expected));
}

// Only numeric zero, false and serial 0 are hidden; 0.001 is not zero, and the text "0" is not a
// number.
INSTANTIATE_TEST_SUITE_P(Cases, HideZeros,
                         ::testing::Values(HideZeroCase{"integer_zero", 0, ""},
                                           HideZeroCase{"float_zero", 0.0, ""},
                                           HideZeroCase{"false", false, ""},
                                           HideZeroCase{"zero_date", Variant::dateTime(0), ""},
                                           HideZeroCase{"text_zero_stays", "0", "0"},
                                           HideZeroCase{"nonzero_stays", 5, "5"},
                                           HideZeroCase{"tiny_stays", 0.001, "0.001"},
                                           HideZeroCase{"null_stays_empty", Variant::null(), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The replacement is an empty string value rather than null, and text input comes back identical.
TEST(HideZeros, ZeroBecomesEmptyText)
{
    const Variant v = km::hideZero(Variant(0));
    EXPECT_TRUE(v.isString());
    EXPECT_TRUE(v.rawString().isEmpty());
    EXPECT_TRUE(km::hideZero(Variant("0")).identical(Variant("0")));
}

}  // namespace
