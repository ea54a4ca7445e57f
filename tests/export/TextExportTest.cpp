/*
 * Checks plain-text export byte for byte: where objects land in the character grid, blank slot
 * lines, alignment, and frames drawn with ASCII or box-drawing characters. It also covers
 * double-width characters, scaling, page form feeds, the DOS code page option, characters beyond
 * the basic plane and far-off positions. Each case builds pages through the fixture's addPage and
 * addMemo and sets filter options by name as text. It then compares the exported bytes.
 */
#include "export/TextExport.h"

#include "ExportFixture.h"

namespace {

using kmtest::MemoSpec;

struct TextCase {
    const char* name;
    std::vector<MemoSpec> memos;
    std::vector<std::pair<const char*, const char*>> options;
    QByteArray expected;
};

// Converts UTF-8 literals so non-ASCII test text survives into QString.
QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Expected bytes for non-ASCII cases are encoded with code page 936, the page the tests restore
// after changing it.
QByteArray gbk(const char* utf8) { return km::TextCodec(936).encode(QString::fromUtf8(utf8)); }

// Every page ends with this when PageBreaks is on, empty pages included.
const QByteArray kFormFeed("\f\r\n");

std::vector<TextCase> textCases()
{
    // All four frame sides, for the framed cases.
    constexpr std::uint16_t allSides = fbLeft | fbTop | fbRight | fbBottom;
    km::Font bold;
    bold.style = km::fsBold;
    // Objects at 11 and 24 land in columns 2 and 4, and without KillEmptyLines the slot above top
    // 13 stays as a blank line. A right-aligned box from 0 to 64 ends at column 10, so abc follows
    // 7 spaces. A framed box from 11 to 63 puts its sides in columns 1 and 9. 价格 fills columns 2
    // to 5, so A at 50 sits at column 8 in GBK or UTF-8. ScaleX 0.5 moves 24 to column 2.
    return {
        {"TwoObjects13UnitsApartAreTwoColumnsApart",
         {{lines({"A"}), 11, 13}, {lines({"B"}), 24, 13}},
         {},
         "  A B\r\n" + kFormFeed},
        {"EmptySlotsStayWithoutKillEmptyLines",
         {{lines({"A"}), 11, 13}, {lines({"B"}), 24, 13}},
         {{"KillEmptyLines", "false"}},
         "\r\n  A B\r\n" + kFormFeed},
        {"RightAlignedPieceEndsAtItsBoxEdge",
         {{lines({"abc"}), 0, 13, 64, 16, 0, taRight}},
         {},
         "       abc\r\n" + kFormFeed},
        {"NoFormFeedWithoutPageBreaks", {{lines({"A"}), 11, 13}}, {{"PageBreaks", "false"}}, "  A\r\n"},
        {"PiecesOfOneSlotAreOrderedByPosition",
         {{lines({"B"}), 24, 13}, {lines({"A"}), 11, 13}},
         {},
         "  A B\r\n" + kFormFeed},
        {"LinesOfATextObjectTakeSuccessiveSlots",
         {{lines({"a", "b"}), -2, -1, 60, 40}},
         {},
         "a\r\nb\r\n" + kFormFeed},
        {"FramesAreIgnoredWithoutExportFrames",
         {{lines({"Hi"}), 11, 13, 52, 16, allSides}},
         {},
         "  Hi\r\n" + kFormFeed},
        {"FramedSingleLine",
         {{lines({"Hi"}), 11, 13, 52, 16, allSides}},
         {{"ExportFrames", "true"}},
         " +-------+\r\n |Hi     |\r\n +-------+\r\n" + kFormFeed},
        {"AdjacentBoxesShareTheirCrossing",
         {{lines({"A"}), 11, 13, 52, 16, allSides}, {lines({"B"}), 63, 13, 52, 16, allSides}},
         {{"ExportFrames", "true"}},
         " +-------+-------+\r\n |A      |B      |\r\n +-------+-------+\r\n" + kFormFeed},
        {"PseudographicFrames",
         {{lines({"A"}), 11, 13, 52, 16, allSides}, {lines({"B"}), 63, 13, 52, 16, allSides}},
         {{"ExportFrames", "true"}, {"UsePseudographic", "true"}},
         gbk(" ┌───────┬───────┐\r\n │A      │B      │\r\n └───────┴───────┘\r\n") + kFormFeed},
        {"ThreeLinesInOneFrame",
         {{lines({"a", "b", "c"}), 11, 13, 52, 50, allSides}},
         {{"ExportFrames", "true"}},
         " +-------+\r\n |a      |\r\n |b      |\r\n |c      |\r\n +-------+\r\n" + kFormFeed},
        {"OnlyTheSidesThatAreSet",
         {{lines({"Hi"}), 11, 13, 52, 16, fbTop | fbBottom}},
         {{"ExportFrames", "true"}},
         " ---------\r\n  Hi\r\n ---------\r\n" + kFormFeed},
        // A box at the paper's left edge has no column for its left side:
        // the side is left out and the text stays whole.
        {"BoxAtColumnZeroKeepsItsText",
         {{lines({"Hi"}), 0, 13, 52, 16, allSides}},
         {{"ExportFrames", "true"}},
         "-------+\r\nHi     |\r\n-------+\r\n" + kFormFeed},
        // In the first slot a lower box may come first; the line above the
        // next one goes on top of the page.
        {"TopLineAboveRowsOfTheFirstSlot",
         {{lines({"A"}), 11, -1, 52, 16, fbBottom}, {lines({"B"}), 63, -1, 52, 16, fbTop}},
         {{"ExportFrames", "true"}},
         "         ---------\r\n  A       B\r\n ---------\r\n" + kFormFeed},
        {"ChineseTakesTwoCellsPerCharacter",
         {{lines({"价格"}), 11, 13}, {lines({"A"}), 50, 13}},
         {},
         gbk("  价格  A\r\n") + kFormFeed},
        {"Utf8KeepsTheColumns",
         {{lines({"价格"}), 11, 13}, {lines({"A"}), 50, 13}},
         {{"UTF8", "true"}},
         QByteArray("  \xE4\xBB\xB7\xE6\xA0\xBC  A\r\n") + kFormFeed},
        {"ScaleXWidensTheCells", {{lines({"A"}), 24, 13}}, {{"ScaleX", "0.5"}}, "  A\r\n" + kFormFeed},
        {"ScaleYNarrowsTheSlots",
         {{lines({"A"}), -2, 13}},
         {{"ScaleY", "2"}, {"KillEmptyLines", "false"}},
         "\r\n\r\nA\r\n" + kFormFeed},
        {"StyleDoesNotChangeTheLayout", {{lines({"A"}), 11, 13, 60, 16, 0, 0, bold}}, {}, "  A\r\n" + kFormFeed},
    };
}

class TextExportTest : public kmtest::ExportFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextExportTest, WritesTheExactBytes)
{
    const TextCase& c = GetParam();
    addPage();
    for (const MemoSpec& memo : c.memos)
        addMemo(memo);
    TkmTextExport filter;
    // Options are set by name from text, so these tests also cover how each option's text is read.
    for (const auto& [name, value] : c.options)
        filter.Options().AssignText(QString::fromLatin1(name), QString::fromLatin1(value));
    EXPECT_EQ(exported(filter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextExportTest, ::testing::ValuesIn(textCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class TextExportPages : public kmtest::ExportFixture {};

TEST_F(TextExportPages, EveryPageEndsWithAFormFeed)
{
    addPage();
    addMemo({lines({"one"}), -2, -1});
    addPage();
    // The middle page has no objects, yet it still ends in its form feed.
    addPage();
    addMemo({lines({"three"}), -2, -1});
    TkmTextExport filter;
    EXPECT_EQ(exported(filter), "one\r\n\f\r\n\f\r\nthree\r\n\f\r\n");
}

TEST_F(TextExportPages, NoPagesNoBytes)
{
    TkmTextExport filter;
    // With no page added the output is empty, not a lone form feed.
    EXPECT_EQ(exported(filter), QByteArray());
}

TEST_F(TextExportPages, DosCodePageGoesWithTheReportCodePage)
{
    // The current code page is global, hence the reset to 936 at the end; EXPECT rather than
    // ASSERT lets that reset run even after a failure.
    km::TextCodec::setCurrentCodePage(1252);
    addPage();
    addMemo({lines({"é"}), -2, -1});
    TkmTextExport filter;
    filter.PageBreaks = false;
    EXPECT_EQ(exported(filter), QByteArray("\xE9\r\n"));
    // With ConvertToOEM on, é is written in the DOS code page paired with 1252, where it is the
    // byte 0x82.
    filter.ConvertToOEM = true;
    EXPECT_EQ(exported(filter), QByteArray("\x82\r\n"));
    km::TextCodec::setCurrentCodePage(936);
}

// Reports kept in UTF-8 hold characters beyond the basic plane.
TEST_F(TextExportPages, CharactersBeyondTheBasicPlane)
{
    km::TextCodec::setCurrentCodePage(65001);
    addPage();
    // The emoji takes two cells, so A at 37 lands at column 6 after two spaces.
    addMemo({lines({"😀"}), 11, 13});
    addMemo({lines({"A"}), 37, 13});
    TkmTextExport filter;
    filter.PageBreaks = false;
    EXPECT_EQ(exported(filter), QByteArray("  \xF0\x9F\x98\x80  A\r\n"));
    km::TextCodec::setCurrentCodePage(936);
}

// Positions far outside the paper neither crash nor make huge lines or
// endless pages.
TEST_F(TextExportPages, OutlandishPositionsStayBounded)
{
    addPage();
    constexpr std::uint16_t allSides = fbLeft | fbTop | fbRight | fbBottom;
    addMemo({lines({"far right"}), 100'000'000, 13, 60, 16, allSides});
    addMemo({lines({"far left"}), -1'000'000, 41, 60, 16, allSides});
    addMemo({lines({"far down"}), 11, 1'000'000'000});
    addMemo({lines({"above"}), 11, -1'000'000});
    TkmTextExport filter;
    filter.ExportFrames = true;
    const QByteArray out = exported(filter);
    // A bound of five times the column cap shows that lines are clamped rather than stretched out
    // to the coordinates.
    EXPECT_LT(out.size(), 5 * TkmCharGrid::kMaxColumns);
    // Clamping keeps every object: each text still appears somewhere in the output.
    for (const char* text : {"far right", "far left", "far down", "above"})
        EXPECT_TRUE(out.contains(text)) << text;
}

}  // namespace
