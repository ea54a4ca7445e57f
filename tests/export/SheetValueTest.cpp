/*
 * Checks which cell texts export turns into sheet numbers, and with what display format, so the
 * sheet shows them as printed. Integers, decimals, grouped thousands, percentages, dates and times
 * are tried under the default settings, then under comma decimals and day-first dates. A last test
 * covers how the report's date patterns translate into sheet formats. Of returns nothing when the
 * text should stay text, and DateFormat returns nothing for patterns it cannot express.
 */
#include "export/SheetValue.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using km::datetime::encode;

// An empty number means the text must stay text; the format is compared only when a number is
// expected.
struct ValueCase {
    const char* text;
    std::optional<double> number;  // none: stays text
    const char* format = "";
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// With the report's default settings: "." decimals, "," thousands, dates
// "yyyy-m-d", times "h:nn:ss".
const ValueCase kDefaultCases[] = {
    {"42", 42, "0"},
    {"-17", -17, "0"},
    {"0", 0, "0"},
    {"3.14", 3.14, "0.00"},
    {"0.5", 0.5, "0.0"},
    {"-1234.50", -1234.5, "0.00"},
    {"1,234.50", 1234.5, "#,##0.00"},
    {"12,345,678", 12345678, "#,##0"},
    {"12.5%", 0.125, "0.0%"},
    {"123456789012345", 123456789012345.0, "0"},
    {"2024-3-5", encode(2024, 3, 5), "yyyy\\-m\\-d"},
    {"2024-3-5 9:05:07", encode(2024, 3, 5, 9, 5, 7), "yyyy\\-m\\-d h:mm:ss"},
    {"2024-03-05", encode(2024, 3, 5), "yyyy\\-mm\\-dd"},
    {"2024-03-05 14:30", encode(2024, 3, 5, 14, 30), "yyyy\\-mm\\-dd hh:mm"},
    {"2024-03-05T14:30:15", encode(2024, 3, 5, 14, 30, 15), "yyyy\\-mm\\-dd\\Thh:mm:ss"},
    // What a sheet would change, or cannot show as printed, stays text.
    {"007", std::nullopt},
    {"00.5", std::nullopt},
    {"-0", std::nullopt},
    {"1234567890123456", std::nullopt},
    {"1234567890.123456", std::nullopt},
    {"1 234", std::nullopt},
    {" 42", std::nullopt},
    {"42 ", std::nullopt},
    {"1,23", std::nullopt},
    {"1234,567", std::nullopt},
    {"1,234,5678", std::nullopt},
    {"12,34.5", std::nullopt},
    {"1.", std::nullopt},
    {".5", std::nullopt},
    {"+5", std::nullopt},
    {"1e5", std::nullopt},
    {"3.14.15", std::nullopt},
    {"12a", std::nullopt},
    {"-", std::nullopt},
    {"%", std::nullopt},
    {"", std::nullopt},
    {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width digits
    {"one\ntwo", std::nullopt},
    {"2024-2-30", std::nullopt},
    {"1899-12-31", std::nullopt},  // before the sheet's calendar is right
    {"3-5", std::nullopt},
    {"2024-03-05 25:00", std::nullopt},
    {"Date: 2024-03-05", std::nullopt},
};

class DefaultSettings : public ::testing::TestWithParam<ValueCase> {};

TEST_P(DefaultSettings, TextBecomesTheValueASheetWouldRead)
{
    const ValueCase& c = GetParam();
    const km::FormatSettings settings;
    // The decimal and thousands characters are passed apart from the settings; here they match the
    // defaults.
    const std::optional<TkmSheetValue> value =
        TkmSheetValue::Of(QString::fromUtf8(c.text), QLatin1Char('.'), QLatin1Char(','), settings);
    // ASSERT ends the case when presence differs, so *c.number is never read from an empty
    // optional.
    ASSERT_EQ(value.has_value(), c.number.has_value());
    if (!value)
        return;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since values such as 3.14 or encoded
    // times may not be exact.
    EXPECT_DOUBLE_EQ(value->Number, *c.number);
    EXPECT_EQ(value->Format, QString::fromUtf8(c.format));
}

INSTANTIATE_TEST_SUITE_P(SheetValue, DefaultSettings, ::testing::ValuesIn(kDefaultCases));

// Decimal comma, point for thousands, day first with points between.
TEST(SheetValue, FollowsTheReportsNumberAndDateSettings)
{
    km::FormatSettings settings;
    settings.decimalSeparator = QLatin1Char(',');
    settings.thousandSeparator = QLatin1Char('.');
    settings.dateSeparator = QLatin1Char('.');
    // The '/' in this pattern stands for the date separator, so 05.03.2024 matches and its format
    // escapes each point.
    settings.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    const auto of = [&settings](const char* text) {
        return TkmSheetValue::Of(QString::fromUtf8(text), QLatin1Char(','), QLatin1Char('.'), settings);
    };
    ASSERT_TRUE(of("3,14"));
    EXPECT_DOUBLE_EQ(of("3,14")->Number, 3.14);
    ASSERT_TRUE(of("1.234,5"));
    EXPECT_DOUBLE_EQ(of("1.234,5")->Number, 1234.5);
    // The format keeps the one decimal as printed, plus the grouping marker.
    EXPECT_EQ(of("1.234,5")->Format, QStringLiteral("#,##0.0"));
    // Under comma decimals the point here is a thousands mark with only two digits after it, so
    // the text stays text.
    EXPECT_FALSE(of("3.14"));
    ASSERT_TRUE(of("05.03.2024"));
    EXPECT_DOUBLE_EQ(of("05.03.2024")->Number, encode(2024, 3, 5));
    EXPECT_EQ(of("05.03.2024")->Format, QStringLiteral("dd\\.mm\\.yyyy"));
    EXPECT_FALSE(of("5.3.2024"));  // not as the format prints it
    // The same separator for both: no grouping.
    EXPECT_FALSE(TkmSheetValue::Of(QStringLiteral("1,234"), QLatin1Char(','), QLatin1Char(','), settings)
                     ->Format.contains(QLatin1Char('#')));
}

TEST(SheetValue, DateFormatsAsTheSheetWritesThem)
{
    const km::FormatSettings settings;
    // Quoted literals become backslash-escaped characters, the default '-' separator replaces '/',
    // and nn minutes become mm. Month names, weekday forms, am/pm, milliseconds and c have no
    // translation.
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy'年'm'月'd'日'", "yyyy\\年m\\月d\\日"},
        {"yy/m/d", "yy\\-m\\-d"},
        {"hh:nn", "hh:mm"},
        {"h:mm", "h:mm"},
        {"mmm d", nullptr},
        {"dddd", nullptr},
        {"ddddd", nullptr},
        {"h:nn am/pm", nullptr},
        {"h:nn ampm", nullptr},
        {"hh:nn:ss.zzz", nullptr},
        {"c", nullptr},
    };
    for (const auto& [pattern, expected] : cases) {
        const std::optional<QString> format = TkmSheetValue::DateFormat(QString::fromUtf8(pattern), settings);
        // nullptr in the table marks a pattern for which no format may come back.
        if (!expected)
            EXPECT_FALSE(format) << pattern;
        else
            EXPECT_EQ(format.value_or(QStringLiteral("<none>")), QString::fromUtf8(expected)) << pattern;
    }
}

}  // namespace
