/*
 * Checks the 32-bit display format word by decoding each field, rebuilding the same word through
 * the with* setters, and checking the standard format and the built-in pattern texts. As the table
 * shows, the separator sits in the low byte, the decimals in the next byte, the index in the
 * third, and the category in bits 24-27; the setters keep the top four bits. The BuiltInPatterns
 * tests check the standard texts, and check that load takes texts from a numbered lookup while
 * keeping the standard text for any the lookup leaves empty.
 */
#include "model/DisplayFormat.h"
#include "support/TestSupport.h"

using km::DisplayFormat;
using km::FormatCategory;

namespace {

struct WordCase {
    const char* name;
    std::uint32_t word;
    // Kept as an int so that a category number above the named ones can appear in the table.
    int category;
    int index;
    int decimals;
    char separator;
    friend void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }
};

class DisplayFormatWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(DisplayFormatWord, DecodesEachField)
{
    const WordCase& c = GetParam();
    const DisplayFormat f(c.word);
    EXPECT_EQ(f.categoryNumber(), c.category);
    EXPECT_EQ(f.index(), c.index);
    EXPECT_EQ(f.decimals(), c.decimals);
    EXPECT_EQ(f.decimalSeparator(), QChar::fromLatin1(c.separator));
}

// Starting from the zero word and setting each field in turn must give the table's word, which
// shows that no setter disturbs another field.
TEST_P(DisplayFormatWord, EncodesBackToTheSameWord)
{
    const WordCase& c = GetParam();
    const DisplayFormat f = DisplayFormat()
                                .withCategory(static_cast<FormatCategory>(c.category))
                                .withIndex(c.index)
                                .withDecimals(c.decimals)
                                .withDecimalSeparator(QChar::fromLatin1(c.separator));
    EXPECT_EQ(f.word(), c.word);
}

// The all_bits_of_each_field case fills 0x0FFFFFFF, so 15, 255, 255 and 0xFF show each field at
// its full width.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormatWord,
    ::testing::Values(WordCase{"zero", 0x00000000u, 0, 0, 0, '\0'},
                      WordCase{"text_default", 0x0000022Eu, 0, 0, 2, '.'},
                      WordCase{"number_fixed_two_comma", 0x0101022Cu, 1, 1, 2, ','},
                      WordCase{"number_user", 0x0104002Eu, 1, 4, 0, '.'},
                      WordCase{"date_long", 0x02030000u, 2, 3, 0, '\0'},
                      WordCase{"time_short", 0x03020000u, 3, 2, 0, '\0'},
                      WordCase{"boolean_yes_no", 0x04010000u, 4, 1, 0, '\0'},
                      WordCase{"all_bits_of_each_field", 0x0FFFFFFFu, 15, 255, 255, '\xFF'}),
    [](const auto& info) { return std::string(info.param.name); });

// The standard format is Text with index 0, 2 decimals and the given separator, so ',' (0x2C)
// gives 0x0000022C.
TEST(DisplayFormatWord, StandardIsTextWithTwoDecimalsAndTheSystemSeparator)
{
    const DisplayFormat f = DisplayFormat::standard(QLatin1Char(','));
    EXPECT_EQ(f.category(), FormatCategory::Text);
    EXPECT_EQ(f.index(), 0);
    EXPECT_EQ(f.decimals(), 2);
    EXPECT_EQ(f.decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(f.word(), 0x0000022Cu);
}

// Without an argument, the separator comes from FormatSettings::current().
TEST(DisplayFormatWord, StandardTakesTheCurrentSeparator)
{
    EXPECT_EQ(DisplayFormat::standard().decimalSeparator(), km::FormatSettings::current().decimalSeparator);
}

TEST(DisplayFormatWord, SettingAFieldLeavesTheOthers)
{
    const DisplayFormat f = DisplayFormat::make(FormatCategory::Number, 3, 4, QLatin1Char('.'));
    const DisplayFormat g = f.withIndex(1);
    EXPECT_EQ(g.category(), FormatCategory::Number);
    EXPECT_EQ(g.index(), 1);
    EXPECT_EQ(g.decimals(), 4);
    EXPECT_EQ(g.decimalSeparator(), QLatin1Char('.'));
}

// category() maps the raw number 5 to Text, while categoryNumber keeps the 5.
TEST(DisplayFormatWord, CategoriesBeyondBooleanShowText)
{
    EXPECT_EQ(DisplayFormat(0x05000000u).category(), FormatCategory::Text);
    EXPECT_EQ(DisplayFormat(0x05000000u).categoryNumber(), 5);
}

// Setting the category replaces only bits 24-27, so 0xF0000000 with Date becomes 0xF2000000.
TEST(DisplayFormatWord, BitsAboveTheCategoryAreKept)
{
    const DisplayFormat f(0xF0000000u);
    EXPECT_EQ(f.withCategory(FormatCategory::Date).word(), 0xF2000000u);
}

// Each boolean text is written as false;true, and in date patterns '' encloses literal characters.
TEST(BuiltInPatterns, StandardTexts)
{
    const km::BuiltInPatterns p = km::BuiltInPatterns::standard();
    EXPECT_EQ(p.boolean[0], QStringLiteral("0;1"));
    EXPECT_EQ(p.boolean[1], QStringLiteral("否;是"));
    EXPECT_EQ(p.boolean[2], QStringLiteral("_;x"));
    EXPECT_EQ(p.boolean[3], QStringLiteral("假;真"));
    EXPECT_EQ(p.date[0], QStringLiteral("yy.mm.dd"));
    EXPECT_EQ(p.date[1], QStringLiteral("yyyy.mm.dd"));
    EXPECT_EQ(p.date[2], QStringLiteral("yyyy''年''mm''月''dd''日''"));
    EXPECT_EQ(p.time[0], QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(p.time[1], QStringLiteral("h:nn:ss"));
    EXPECT_EQ(p.time[2], QStringLiteral("hh:nn"));
    EXPECT_EQ(p.time[3], QStringLiteral("h:nn"));
}

// The callback is asked for each text by number, and an empty answer keeps the standard text in
// that slot.
TEST(BuiltInPatterns, LoadReadsTextsByNumberAndKeepsMissingOnes)
{
    const km::BuiltInPatterns p = km::BuiltInPatterns::load([](int id) {
        switch (id) {
        case 55170: return QStringLiteral("F;T");
        case 55177: return QStringLiteral("dd.mm.yyyy");
        case 55182: return QStringLiteral("h.nn");
        }
        return QString();
    });
    EXPECT_EQ(p.boolean[0], QStringLiteral("F;T"));
    EXPECT_EQ(p.boolean[1], QStringLiteral("否;是"));
    EXPECT_EQ(p.date[2], QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(p.date[0], QStringLiteral("yy.mm.dd"));
    EXPECT_EQ(p.time[3], QStringLiteral("h.nn"));
    EXPECT_EQ(p.time[0], QStringLiteral("hh:nn:ss"));
}

}  // namespace
