/*
 * Checks the advanced RTF filter, which writes each text object as a one-cell table row placed at
 * the object's position and paints other objects into embedded pictures. Parameterised cases print
 * 60 x 16 text objects on one page. Each file is compared with a header built from the first
 * page's paper, the tables and the page's rows. Document tests cover options and registration,
 * page breaks and page ranges, landscape paper, painted pictures and rich text. Text objects
 * within a page come out sorted by top, then left.
 */
#include "export/RtfAdvExport.h"

#include "ExportFixture.h"
#include "RtfChecks.h"
#include "TestPicture.h"
#include "export/ExportRegistry.h"
#include "export/PageRange.h"
#include "model/LineView.h"
#include "model/RichView.h"
#include "platform/Rounding.h"

namespace {

// Same tables as the plain filter writes: Arial as \f0, black as \cf1.
const QByteArray kArialBlack = "{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n";
const QByteArray kNoTables = "{\\fonttbl}\r\n{\\colortbl;}\r\n";
// The row head of an object at (20, 40), 60 x 16 report units, in twips.
const QByteArray kRowHead = "\\trowd\\posx301\\posy602\\absw903\\absh241\\trgaph5\\trrh241";
// Closes the text group that plainRow opens, then ends the cell, the row and the table paragraph.
const QByteArray kRowEnd = "}\\cell\\pard\\intbl\\intbl\\row\\pard";

// The default position (20, 40) is the one kRowHead encodes. The other fields default to no frame,
// no fill, left alignment (\ql) and plain style.
struct Memo {
    QStringList lines;
    std::uint16_t frame = 0;
    km::Color fill = km::kNoColor;
    std::uint32_t alignment = 0;
    std::uint8_t style = 0;
    int left = 20;
    int top = 40;
};

struct AdvCase {
    const char* name;
    std::vector<Memo> memos;
    QByteArray rows;
    QByteArray tables = kArialBlack;
};

// A row with a single cell ending at 903 twips, the object's width. paragraph carries the
// alignment words and font the style words. text must bring its own trailing CRLF.
QByteArray plainRow(const QByteArray& text, const QByteArray& paragraph = "\\ql", const QByteArray& font = "")
{
    return kRowHead + "\\cellx903" + paragraph + "{\\f0\\fs20" + font + "\\cf1 " + text + kRowEnd;
}

const QByteArray kAllSides = "\\clbrdrl\\brdrw15\\brdrs\\clbrdrr\\brdrw15\\brdrs\\clbrdrt\\brdrw15\\brdrs"
                             "\\clbrdrb\\brdrw15\\brdrs";

std::vector<AdvCase> advCases()
{
    const QStringList a = {QStringLiteral("a")};
    // Positions scale by about 15.05 twips per unit: 20 gives 301, 40 gives 602, 60 gives 903 and
    // 100 gives 1505. A fill takes the first colour entry, so black text moves to \cf2. A fill
    // that is white once its top byte is ignored counts as none. An empty object is left out
    // unless it is framed. The sorted case puts c (top 20) first, then a and b, which share top
    // 40, by left.
    return {
        {"TextObject", {{a}}, plainRow("a\r\n")},
        // Readers skip the line ends of the file: lines are broken by a control word.
        {"LinesAreBrokenByLine", {{{QStringLiteral("a"), QStringLiteral("b")}}}, plainRow("a\\line\r\nb\r\n")},
        {"EmptyLinesKeepTheirPlace",
         {{{QStringLiteral("a") + kParagraphMark, QString(), QStringLiteral("{c}")}}},
         plainRow("a\\line\r\n\\line\r\n\\{c\\}\r\n")},
        {"ParagraphMarksRemoved", {{{QStringLiteral("a") + kParagraphMark}}}, plainRow("a\r\n")},
        {"TextIsEscaped", {{{QStringLiteral("{x}\\价")}}}, plainRow("\\{x\\}\\\\\\'bc\\'db\r\n")},
        {"BoldAndItalic", {{a, 0, km::kNoColor, 0, km::fsBold | km::fsItalic}}, plainRow("a\r\n", "\\ql", "\\i\\b")},
        {"Underline", {{a, 0, km::kNoColor, 0, km::fsUnderline}}, plainRow("a\r\n", "\\ql", "\\ul")},
        {"RightAligned", {{a, 0, km::kNoColor, taRight}}, plainRow("a\r\n", "\\qr")},
        {"Centred", {{a, 0, km::kNoColor, taCenter}}, plainRow("a\r\n", "\\qc")},
        {"Justified", {{a, 0, km::kNoColor, taJustify}}, plainRow("a\r\n", "\\qr\\qc")},
        {"VerticalCentre", {{a, 0, km::kNoColor, taVCenter}}, plainRow("a\r\n", "\\clvertalc")},
        {"CentredAtTheBottom", {{a, 0, km::kNoColor, taCenter | taVBottom}}, plainRow("a\r\n", "\\qc\\clvertalb")},
        {"Rotated", {{a, 0, km::kNoColor, taRotated}}, plainRow("a\r\n", "\\clvertalt")},
        {"FramedAndFilled",
         {{a, 15, 0x00FF00}},
         kRowHead + "\\clcbpat1" + kAllSides + "\\cellx903\\ql{\\f0\\fs20\\cf2 a\r\n" + kRowEnd,
         "{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;\\red0\\green255\\blue0;\\red0\\green0\\blue0;}\r\n"},
        {"LeftAndBottomSides",
         {{a, fbLeft | fbBottom}},
         kRowHead + "\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs\\cellx903\\ql{\\f0\\fs20\\cf1 a\r\n" + kRowEnd},
        {"WhiteFillIsNoFill", {{a, 0, km::kWhite}}, plainRow("a\r\n")},
        {"TopByteOfTheFillIgnored", {{a, 0, 0x02FFFFFF}}, plainRow("a\r\n")},
        {"EmptyTextObjectIsLeftOut", {{{}}}, "", kNoTables},
        {"FramedEmptyTextObjectStays", {{{}, 15}}, kRowHead + kAllSides + "\\cellx903\\ql{\\f0\\fs20\\cf1 " + kRowEnd},
        {"SortedByTopThenLeft",
         {{{QStringLiteral("b")}, 0, km::kNoColor, 0, 0, 100, 40},
          {{QStringLiteral("a")}, 0, km::kNoColor, 0, 0, 20, 40},
          {{QStringLiteral("c")}, 0, km::kNoColor, 0, 0, 20, 20}},
         "\\trowd\\posx301\\posy301\\absw903\\absh241\\trgaph5\\trrh241\\cellx903\\ql{\\f0\\fs20\\cf1 c\r\n" + kRowEnd +
             plainRow("a\r\n") +
             "\\trowd\\posx1505\\posy602\\absw903\\absh241\\trgaph5\\trrh241\\cellx903\\ql{\\f0\\fs20\\cf1 b\r\n" +
             kRowEnd},
    };
}

// SetUp also registers the rich text view so that RichView objects can be printed.
class RtfAdvFixture : public kmtest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        kmtest::RegisterTestPicture();
        RegisterRichView();
    }

    void addObject(const Memo& m)
    {
        TkmMemoView memo;
        memo.PlaceAt(m.left, m.top, 60, 16);
        memo.Memo = m.lines;
        memo.FrameTyp = m.frame;
        memo.FillColor = m.fill;
        memo.Alignment = m.alignment;
        memo.Font.style = m.style;
        print(memo);
    }

    // The document start for the paper of the first page.
    QByteArray head() const
    {
        // Pages() is not const, hence the cast. Only the first page's paper goes into the header.
        TkmPreparedPage& page = const_cast<TkmReport&>(report).PreparedPages.Pages(0);
        // Paper sizes are multiplied by 5.67 and rounded. Left and right margins are zero, top and
        // bottom 600 twips.
        return "{\\rtf1\\ansi\\ansicpg936\r\n\\paperw" + QByteArray::number(km::roundToInt(page.PaperWidth * 5.67)) +
               "\\paperh" + QByteArray::number(km::roundToInt(page.PaperHeight * 5.67)) +
               "\\margl0\\margr0\\margt600\\margb600\r\n";
    }

    // Each page opens with a zero section top margin and an empty paragraph, then its rows, then
    // \pard.
    static QByteArray page(const QByteArray& rows) { return "\\margtsxn0 \r\n\\par " + rows + "\\pard\r\n"; }
};

class RtfAdvExportTest : public RtfAdvFixture, public ::testing::WithParamInterface<AdvCase> {};

TEST_P(RtfAdvExportTest, WritesTheExactBytes)
{
    const AdvCase& c = GetParam();
    addPage();
    for (const Memo& m : c.memos)
        addObject(m);
    TkmRtfAdvExport filter;
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    EXPECT_EQ(out, head() + c.tables + page(c.rows) + "\\par}");
    EXPECT_TRUE(kmtest::IsSevenBit(out));
    EXPECT_TRUE(kmtest::BalancedGroups(out));
}

INSTANTIATE_TEST_SUITE_P(Objects, RtfAdvExportTest, ::testing::ValuesIn(advCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class RtfAdvDocument : public RtfAdvFixture {};

// Options must read back their defaults as text. The filter must be listed under its own address
// with the advanced caption.
TEST_F(RtfAdvDocument, PublishesItsOptionsAndRegisters)
{
    TkmRtfAdvExport filter;
    const std::pair<const char*, const char*> expected[] = {
        {"ExportPictures", "true"}, {"PageBreaks", "true"}, {"LeftMargin", "0"}, {"TopMargin", "0"}, {"UTF8", "false"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(filter.Options().ReadText(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    const auto& list = ExportFilters();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.Exporter == &filter; });
    ASSERT_NE(entry, list.end());
    EXPECT_EQ(entry->Caption, QStringLiteral("Rich text file advanced (*.rtf)"));
    EXPECT_EQ(entry->Mask, QStringLiteral("*.rtf"));
}

TEST_F(RtfAdvDocument, PagesAfterTheFirstBeginWithABreak)
{
    for (const char* text : {"a", "b"}) {
        addPage();
        addObject({{QString::fromLatin1(text)}});
    }
    TkmRtfAdvExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")),
              head() + kArialBlack + page(plainRow("a\r\n")) + "\\page\r\n" + page(plainRow("b\r\n")) + "\\par}");
    filter.PageBreaks = false;
    EXPECT_EQ(exported(filter, QStringLiteral("out2.rtf")),
              head() + kArialBlack + page(plainRow("a\r\n")) + page(plainRow("b\r\n")) + "\\par}");
}

// Given the parsed range "2-3", only the second and third pages are written, with a break only
// between them.
TEST_F(RtfAdvDocument, OnlyPagesOfTheRange)
{
    for (const char* text : {"a", "b", "c", "d"}) {
        addPage();
        addObject({{QString::fromLatin1(text)}});
    }
    TkmRtfAdvExport filter;
    EXPECT_TRUE(filter.AcceptPageRange(TkmPageRange::Parse(QStringLiteral("2-3"))));
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")),
              head() + kArialBlack + page(plainRow("b\r\n")) + "\\page\r\n" + page(plainRow("c\r\n")) + "\\par}");
}

// ChangePaper with orientation 1 makes the page landscape, which adds \lndscpsxn before the page
// block. The header must still carry real paper sizes, not zero.
TEST_F(RtfAdvDocument, LandscapePageAndItsPaper)
{
    templatePage.ChangePaper(9, 2100, 2970, templatePage.PaperBin, 1);
    addPage();
    ASSERT_EQ(report.PreparedPages.Pages(0).Orientation, 1);
    TkmRtfAdvExport filter;
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    EXPECT_EQ(out, head() + kNoTables + "\\lndscpsxn \r\n" + page("") + "\\par}");
    EXPECT_FALSE(out.contains("\\paperw0\\")) << "the paper of the page";
}

TEST_F(RtfAdvDocument, OtherObjectsArePaintedIntoPictures)
{
    addPage();
    TkmLineView line;
    line.PlaceAt(20, 40, 40, 0);
    line.FrameTyp = fbLeft;
    print(line);
    TkmRtfAdvExport filter;
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    EXPECT_TRUE(out.startsWith(head() + kNoTables +
                               "\\pard\\phmrg\\posx301\\posy602\\absh0\\absw602{\\pict\\wmetafile8\\picw1059\\pich0 "
                               "\\picbmp\\picbpp4\r\n"))
        << out.left(400).constData();
    EXPECT_TRUE(out.endsWith("030000000000}\\par\r\n" + page("") + "\\par}"));
    EXPECT_TRUE(kmtest::BalancedGroups(out));
    const QImage bitmap = kmtest::EmbeddedBitmap(out);
    ASSERT_EQ(bitmap.size(), QSize(41, 1));
    EXPECT_EQ(qGray(bitmap.pixel(20, 0)), 0) << "the line is drawn";

    filter.ExportPictures = false;
    EXPECT_EQ(exported(filter, QStringLiteral("out2.rtf")), head() + kNoTables + page("") + "\\par}");
}

// Rich text loses its formatting: groups flatten, the empty italic group vanishes and the
// paragraph break becomes \line. No alignment word follows \cellx903.
TEST_F(RtfAdvDocument, RichTextGoesInAsPlainText)
{
    addPage();
    TkmRichView rich;
    rich.PlaceAt(20, 40, 60, 16);
    rich.RichText.loadRtf("{\\rtf1\\ansi {\\b bold} and {\\i }x\\par second}");
    print(rich);
    TkmRtfAdvExport filter;
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    EXPECT_TRUE(out.contains(kRowHead + "\\cellx903{bold and x\\line\r\nsecond" + kRowEnd)) << out.constData();
    EXPECT_TRUE(kmtest::BalancedGroups(out));
}

// The handler assigned to OnAfterExport is not called by an export.
TEST_F(RtfAdvDocument, AfterExportHandlerIsReplaced)
{
    addPage();
    TkmRtfAdvExport filter;
    bool called = false;
    filter.OnAfterExport = [&called](const QString&) { called = true; };
    exported(filter, QStringLiteral("out.rtf"));
    EXPECT_FALSE(called);
}

}  // namespace
