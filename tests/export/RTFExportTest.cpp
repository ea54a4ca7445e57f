/*
 * Checks the plain RTF filter by exporting prepared pages built in the fixture and comparing the
 * whole file byte for byte. Each parameterised case places one-line text objects, sets options by
 * name, and gives the body expected between the shared header with its tables and the closing
 * "\par}". Every output must also be seven-bit and have balanced groups. The document tests cover
 * the published options, registration, empty input, page breaks, font-table line breaking and
 * pictures, which are written only when ExportBitmaps is set.
 */
#include "export/RTFExport.h"

#include "ExportFixture.h"
#include "RtfChecks.h"
#include "TestPicture.h"
#include "export/ExportRegistry.h"
#include "support/MetafileBuilder.h"

namespace {

using kmtest::MemoSpec;
// The kinds of graphic a test picture holds.
using GraphicKind = TkmGraphicKind;

const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg936\r\n\\margl600\\margr600\\margt600\\margb600\r\n";
// Tables for all-black Arial text: Arial is \f0, and black is the first real colour entry, so text
// refers to it as \cf1 (the leading empty entry is index 0).
const QByteArray kArialBlack = "{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n";
// Tables written when no text reached the output.
const QByteArray kNoTables = "{\\fonttbl}\r\n{\\colortbl;}\r\n";

// Size 10 shows up as \fs20 because the size is written in half points; 12 gives \fs24.
km::Font font(int size, std::uint8_t style = 0, km::Color color = km::kBlack, const char* name = "Arial")
{
    km::Font f;
    f.size = size;
    f.style = style;
    f.color = color;
    f.name = QString::fromUtf8(name);
    return f;
}

// A one-line text object whose line is handed over at x = left + 2 and
// falls into line slot 1; its box ends at left + width + 1.
MemoSpec memo(const char* text, int left = -2, const km::Font& f = font(10), std::uint32_t alignment = 0)
{
    // Only left, alignment and font vary. The width of 60 puts the box edge at left + 61, so left
    // 0 gives 61 units, that is 1220 twips.
    return {{QString::fromUtf8(text)}, left, 13, 60, 16, 0, alignment, f};
}

// name also becomes the test name. tables defaults to the black Arial tables, so only cases with
// other fonts or colours spell theirs out.
struct RtfCase {
    const char* name;
    std::vector<MemoSpec> memos;
    std::vector<std::pair<const char*, const char*>> options;
    QByteArray body;
    QByteArray tables = kArialBlack;
};

std::vector<RtfCase> rtfCases()
{
    // At the default ScaleX, positions are report units times 20. Left 98 hands the line over at x
    // 100, giving \tx2000, and left -2 gives \tx0. Attributes are written once per line and
    // afterwards only where they change, so a bold italic red "b" adds \fs24\i\b\cf2, with red as
    // a new colour entry. In table mode a cell ends where the next object begins (2000), and the
    // last cell ends at its box edge (159 units, 3180 twips).
    return {
        {"TabStopAt20TwipsAUnit", {memo("a", 98)}, {}, "\\pard\\tx2000{\\tab\\f0\\fs20\\cf1 a\\par}\r\n"},
        {"EqualAttributesOnce",
         {memo("a"), memo("b", 98)},
         {},
         "\\pard\\tx0\\tx2000{\\tab\\f0\\fs20\\cf1 a\\tab b\\par}\r\n"},
        {"ChangedAttributesOnly",
         {memo("a"), memo("b", 98, font(12, km::fsBold | km::fsItalic, 0x0000FF))},
         {},
         "\\pard\\tx0\\tx2000{\\tab\\f0\\fs20\\cf1 a\\tab\\fs24\\i\\b\\cf2 b\\par}\r\n",
         "{\\fonttbl{\\f0 Arial}}\r\n{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"},
        {"Underline", {memo("a", -2, font(10, km::fsUnderline))}, {}, "\\pard\\tx0{\\tab\\f0\\fs20\\ul\\cf1 a\\par}\r\n"},
        {"WhiteTextIsBlack", {memo("a", -2, font(10, 0, km::kWhite))}, {}, "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 a\\par}\r\n"},
        {"FontNamesInTheCodePage",
         {memo("a"), memo("b", 98, font(10, 0, km::kBlack, "宋体"))},
         {},
         "\\pard\\tx0\\tx2000{\\tab\\f0\\fs20\\cf1 a\\tab\\f1 b\\par}\r\n",
         "{\\fonttbl{\\f0 Arial}{\\f1 \\'cb\\'ce\\'cc\\'e5}}\r\n{\\colortbl;\\red0\\green0\\blue0;}\r\n"},
        {"RightAlignedTabAtTheBoxEdge",
         {memo("abc", 0, font(10), taRight)},
         {},
         "\\pard\\tqr\\tx1220{\\tab\\f0\\fs20\\cf1 abc\\par}\r\n"},
        {"ScaleXWidensTheTwips", {memo("a", 98)}, {{"ScaleX", "2.6"}}, "\\pard\\tx4000{\\tab\\f0\\fs20\\cf1 a\\par}\r\n"},
        {"EmptySlotsWithoutKillEmptyLines",
         {memo("a")},
         {{"KillEmptyLines", "false"}},
         "{\\pard \\par}\r\n\\pard\\tx0{\\tab\\f0\\fs20\\cf1 a\\par}\r\n"},
        {"TableRow",
         {memo("a")},
         {{"ConvertToTable", "true"}},
         "\\trowd \\trgaph108\\cellx1180 \\trleft0 \\pard \\intbl {\\f0\\fs20\\cf1 a}\\cell \\pard \\intbl \\row\r\n"
         "\\pard\r\n"},
        {"TableCellEndsWhereTheNextStarts",
         {memo("a"), memo("b", 98)},
         {{"ConvertToTable", "true"}},
         "\\trowd \\trgaph108\\cellx2000\\cellx3180 \\trleft0 \\pard \\intbl {\\f0\\fs20\\cf1 a}\\cell "
         "{\\f0\\fs20\\cf1 b}\\cell \\pard \\intbl \\row\r\n\\pard\r\n"},
        {"BackslashAndBracesEscaped",
         {memo("a\\b{c}")},
         {},
         "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 a\\\\b\\{c\\}\\par}\r\n"},
        {"FieldsCannotBeInjected",
         {{{QStringLiteral("}{\\field{\\*\\fldinst HYPERLINK x}}")}, -2, 13, 400}},
         {},
         "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 \\}\\{\\\\field\\{\\\\*\\\\fldinst HYPERLINK x\\}\\}\\par}\r\n"},
        {"ChineseAsCodePageBytes", {memo("价格")}, {}, "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 \\'bc\\'db\\'b8\\'f1\\par}\r\n"},
        {"Utf8WritesUnicode",
         {memo("价a")},
         {{"UTF8", "true"}},
         "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 \\u20215?a\\par}\r\n"},
    };
}

class RTFExportTest : public kmtest::ExportFixture, public ::testing::WithParamInterface<RtfCase> {};

TEST_P(RTFExportTest, WritesTheExactBytes)
{
    const RtfCase& c = GetParam();
    addPage();
    for (const MemoSpec& m : c.memos)
        addMemo(m);
    TkmRTFExport filter;
    // Options go through the filter's name/text interface, so the filter itself parses values such
    // as "2.6" and "false".
    for (const auto& [name, value] : c.options)
        filter.Options().AssignText(QString::fromLatin1(name), QString::fromUtf8(value));
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    // The final "\par}" closes the document group opened in kHead.
    EXPECT_EQ(out, kHead + c.tables + c.body + "\\par}");
    // The seven-bit check proves every byte from 128 up was escaped. The group check proves that
    // text such as the field-injection case could neither open nor close a group.
    EXPECT_TRUE(kmtest::IsSevenBit(out));
    EXPECT_TRUE(kmtest::BalancedGroups(out));
}

INSTANTIATE_TEST_SUITE_P(Lines, RTFExportTest, ::testing::ValuesIn(rtfCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class RTFExportDocument : public kmtest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        kmtest::RegisterTestPicture();
    }

    void addPicture(int left, int top, int width, int height, GraphicKind kind, const QByteArray& data)
    {
        kmtest::TestPicture picture;
        picture.PlaceAt(left, top, width, height);
        picture.Picture.emplace(kind, data);
        print(picture);
    }
};

TEST_F(RTFExportDocument, PublishesItsOptionsWithTheirDefaults)
{
    TkmRTFExport filter;
    const std::pair<const char*, const char*> expected[] = {
        {"ScaleX", "1.3"},         {"ScaleY", "1"},          {"KillEmptyLines", "true"},
        {"PageBreaks", "true"},    {"ExportBitmaps", "false"}, {"ConvertToTable", "false"},
        {"UTF8", "false"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(filter.Options().ReadText(QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
}

// The entry is found by the filter's own address, so constructing a filter is enough for it to be
// listed.
TEST_F(RTFExportDocument, RegistersItsCaptionAndMask)
{
    TkmRTFExport filter;
    const auto& list = ExportFilters();
    const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.Exporter == &filter; });
    ASSERT_NE(entry, list.end());
    EXPECT_EQ(entry->Caption, QStringLiteral("Rich Text 文件 (*.rtf)"));
    EXPECT_EQ(entry->Mask, QStringLiteral("*.rtf"));
}

TEST_F(RTFExportDocument, NoPagesGiveHeaderTablesAndEnd)
{
    TkmRTFExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")), kHead + kNoTables + "\\par}");
}

// Even with KillEmptyLines off, a page without objects writes no empty-slot paragraphs, unlike the
// EmptySlotsWithoutKillEmptyLines case.
TEST_F(RTFExportDocument, PageWithoutPiecesGivesNothing)
{
    addPage();
    TkmRTFExport filter;
    filter.KillEmptyLines = false;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")), kHead + kNoTables + "\\par}");
}

// \page goes only between pages, never before the first or after the last. With PageBreaks off,
// the page bodies follow one another directly.
TEST_F(RTFExportDocument, PagesAfterTheFirstBeginWithABreak)
{
    for (const char* text : {"one", "two", "three"}) {
        addPage();
        addMemo(memo(text));
    }
    const QByteArray line = "\\pard\\tx0{\\tab\\f0\\fs20\\cf1 %1\\par}\r\n";
    auto page = [&line](const char* text) { return QByteArray(line).replace("%1", text); };
    TkmRTFExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")),
              kHead + kArialBlack + page("one") + "\\page\r\n" + page("two") + "\\page\r\n" + page("three") + "\\par}");
    filter.PageBreaks = false;
    EXPECT_EQ(exported(filter, QStringLiteral("out2.rtf")),
              kHead + kArialBlack + page("one") + page("two") + page("three") + "\\par}");
}

// Twelve objects 100 units apart each bring a long font name, so the table cannot fit on one line.
// The expected table follows the filter's rule: an entry joins the current line while that line
// stays at most 254 bytes, otherwise CRLF starts a new line with it.
TEST_F(RTFExportDocument, LongFontTablesAreBrokenIntoLines)
{
    addPage();
    QByteArray expected = "{\\fonttbl";
    QByteArray line = expected;
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = "Font Number " + QByteArray::number(i) + " With A Long Name";
        addMemo(memo("x", -2 + 100 * i, font(10, 0, km::kBlack, name.constData())));
        const QByteArray entry = "{\\f" + QByteArray::number(i) + ' ' + name + '}';
        if (line.size() + entry.size() > 254) {
            expected += "\r\n" + entry;
            line = entry;
        } else {
            expected += entry;
            line += entry;
        }
    }
    TkmRTFExport filter;
    const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
    ASSERT_TRUE(out.contains(expected + "}\r\n{\\colortbl;")) << out.constData();
    // Lines split on the newline still hold their carriage return, and none may exceed 256 bytes.
    for (const QByteArray& l : out.split('\n'))
        EXPECT_LE(l.size(), 256);
}

TEST_F(RTFExportDocument, PicturesAreLeftOutByDefault)
{
    addPage();
    addPicture(100, 50, 100, 50, GraphicKind::Bitmap, kmtest::OnePixelBitmap());
    TkmRTFExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")), kHead + kNoTables + "\\par}");
}

// The picture is written as a positioned paragraph around an embedded metafile of the bitmap. Left
// 100 and width 100 both become 2000 twips, the same 20 twips per unit as text. kOnePixelMetafile
// is followed by the metafile's end record and the group close.
TEST_F(RTFExportDocument, BitmapIsEmbeddedAsAMetafile)
{
    addPage();
    addPicture(100, 50, 100, 50, GraphicKind::Bitmap, kmtest::OnePixelBitmap());
    TkmRTFExport filter;
    filter.ExportBitmaps = true;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")),
              kHead + kNoTables +
                  "\\pard\\phmrg\\posx2000\\posy769\\absh1000\\absw2000{\\pict\\wmetafile8\\picw2647\\pich1323 "
                  "\\picbmp\\picbpp4\r\n" +
                  kmtest::kOnePixelMetafile + "030000000000}\\par\r\n\\par}");
}

// Every graphic kind must come out as an embedded bitmap of the source size, 3 x 2. JPEG is
// encoded at quality 100 so the red survives, and the colour is checked only for the kinds encoded
// from the red image.
TEST_F(RTFExportDocument, OtherGraphicsAreConvertedToBitmaps)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    kmtest::WmfBuilder wmf;
    wmf.record(0x020B, kmtest::words({0, 0})).record(0x020C, kmtest::words({2, 3}));
    const std::pair<GraphicKind, QByteArray> graphics[] = {
        {GraphicKind::Jpeg, kmtest::encodedImage(image, "JPEG", 100)},
        {GraphicKind::Icon, kmtest::encodedImage(image, "ICO")},
        {GraphicKind::Bitmap, kmtest::encodedImage(image, "PNG")},
        {GraphicKind::Metafile, wmf.build(QRect(0, 0, 3, 2), 96)},
    };
    for (const auto& [kind, data] : graphics) {
        // Clearing the prepared pages leaves one page with one picture per pass, so EmbeddedBitmap
        // finds this pass's picture.
        report.PreparedPages.Clear();
        addPage();
        addPicture(10, 20, 30, 40, kind, data);
        TkmRTFExport filter;
        filter.ExportBitmaps = true;
        const QByteArray out = exported(filter, QStringLiteral("out.rtf"));
        EXPECT_TRUE(kmtest::BalancedGroups(out));
        const QImage embedded = kmtest::EmbeddedBitmap(out);
        ASSERT_EQ(embedded.size(), QSize(3, 2)) << int(kind);
        if (kind != GraphicKind::Metafile) {
            EXPECT_GT(qRed(embedded.pixel(1, 1)), 200) << int(kind);
        }
    }
}

// Data that cannot be decoded is skipped as a whole, giving the same file as an empty page.
TEST_F(RTFExportDocument, BytesThatAreNoPictureAreSkipped)
{
    addPage();
    addPicture(10, 20, 30, 40, GraphicKind::Bitmap, "BM not a bitmap at all");
    TkmRTFExport filter;
    filter.ExportBitmaps = true;
    EXPECT_EQ(exported(filter, QStringLiteral("out.rtf")), kHead + kNoTables + "\\par}");
}

}  // namespace
