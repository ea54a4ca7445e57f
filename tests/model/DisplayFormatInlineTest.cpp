/*
 * Checks how a bracket's text is split into an expression and an inline display format, and how
 * the resulting spec then formats values. Each split case passes splitInlineFormat the text and a
 * distinct view format, and when no inline format is recognised that view format must come back
 * unchanged. A second suite feeds the split spec into a ValueFormatter built from the standard
 * patterns and default settings, so both stages are checked end to end.
 */
#include "model/DisplayFormat.h"
#include "support/TestSupport.h"

using km::DisplayFormat;
using km::FormatCategory;
using km::FormatSpec;
using km::Variant;

namespace {

// Date category, index 1, 3 decimals and ',' form a word that no parsed inline format in these
// cases produces, so getting it back shows the view format was kept.
FormatSpec viewFormat() { return {DisplayFormat::make(FormatCategory::Date, 1, 3, QLatin1Char(',')), QStringLiteral("view")}; }

struct SplitCase {
    const char* name;
    const char* bracketText;
    const char* expression;
    FormatSpec expected;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class InlineFormatSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(InlineFormatSplit, GivesExpressionAndFormat)
{
    const SplitCase& c = GetParam();
    // The inline format starts at the first blank followed by '#'. For example, "a #Bx #Dy" keeps
    // everything after "#B" as the boolean text, and "a#N0.00", which has no blank, is left whole
    // as the expression.
    const km::InlineFormat r = km::splitInlineFormat(QString::fromUtf8(c.bracketText), viewFormat());
    EXPECT_EQ(r.expression, QString::fromUtf8(c.expression));
    // Comparing the raw words checks category, index, decimals and separator at once, and the hex
    // dump makes a mismatch readable.
    EXPECT_EQ(r.spec.format.word(), c.expected.format.word()) << std::hex << r.spec.format.word();
    EXPECT_EQ(r.spec.text, c.expected.text);
}

// Builds the expected Number spec, where a '\0' separator marks cases in which the inline text set
// none.
FormatSpec number(int index, int decimals, char separator, const char* text = "")
{
    return {DisplayFormat::make(FormatCategory::Number, index, decimals, QChar::fromLatin1(separator)),
            QString::fromUtf8(text)};
}

// Letter formats other than N keep their text as a user pattern under the category's UserIndex.
FormatSpec userFormat(FormatCategory category, const char* text)
{
    return {DisplayFormat::make(category, DisplayFormat::UserIndex), QString::fromUtf8(text)};
}

// In the number cases, "0,000.00" counts decimals after the last separator, giving 2 and '.', and
// "2.0" is a number because it starts with a digit. A '#' after N makes the rest a pattern with
// index 4, whose decimal separator is taken and whose text is normalised to '.', so "#.##0,00"
// gives ',' and "#.##0.00". T maps to the Date category, and an unknown letter or a bare '#' keeps
// the view format.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineFormatSplit,
    ::testing::Values(
        SplitCase{"no_inline_format", "Price", "Price", viewFormat()},
        SplitCase{"fixed_two_decimals", "3.14159 #N0.00", "3.14159", number(1, 2, '.')},
        SplitCase{"lower_case_letter", "x #n0.0", "x", number(1, 1, '.')},
        SplitCase{"comma_separator", "x #N0,000", "x", number(1, 3, ',')},
        SplitCase{"dash_separator", "x #N0-0", "x", number(1, 1, '-')},
        SplitCase{"last_separator_wins", "x #N0,000.00", "x", number(1, 2, '.')},
        SplitCase{"leading_digit_means_number", "x #2.0", "x", number(1, 1, '.')},
        SplitCase{"no_separator_no_decimals", "x #N2", "x", number(1, 0, '\0')},
        SplitCase{"number_pattern", "x #N#,##0.00", "x", number(4, 0, '.', "#,##0.00")},
        SplitCase{"number_pattern_comma_separator", "x #N#.##0,00", "x", number(4, 0, ',', "#.##0.00")},
        SplitCase{"number_letter_alone", "x #N", "x", number(4, 0, '\0')},
        SplitCase{"boolean", "Paid #B否;是", "Paid", userFormat(FormatCategory::Boolean, "否;是")},
        SplitCase{"boolean_lower_case", "Paid #bno;yes", "Paid", userFormat(FormatCategory::Boolean, "no;yes")},
        SplitCase{"date", "Date #Dyyyy.mm.dd", "Date", userFormat(FormatCategory::Date, "yyyy.mm.dd")},
        SplitCase{"time_is_a_date_pattern", "Time #thh:nn", "Time", userFormat(FormatCategory::Date, "hh:nn")},
        SplitCase{"unknown_letter_keeps_view", "x #Q12", "x", viewFormat()},
        SplitCase{"nothing_after_keeps_view", "x #", "x", viewFormat()},
        SplitCase{"first_occurrence_splits", "a #Bx #Dy", "a", userFormat(FormatCategory::Boolean, "x #Dy")},
        SplitCase{"number_sign_without_blank", "a#N0.00", "a#N0.00", viewFormat()}),
    [](const auto& info) { return std::string(info.param.name); });

struct InlineValueCase {
    const char* name;
    const char* bracketText;
    Variant value;
    const char* expected;
    friend void PrintTo(const InlineValueCase& c, std::ostream* os) { *os << c.name; }
};

class InlineFormatValue : public ::testing::TestWithParam<InlineValueCase> {};

TEST_P(InlineFormatValue, FormatsTheValue)
{
    const InlineValueCase& c = GetParam();
    // Standard patterns and default settings are used, so separators come only from the spec.
    const km::ValueFormatter formatter(km::BuiltInPatterns::standard(), km::FormatSettings());
    const km::InlineFormat r = km::splitInlineFormat(QString::fromUtf8(c.bracketText), viewFormat());
    EXPECT_EQ(formatter.format(c.value, r.spec), QString::fromUtf8(c.expected));
}

// In half_to_even, 0.25 at one decimal rounds to the even digit, giving "0.2". "x #0-000" is a
// number by its leading digit, with '-' and three decimals. Serial 45415 is 2024-05-03, and its
// .75 fraction is 18:00. A word under a number format passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineFormatValue,
    ::testing::Values(
        InlineValueCase{"fixed_two_decimals", "3.14159 #N0.00", 3.14159, "3.14"},
        InlineValueCase{"pattern_with_grouping", "1234.5 #N#,##0.00", 1234.5, "1,234.50"},
        InlineValueCase{"comma_as_decimal_separator", "x #N0,00", 3.14159, "3,14"},
        InlineValueCase{"dash_as_decimal_separator", "x #0-000", 2.5, "2-500"},
        InlineValueCase{"half_to_even", "x #N0.0", 0.25, "0.2"},
        InlineValueCase{"boolean_true", "x #B否;是", true, "是"},
        InlineValueCase{"boolean_false", "x #B否;是", false, "否"},
        InlineValueCase{"date", "x #Dyyyy-mm-dd", Variant::dateTime(45415.0), "2024-05-03"},
        InlineValueCase{"time", "x #Thh:nn", Variant::dateTime(45415.75), "18:00"},
        InlineValueCase{"word_in_number_format", "x #N0.00", "abc", "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
