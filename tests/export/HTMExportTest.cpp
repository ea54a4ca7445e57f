/*
 * Pins the byte-exact output of the table-style HTML export. Each case fills pages with text
 * objects or pictures through the export fixture, runs a TkmHTMExport with chosen options, and
 * compares the whole written file against a fixed head, the expected table rows and a fixed tail.
 * When pictures are enabled they become numbered files beside the page, and the page refers to
 * them by name. A picture that cannot be converted must make the export throw and leave the folder
 * as it was.
 */
#include "export/HTMExport.h"

#include "ExportFixture.h"
#include "TestPicture.h"
#include "platform/Error.h"

#include <QDir>

namespace {

using kmtest::MemoSpec;
using kmtest::readFile;

// Every expected output starts with this prologue and ends with kTail, all with CRLF line ends;
// the UTF-8 test swaps only the charset value.
const QByteArray kHead = "<HTML>\r\n<Head>\r\n<Meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\r\n"
                         "</Head>\r\n<Body bgColor=\"#FFFFFF\">\r\n<Table>\r\n";
const QByteArray kTail = "</Table>\r\n</Body>\r\n</HTML>\r\n";

// Builds a font that differs from the default only in size, style bits and colour, so each case
// varies just what it checks.
km::Font font(int size, std::uint8_t style = 0, km::Color color = km::kBlack)
{
    km::Font f;
    f.size = size;
    f.style = style;
    f.color = color;
    return f;
}

// Every memo shares top 13 and a 200 by 40 box, so only the left position and the font change
// between cases; two memos at different lefts therefore land in one row, as in
// CellsInOrderOfPosition.
MemoSpec memo(const char* text, int left = -2, const km::Font& f = font(10))
{
    return {{QString::fromUtf8(text)}, left, 13, 200, 40, 0, 0, f};
}

// rows holds only the bytes between kHead and kTail; options are name and value pairs written into
// the filter's option store before export.
struct HtmlCase {
    const char* name;
    std::vector<MemoSpec> memos;
    std::vector<std::pair<const char*, const char*>> options;
    QByteArray rows;
};

std::vector<HtmlCase> htmlCases()
{
    // Traced examples: "b" is added first at left 100 yet follows "a" at -2, so cells are ordered
    // by position. Colour 0x563412 is written #123456, low byte first. Size 8 maps to Size=2, 24
    // to Size=6 and 10 to no Size. White, like black, writes no Font tag. Quotes are not escaped.
    // Turning KillEmptyLines off adds an empty row before the text.
    return {
        {"PlainCell", {memo("a")}, {}, "<tr><td>a</td></tr>\r\n"},
        {"CellsInOrderOfPosition", {memo("b", 100), memo("a")}, {}, "<tr><td>a</td><td>b</td></tr>\r\n"},
        {"ColourSizeAndStyle",
         {memo("a", -2, font(8, km::fsBold | km::fsItalic, 0x0000FF))},
         {},
         "<tr><td><Font Color=\"#FF0000\" Size=2><i><b>a</td></tr>\r\n"},
        {"ColourBytesInRedGreenBlueOrder",
         {memo("a", -2, font(10, 0, 0x563412))},
         {},
         "<tr><td><Font Color=\"#123456\">a</td></tr>\r\n"},
        {"SizeAloneLeavesTwoBlanks", {memo("a", -2, font(24))}, {}, "<tr><td><Font  Size=6>a</td></tr>\r\n"},
        {"WhiteCountsAsBlack", {memo("a", -2, font(12, 0, km::kWhite))}, {}, "<tr><td>a</td></tr>\r\n"},
        {"Underline", {memo("a", -2, font(10, km::fsUnderline))}, {}, "<tr><td><u>a</td></tr>\r\n"},
        {"MarkupCharactersAreEscaped", {memo("<a&b> \"q\"")}, {}, "<tr><td>&lt;a&amp;b&gt; \"q\"</td></tr>\r\n"},
        {"EmptySlotsWithoutKillEmptyLines",
         {memo("a")},
         {{"KillEmptyLines", "false"}},
         "<tr></tr>\r\n<tr><td>a</td></tr>\r\n"},
    };
}

class HTMExportTest : public kmtest::ExportFixture, public ::testing::WithParamInterface<HtmlCase> {};

TEST_P(HTMExportTest, WritesTheExactBytes)
{
    const HtmlCase& c = GetParam();
    addPage();
    for (const MemoSpec& m : c.memos)
        addMemo(m);
    TkmHTMExport filter;
    for (const auto& [name, value] : c.options)
        filter.Options().AssignText(QString::fromLatin1(name), QString::fromLatin1(value));
    // exported hands back the written file's bytes, so the whole file is compared, not a fragment.
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")), kHead + c.rows + kTail);
}

// Each case's name becomes the test name, so names must stay letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, HTMExportTest, ::testing::ValuesIn(htmlCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class HTMExportDocument : public kmtest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // The fixture is set up first, then the TestPicture type is registered before any test
        // prints one.
        kmtest::RegisterTestPicture();
    }

    void addPicture(int left, int top, TkmGraphicKind kind, const QByteArray& data)
    {
        kmtest::TestPicture picture;
        // Every picture is 40 by 20, which is why the expected img tags carry width 40 and height
        // 20.
        picture.PlaceAt(left, top, 40, 20);
        picture.Picture.emplace(kind, data);
        print(picture);
    }

    // Hidden files are listed too, so a leftover temporary file would make the folder checks fail.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(HTMExportDocument, NoPagesGiveHeadAndTailOnly)
{
    TkmHTMExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")), kHead + kTail);
}

TEST_F(HTMExportDocument, AllPagesGoIntoOneTable)
{
    addPage();
    addMemo(memo("one"));
    // The second page's row is appended to the same table; no new Table is opened for it.
    addPage();
    addMemo(memo("two"));
    TkmHTMExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")),
              kHead + "<tr><td>one</td></tr>\r\n<tr><td>two</td></tr>\r\n" + kTail);
}

TEST_F(HTMExportDocument, Utf8IsDeclared)
{
    addPage();
    addMemo(memo("价"));
    TkmHTMExport filter;
    // The memo's character is expected as its three UTF-8 bytes, with the charset in the head
    // changed to match.
    filter.UTF8 = true;
    QByteArray head = kHead;
    head.replace("charset=GBK", "charset=UTF-8");
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")), head + "<tr><td>\xE4\xBB\xB7</td></tr>\r\n" + kTail);
}

TEST_F(HTMExportDocument, PicturesAreLeftOutByDefault)
{
    addPage();
    addPicture(100, 27, TkmGraphicKind::Jpeg, "\xFF\xD8jpeg");
    TkmHTMExport filter;
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")), kHead + kTail);
    // Besides the table having no rows, no picture file may be created.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out.htm")});
}

TEST_F(HTMExportDocument, PicturesBecomeFilesBesideThePage)
{
    // A 3 by 2 PNG held in memory serves as icon data, so the written bitmap's size can be checked
    // after decoding.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // The text at top 13 comes before the JPEG at top 27 although its left is greater, and the
    // second page's picture follows as a third row; the JPEG bytes are written unchanged to
    // htm0.jpg while the icon is turned into a bitmap, htm1.bmp.
    addPage();
    addMemo(memo("text", 200));
    addPicture(100, 27, TkmGraphicKind::Jpeg, "\xFF\xD8jpeg");
    addPage();
    addPicture(10, 0, TkmGraphicKind::Icon, png);
    TkmHTMExport filter;
    filter.ExportPictures = true;
    EXPECT_EQ(exported(filter, QStringLiteral("out.htm")),
              kHead +
                  "<tr><td>text</td></tr>\r\n"
                  "<tr><td><img src=\"htm0.jpg\" width=\"40\" height=\"20\"></td></tr>\r\n"
                  "<tr><td><img src=\"htm1.bmp\" width=\"40\" height=\"20\"></td></tr>\r\n" +
                  kTail);
    EXPECT_EQ(readFile(path(QStringLiteral("htm0.jpg"))), QByteArray("\xFF\xD8jpeg"));
    QImage bitmap;
    ASSERT_TRUE(bitmap.loadFromData(readFile(path(QStringLiteral("htm1.bmp"))), "BMP"));
    EXPECT_EQ(bitmap.size(), QSize(3, 2));
    // The counter numbers pictures across pages, so it ends at 2 after two pictures.
    EXPECT_EQ(filter.PictureCounter, 2);
}

// A picture that is no bitmap ends the export; nothing is left behind and
// the file that was there before stays as it was.
TEST_F(HTMExportDocument, UnreadablePictureFailsWithoutTraces)
{
    QFile old(path(QStringLiteral("out.htm")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    addPage();
    // Putting a valid picture on the page before the bad one means the folder check also covers
    // any file produced for it before the failure.
    addPicture(10, 0, TkmGraphicKind::Jpeg, "\xFF\xD8jpeg");
    addPage();
    addPicture(10, 0, TkmGraphicKind::Metafile, "not a picture");
    TkmHTMExport filter;
    filter.ShowDialog = false;
    filter.ExportPictures = true;
    EXPECT_THROW(report.ExportPrepared(filter, path(QStringLiteral("out.htm"))), km::Error);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("out.htm")});
    EXPECT_EQ(readFile(path(QStringLiteral("out.htm"))), QByteArray("before"));
}

}  // namespace
