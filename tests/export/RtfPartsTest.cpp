/*
 * Checks the RTF building blocks one at a time: escaping characters under a code page or in
 * Unicode mode, font and color tables numbered by first use, the picture writer's metafile records
 * and hex lines, and turning bitmap files into pictures. The escape cases run as a named parameter
 * suite, each built with code page 936. The other tests call the parts directly and compare exact
 * bytes, so any change in spacing, line breaks or hex case shows up.
 */
#include "RtfChecks.h"
#include "export/RtfPicture.h"
#include "export/RtfTables.h"
#include "export/RtfText.h"

#include <gtest/gtest.h>

namespace {

// One escaping case: the UTF-8 input, whether the escaper runs in Unicode mode, and the exact RTF
// bytes expected.
struct EscapeCase {
    const char* name;
    const char* text;
    bool unicode;
    QByteArray rtf;
};

std::vector<EscapeCase> escapeCases()
{
    return {
        {"PrintableAsciiStays", "Az 09 ~!;", false, "Az 09 ~!;"},
        {"BackslashAndBraces", "\\{}", false, "\\\\\\{\\}"},
        {"ChineseAsGbkBytes", "价格", false, "\\'bc\\'db\\'b8\\'f1"},
        {"LatinLettersOfTheCodePage", "é", false, "\\'a8\\'a6"},
        {"OutsideTheCodePage", "한", false, "\\u-10916?"},
        {"SurrogatePairs", "\xF0\x9F\x98\x80", false, "\\u-10179?\\u-8704?"},
        {"ControlCharacters", "a\tb\x7F", false, "a\\'09b\\'7f"},
        {"LineBreaksStay", "a\r\nb", false, "a\r\nb"},
        {"UnicodeForEverythingOutsideAscii", "价{é}", true, "\\u20215?\\{\\u233?\\}"},
    };
}

class RtfTextTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RtfTextTest, Escapes)
{
    const EscapeCase& c = GetParam();
    // The second argument switches on Unicode mode, and 936 picks the code page used for the byte
    // escapes.
    const TkmRtfText text(936, c.unicode);
    EXPECT_EQ(text.Escape(QString::fromUtf8(c.text)), c.rtf);
}

// The lambda names each instance after its case, so a failure reports the case name instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Characters, RtfTextTest, ::testing::ValuesIn(escapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfText, OpeningNamesTheCodePage)
{
    EXPECT_EQ(TkmRtfText(936).Opening(), "{\\rtf1\\ansi\\ansicpg936");
    EXPECT_EQ(TkmRtfText(1252).Opening(), "{\\rtf1\\ansi\\ansicpg1252");
    // Under code page 1252 both é and € are single bytes, so each becomes one \' escape, unlike
    // the two-byte forms under 936.
    EXPECT_EQ(TkmRtfText(1252).Escape(QStringLiteral("é€")), "\\'e9\\'80");
}

// Fonts are numbered from 0 and colors from 1, since the first colortbl entry is the empty one
// before the first ';'. Asking again for a known name or color returns its earlier number.
TEST(RtfTables, NumbersInOrderOfFirstUse)
{
    TkmRtfTables tables;
    EXPECT_EQ(tables.FontNumber(QStringLiteral("Arial")), 0);
    EXPECT_EQ(tables.FontNumber(QStringLiteral("宋体")), 1);
    EXPECT_EQ(tables.FontNumber(QStringLiteral("Arial")), 0);
    EXPECT_EQ(tables.ColorNumber(0x0000FF), 1);
    EXPECT_EQ(tables.ColorNumber(0x123456), 2);
    EXPECT_EQ(tables.ColorNumber(0x0000FF), 1);
    // The Chinese font name goes through the given escaper, so it comes out as code-page escapes.
    EXPECT_EQ(tables.FontTable(TkmRtfText(936)), "{\\fonttbl{\\f0 Arial}{\\f1 \\'cb\\'ce\\'cc\\'e5}}\r\n");
    // Colors keep red in the low byte: 0x123456 reads as red 0x56 = 86, green 0x34 = 52 and blue
    // 0x12 = 18.
    EXPECT_EQ(tables.ColorTable(), "{\\colortbl;\\red255\\green0\\blue0;\\red86\\green52\\blue18;}\r\n");
    // Clear drops every entry, which leaves only the empty default color.
    tables.Clear();
    EXPECT_EQ(tables.ColorTable(), "{\\colortbl;}\r\n");
}

TEST(RtfTables, LinesStayWithinTheLimit)
{
    TkmRtfTables tables;
    // Each i * 0x010101 sets red, green and blue to i, giving forty entries from red0 green0 blue0
    // up to 39.
    for (int i = 0; i < 40; ++i)
        tables.ColorNumber(static_cast<km::Color>(i * 0x010101));
    const QByteArray table = tables.ColorTable();
    const QList<QByteArray> lines = table.split('\n');
    ASSERT_GT(lines.size(), 3);
    // This checks every line except the last text line and the empty piece after the final line
    // feed; size - 1 leaves out the '\r'.
    for (const QByteArray& line : lines.mid(0, lines.size() - 2))
        EXPECT_LE(line.size() - 1, TkmRtfTables::kLineLimit) << line.constData();
    // An entry moved to the next line would have made the line too long.
    EXPECT_GT(lines[0].size() - 1 + QByteArray("\\red0\\green0\\blue0;").size(), 250);
    // Taking the breaks out must give the plain table, so breaks fall only between entries and add
    // nothing else.
    QByteArray joined = table;
    joined.replace("\r\n", "");
    EXPECT_TRUE(joined.startsWith("{\\colortbl;\\red0\\green0\\blue0;\\red1\\green1\\blue1;"));
    EXPECT_TRUE(joined.endsWith("\\red39\\green39\\blue39;}"));
}

// A picture with the given bytes after a 14-byte file header.
TkmRtfPicture pictureOf(int dataBytes)
{
    // Width and height get distinct bytes, so their little-endian order can be seen in the
    // records.
    TkmRtfPicture picture;
    picture.BitmapFile = QByteArray(14, 'H') + QByteArray(dataBytes, '\xAB');
    picture.BitmapWidth = 0x0102;
    picture.BitmapHeight = 0x0304;
    picture.Width = 100;
    picture.Height = 50;
    return picture;
}

TEST(RtfPictureWriter, WritesTheMetafileRecords)
{
    QByteArray out;
    // The rectangle {1, 2, 3, 4} becomes posx, posy, absh and absw in that order. Only the bytes
    // after the 14-byte file header are written as hex, here ABAB, and the final record follows
    // them on the same line.
    TkmRtfPictureWriter::Write(out, {1, 2, 3, 4}, pictureOf(2));
    // File size 16: 15 words of stretch-DIB record, 51 in the metafile.
    EXPECT_EQ(out, "\\pard\\phmrg\\posx1\\posy2\\absh3\\absw4{\\pict\\wmetafile8\\picw2647\\pich1323 \\picbmp\\picbpp4\r\n"
                   "010009000003330000000000"
                   "0F0000000000"
                   "050000000b0200000000"
                   "050000000c0204030201"
                   "05000000090200000000"
                   "050000000102ffffff00"
                   "0400000007010300"
                   "0F000000430f2000cc00000004030201000000000403020100000000\r\n"
                   "ABAB"
                   "030000000000}\\par\r\n");
    // Checks that every brace the writer opens is also closed.
    EXPECT_TRUE(kmtest::BalancedGroups("{" + out + "}"));
}

// The data byte count, and the expected length of each line between the metafile head and the end
// line, '\r' included.
struct HexLineCase {
    int bytes;
    QList<int> lineLengths;
};

class RtfPictureLines : public ::testing::TestWithParam<HexLineCase> {};

TEST_P(RtfPictureLines, BreakAfterEvery64Bytes)
{
    QByteArray out;
    TkmRtfPictureWriter::Write(out, {}, pictureOf(GetParam().bytes));
    QList<QByteArray> lines = out.split('\n');
    // Picture head, metafile head, the data lines, the end; and nothing.
    ASSERT_EQ(lines.takeLast(), "");
    EXPECT_TRUE(lines.takeLast().endsWith("030000000000}\\par\r"));
    QList<int> lengths;
    // mid(2) skips the picture head line and the metafile head line.
    for (const QByteArray& line : lines.mid(2))
        lengths << static_cast<int>(line.size());
    EXPECT_EQ(lengths, GetParam().lineLengths);
}

// 64 bytes make one line of 128 hex digits plus '\r', which is 129. 66 bytes still make one line,
// because the last 2 bytes go on the end line. 2 bytes make no line of their own.
INSTANTIATE_TEST_SUITE_P(Sizes, RtfPictureLines,
                         ::testing::Values(HexLineCase{2, {}}, HexLineCase{64, {129}}, HexLineCase{66, {129}},
                                           HexLineCase{128, {129, 129}}));

TEST(RtfPicture, SoundBitmapFilesStayAsTheyAre)
{
    // A bitmap file whose header is consistent comes back byte for byte, with its pixel size read
    // out.
    const std::optional<TkmRtfPicture> picture = TkmRtfPicture::FromGraphic(kmtest::OnePixelBitmap());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->BitmapFile, kmtest::OnePixelBitmap());
    EXPECT_EQ(picture->BitmapWidth, 1);
    EXPECT_EQ(picture->BitmapHeight, 1);
}

TEST(RtfPicture, BitmapFileWithAWrongSizeIsWrittenAfresh)
{
    QByteArray file = kmtest::OnePixelBitmap();
    // Byte 2 is the low byte of the bitmap header's little-endian file-size field.
    file[2] = '\x7F';  // claims 127 bytes
    const std::optional<TkmRtfPicture> picture = TkmRtfPicture::FromGraphic(file);
    ASSERT_TRUE(picture);
    const auto size = static_cast<std::uint8_t>(picture->BitmapFile.at(2));
    // The rebuilt file's size field must agree with its real length.
    EXPECT_EQ(size, picture->BitmapFile.size());
    EXPECT_EQ(picture->BitmapWidth, 1);
}

TEST(RtfPicture, NoPictureGivesNothing)
{
    // The two signature bytes alone, a run of zeros and a null image each give no picture.
    EXPECT_FALSE(TkmRtfPicture::FromGraphic("BM"));
    EXPECT_FALSE(TkmRtfPicture::FromGraphic(QByteArray(100, '\0')));
    EXPECT_FALSE(TkmRtfPicture::FromImage(QImage()));
}

}  // namespace
