/*
 * Checks the platform helpers for rounding, unit conversion and dates against fixed expected
 * values. Dates are day counts from a zero day, with the time of day as the fraction, so encode,
 * decode, format and parse share one scale.
 */
#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/Rounding.h"
#include "platform/Units.h"
#include "support/TestSupport.h"

#include <cmath>

namespace dt = km::datetime;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    // Exact halves go to the even integer, so 0.5 gives 0 and -3.5 gives -4. Values off the half,
    // like 2.4999 or 2.5001, round to the nearest.
    const struct { double in; int out; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(km::roundToInt(c.in), c.out) << c.in;
}

TEST(Units, ConvertsTenthsOfMillimetres)
{
    EXPECT_EQ(km::units::fromTenthMm(2100), 758);
    EXPECT_EQ(km::units::fromTenthMm(2970), 1071);
    EXPECT_EQ(km::units::fromTenthMm(50), 18);
    // The font sizes fit a points-to-pixels factor of 96/72: 10 points is 13.33, kept as 13, and 9
    // points is exactly 12.
    EXPECT_EQ(km::units::fontPixelSize(10), 13);
    EXPECT_EQ(km::units::fontPixelSize(9), 12);
}

TEST(DateTime, EncodesDaysSinceTheZeroDay)
{
    EXPECT_DOUBLE_EQ(dt::encode(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(dt::encode(1900, 1, 1), 2);
    // The hour adds a fraction of a day, so 12 hours is .5.
    EXPECT_DOUBLE_EQ(dt::encode(2023, 3, 15, 12), 45000.5);
    int y, m, d, h, n, s, z;
    // decode reports success through its return value and fills every part by reference. The .75
    // fraction comes back as hour 18.
    ASSERT_TRUE(dt::decode(45000.75, y, m, d, h, n, s, z));
    EXPECT_EQ(y, 2023);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 15);
    EXPECT_EQ(h, 18);
    EXPECT_EQ(dt::dayOfWeek(45000), 4);  // a Wednesday
    // A day past the month's end throws rather than rolling over into the next month.
    EXPECT_THROW(dt::encode(2023, 2, 30), km::ConversionError);
}

TEST(DateTime, FormatsWithClassicPatterns)
{
    const double v = dt::encode(2024, 2, 5, 7, 8, 9, 10);
    const struct { const char* pattern; const char* text; } cases[] = {
        {"yyyy-mm-dd", "2024-02-05"}, {"yy/m/d", "24-2-5"},     {"hh:nn:ss", "07:08:09"},
        {"h:mm", "7:08"},             {"dd.mm.yyyy", "05.02.2024"}, {"'Day' d", "Day 5"},
        {"zzz", "010"},               {"mmmm", "二月"},           {"dddd", "星期一"},
        {"c", "2024-2-5 7:08:09"},    {"ddddd", "2024-2-5"},      {"ampm h", "上午 7"}};
    for (const auto& c : cases)
        EXPECT_EQ(dt::format(QString::fromUtf8(c.pattern), v), QString::fromUtf8(c.text)) << c.pattern;
}

TEST(DateTime, ParsesShortDatesAndTimes)
{
    // Either '-' or '/' separates the parts, with or without leading zeros.
    EXPECT_DOUBLE_EQ(dt::parseDate(QStringLiteral("2024-2-5")), dt::encode(2024, 2, 5));
    EXPECT_DOUBLE_EQ(dt::parseDate(QStringLiteral("2024/02/05")), dt::encode(2024, 2, 5));
    EXPECT_DOUBLE_EQ(dt::parseTime(QStringLiteral("13:30")), 13.5 / 24);
    EXPECT_DOUBLE_EQ(dt::parseTime(QStringLiteral("1:30 pm")), 13.5 / 24);
    EXPECT_DOUBLE_EQ(dt::parseDateTime(QStringLiteral("2024-2-5 6:00")), dt::encode(2024, 2, 5, 6));
    EXPECT_THROW(dt::parseDate(QStringLiteral("yesterday")), km::ConversionError);
    EXPECT_THROW(dt::parseDate(QStringLiteral("2024-13-1")), km::ConversionError);
    EXPECT_THROW(dt::parseTime(QStringLiteral("25:00")), km::ConversionError);
}

TEST(DateTime, DayMonthYearOrderFollowsTheShortFormat)
{
    km::FormatSettings fs;
    fs.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    // With the day-first short format, 05/02/2024 reads as day 5, month 2.
    EXPECT_DOUBLE_EQ(dt::parseDate(QStringLiteral("05/02/2024"), fs), dt::encode(2024, 2, 5));
}
