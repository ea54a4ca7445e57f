/*
 * Checks the CSV filter byte for byte. A parameterised suite prints each case's text objects on
 * one page, assigns its options as text, exports, and compares the whole file. Fixed tests cover
 * several pages, the byte order mark, refused delimiters and the static field quoting. The field a
 * piece lands in follows from its left edge, and the record it lands in follows from its top, by
 * the fixture's placement rules.
 */
#include "export/CSVExport.h"

#include "ExportFixture.h"
#include "platform/Error.h"

namespace {

using kmtest::MemoSpec;

// At scale 1 a field is 64 report units wide: a text object at left
// 64 k - 2 hands its line over at the start of field k.
struct CsvCase {
    // Becomes the test's name through the suite's name generator, so it must be unique and usable
    // as an identifier.
    const char* name;
    std::vector<MemoSpec> memos;
    // Option name and value pairs, assigned as text in this order before the export.
    std::vector<std::pair<const char*, const char*>> options;
    // The whole file, including line ends and any byte order mark.
    QByteArray expected;
};

// The default top of 13 puts the line into slot 1 by the fixture's 14 n - 1 rule. The height is
// fixed at 16 and no frame is drawn.
MemoSpec memo(const char* text, int left, int top = 13, std::uint32_t alignment = 0, int width = 60)
{
    return {{QString::fromUtf8(text)}, left, top, width, 16, 0, alignment};
}

std::vector<CsvCase> csvCases()
{
    // Left 126 is 64 * 2 - 2, so "b" opens field 2 and field 1 stays empty. Left 20 still lies in
    // field 0, so "b" joins "a". Tops -1 and 27 fill slots 0 and 2, and the empty slot 1 between
    // them is dropped. With KillEmptyLines false, the empty slot 0 above a default top of 13 is
    // kept as an empty record.
    return {
        {"FieldsByPosition", {memo("a", -2), memo("b", 126)}, {}, "a;;b\r\n"},
        {"PiecesOfOneFieldAreJoined", {memo("a", -2), memo("b", 20)}, {}, "ab\r\n"},
        {"DelimiterInAFieldIsQuoted", {memo("a;b", -2)}, {}, "\"a;b\"\r\n"},
        {"QuotesAreDoubledInsideQuotes", {memo("x\"y", -2)}, {}, "\"x\"\"y\"\r\n"},
        {"AJoinedFieldIsQuotedAsAWhole", {memo("a;", -2), memo("b", 20)}, {}, "\"a;b\"\r\n"},
        {"RecordsPerSlot", {memo("a", -2, -1), memo("b", -2, 27)}, {}, "a\r\nb\r\n"},
        {"EmptyRecordsStayWithoutKillEmptyLines", {memo("a", -2)}, {{"KillEmptyLines", "false"}}, "\r\na\r\n"},
        {"OtherDelimiter", {memo("a,b", -2), memo("c", 62)}, {{"Delimiter", ","}}, "\"a,b\",c\r\n"},
        {"EmptyDelimiterKeepsTheOldOne", {memo("a", -2), memo("c", 62)}, {{"Delimiter", ""}}, "a;c\r\n"},
        {"RightAlignedByTheBoxEdge", {memo("abc", 0, 13, taRight, 126)}, {}, ";;abc\r\n"},
        {"ScaleXNarrowsTheFields", {memo("a", -2), memo("b", 30)}, {{"ScaleX", "2"}}, "a;b\r\n"},
        {"PositionsLeftOfThePaperGoIntoTheFirstField", {memo("a", -500), memo("b", 62)}, {}, "a;b\r\n"},
        {"ReportCodePage", {memo("价格", -2)}, {}, km::TextCodec(936).encode(QStringLiteral("价格\r\n"))},
        {"Utf8StartsWithTheByteOrderMark", {memo("价格", -2)}, {{"UTF8", "true"}},
         "\xEF\xBB\xBF\xE4\xBB\xB7\xE6\xA0\xBC\r\n"},
    };
}

class CSVExportTest : public kmtest::ExportFixture, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CSVExportTest, WritesTheExactBytes)
{
    const CsvCase& c = GetParam();
    addPage();
    for (const MemoSpec& m : c.memos)
        addMemo(m);
    TkmCSVExport filter;
    for (const auto& [name, value] : c.options)
        filter.Options().AssignText(QString::fromLatin1(name), QString::fromUtf8(value));
    EXPECT_EQ(exported(filter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Records, CSVExportTest, ::testing::ValuesIn(csvCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class CSVExportPages : public kmtest::ExportFixture {};

TEST_F(CSVExportPages, PagesFollowEachOtherWithoutSeparator)
{
    addPage();
    addMemo(memo("a", -2));
    addPage();
    addMemo(memo("b", -2));
    TkmCSVExport filter;
    EXPECT_EQ(exported(filter), "a\r\nb\r\n");
}

// The mark is written once, before the first page, and also without pages.
TEST_F(CSVExportPages, ByteOrderMarkOnlyOnceAndOnlyInUtf8)
{
    TkmCSVExport filter;
    filter.UTF8 = true;
    EXPECT_EQ(exported(filter, QStringLiteral("empty.csv")), "\xEF\xBB\xBF");
    addPage();
    addMemo(memo("a", -2));
    addPage();
    addMemo(memo("b", -2));
    EXPECT_EQ(exported(filter, QStringLiteral("two.csv")), "\xEF\xBB\xBF" "a\r\nb\r\n");
    // Without UTF8 no mark is written, here with ConvertToOEM also turned on.
    filter.UTF8 = false;
    filter.ConvertToOEM = true;
    EXPECT_EQ(exported(filter, QStringLiteral("oem.csv")), "a\r\nb\r\n");
}

TEST_F(CSVExportPages, DelimiterCannotBreakTheFormat)
{
    TkmCSVExport filter;
    for (const char* bad : {"\"", "\n", "\r"})
        EXPECT_THROW(filter.Options().AssignText(QStringLiteral("Delimiter"), QString::fromLatin1(bad)), km::Error);
    // Each refused value leaves the default semicolon in place.
    EXPECT_EQ(filter.Delimiter, QLatin1Char(';'));
}

TEST(CSVQuoting, FieldsAreQuotedOnlyWhenNeeded)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},       {"a;b", "\"a;b\""},       {"x\"y", "\"x\"\"y\""}, {"\"", "\"\"\"\""},
        {"a\nb", "\"a\nb\""},     {"a\rb", "\"a\rb\""},     {"", ""},               {"a,b", "a,b"},
    };
    // Only the delimiter, quote characters and line breaks force quoting. A comma passes bare
    // while the delimiter is a semicolon, and an empty field stays empty.
    for (const auto& [field, written] : cases)
        EXPECT_EQ(TkmCSVExport::QuoteField(QString::fromLatin1(field), QLatin1Char(';')), QString::fromLatin1(written))
            << field;
}

}  // namespace
