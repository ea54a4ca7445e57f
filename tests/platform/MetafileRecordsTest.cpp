// Records of metafiles, each checked on the pixels of the played picture:
// small metafiles of a few records, drawn at twice their size into
// 200 x 200 white images.

#include "platform/ImageDecoder.h"
#include "platform/Metafile.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <QTemporaryFile>

#include <functional>
#include <random>

namespace {

using kmtest::dwords;
using kmtest::EmfBuilder;
using kmtest::makeDib;
using kmtest::played;
using kmtest::WmfBuilder;
using kmtest::words;

// Pixel colours as read back from the played image, in QRgb form with red in the high byte, unlike
// the colour references below.
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// Colour references keep red in the low byte.
constexpr std::uint32_t kRefRed = 0x0000FF;
constexpr std::uint32_t kRefGreen = 0x00FF00;
constexpr std::uint32_t kRefBlue = 0xFF0000;

// Compares channel by channel and ignores alpha, so antialiased or lossy pixels within the
// tolerance still match. The default of 8 lets each channel differ by up to 8 of 255.
bool near(QRgb a, QRgb b, int tolerance = 8)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Both edges are included, because a QRect's right and bottom are its last column and row.
// QRect(20, 60, 80, 60) therefore spans x 20-99 and y 60-119.
int countNear(const QImage& image, const QRect& area, QRgb color, int tolerance = 8)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += near(image.pixel(x, y), color, tolerance);
    return n;
}

QByteArray utf16(const QString& text)
{
    // Two bytes per code unit and no terminator, so a string of n units takes 2n bytes.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray floats(std::initializer_list<float> values)
{
    // Each value goes in as a 32-bit float. The cases use this for transform matrices and angles.
    QByteArray out;
    for (float v : values)
        kmtest::putF32(out, v);
    return out;
}

// Font records: a LOGFONT of the old metafiles and of enhanced ones.
QByteArray wmfFont(const QByteArray& face, int height, int charset)
{
    // Five 16-bit fields with the height stored negated and 400 last. Then eight bytes with the
    // charset as the fourth, and finally the face as 8-bit text ending in a null.
    QByteArray font = words({-height, 0, 0, 0, 400});
    font += QByteArray(3, '\0') + char(charset) + QByteArray(4, '\0');
    return font + face + '\0';
}

QByteArray emfFont(std::uint32_t index, const QString& face, int height, int charset)
{
    // The same layout with 32-bit fields and a UTF-16 face, padded with zeros to 92 bytes. For
    // "Arial" that is 20 + 8 + 10 = 38 bytes before padding. The object index goes in front,
    // giving 96 bytes in all.
    QByteArray font = dwords({-height, 0, 0, 0, 400});
    font += QByteArray(3, '\0') + char(charset) + QByteArray(4, '\0') + utf16(face);
    font.append(QByteArray(92 - font.size(), '\0'));
    return dwords({index}) + font;
}

// One EMRTEXT with its string placed at `stringAt` from the record's start.
QByteArray emrText(QPoint at, qsizetype chars, qsizetype stringAt)
{
    // Ten dwords, 40 bytes: the reference point, the character count, the string offset and six
    // zeros.
    return dwords({at.x(), at.y(), chars, stringAt, 0, 0, 0, 0, 0, 0});
}

QByteArray extTextOutW(QPoint at, const QString& text)
{
    // Twenty bytes of bounds and a 1, eight zero bytes and the 40-byte text block make 68 bytes.
    // The string follows them at 76 from the record's start, which leaves 8 bytes for the record's
    // own header.
    return dwords({0, 0, 100, 100, 1}) + QByteArray(8, '\0') + emrText(at, text.size(), 76) + utf16(text);
}

QByteArray extTextOutA(QPoint at, const QByteArray& text)
{
    // The same record carrying 8-bit bytes, so the character count is the byte count.
    return dwords({0, 0, 100, 100, 1}) + QByteArray(8, '\0') + emrText(at, text.size(), 76) + text;
}

// ------------------------------------------------------------ text background

struct BackgroundCase {
    const char* name;
    bool emf;
    int mode;  // 1 transparent, 2 opaque
};

// A blue square over the whole picture drawn while the background is opaque
// black, then green text in the mode of the case on a red background.
QByteArray textOverSquare(const BackgroundCase& c)
{
    // The opaque mode and black background come before the square, so its hatch gaps fill black.
    // They change only after the square, so that only the text meets the case's mode, the red
    // background and the green text colour.
    if (c.emf) {
        EmfBuilder b;
        b.record(18, dwords({2}))
            .record(25, dwords({0}))
            .record(39, dwords({1, 2, kRefBlue, 0}))  // hatched blue brush: its gaps show the background
            .record(37, dwords({1}))
            .record(37, dwords({0x80000008}))
            .record(43, dwords({0, 0, 100, 100}))
            .record(82, emfFont(2, QStringLiteral("Arial"), 30, 0))
            .record(37, dwords({2}))
            .record(18, dwords({static_cast<std::uint32_t>(c.mode)}))
            .record(25, dwords({kRefRed}))
            .record(24, dwords({kRefGreen}))
            .record(84, extTextOutW(QPoint(10, 30), QStringLiteral("HH")));
        return b.build(QSize(100, 100));
    }
    // The same picture as an old metafile. A 16-bit word carries the mode and colours go as 32-bit
    // references. The rectangle lists bottom, right, top, left and the text position lists y
    // before x. The three created objects are selected as 0, 1 and 2, in creation order.
    WmfBuilder b;
    b.record(0x0102, words({2}))
        .record(0x0201, dwords({0}))
        .record(0x02FC, words({2}) + dwords({kRefBlue}) + words({0}))
        .record(0x012D, words({0}))
        .record(0x02FA, words({5, 0, 0}) + dwords({0}))
        .record(0x012D, words({1}))
        .record(0x041B, words({100, 100, 0, 0}))
        .record(0x02FB, wmfFont("Arial", 30, 0))
        .record(0x012D, words({2}))
        .record(0x0102, words({c.mode}))
        .record(0x0201, dwords({kRefRed}))
        .record(0x0209, dwords({kRefGreen}))
        .record(0x0521, WmfBuilder::text("HH") + words({30, 10}));
    return b.build(QRect(0, 0, 100, 100), 96);
}

// Lets gtest print a case by its name instead of its fields.
void PrintTo(const BackgroundCase& c, std::ostream* out) { *out << c.name; }

class TextBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(TextBackground, FollowsTheModeAndColourInForce)
{
    const BackgroundCase& c = GetParam();
    // Played at twice the size, the text at (10,30) lands near pixel (20,60), so the checked text
    // box spans x 20-99 and y 60-119.
    const QImage image = played(textOverSquare(c));
    const QRect text(20, 60, 80, 60);
    // A box kept away from the cell's edges, where only the cell or the hatched square can show.
    const QRect insideCell(24, 64, 60, 50);
    EXPECT_GT(countNear(image, text, kGreen, 40), 50) << "the text is drawn";
    // The square's own background (black between its hatch lines) stays.
    EXPECT_GT(countNear(image, QRect(120, 140, 60, 50), kBlack), 100);
    // No white may show in the text box: the square covers the whole picture, and any text cell is
    // red.
    EXPECT_EQ(countNear(image, text, kWhite), 0);
    if (c.mode == 2) {
        // The cell takes the red background in force when the text is drawn, not the black one in
        // force for the square.
        EXPECT_GT(countNear(image, text, kRed), 500) << "an opaque text cell";
        EXPECT_EQ(countNear(image, insideCell, kBlue), 0);
    } else {
        // Transparent text leaves the hatched square as it was around its
        // glyphs: no cell in any colour.
        EXPECT_EQ(countNear(image, text, kRed), 0);
        EXPECT_GT(countNear(image, insideCell, kBlue), 100);
    }
}

// The last argument names each instance after its case, so a run reads as
// Modes/TextBackground.FollowsTheModeAndColourInForce/wmf_opaque.
INSTANTIATE_TEST_SUITE_P(Modes, TextBackground,
                         ::testing::Values(BackgroundCase{"wmf_transparent", false, 1},
                                           BackgroundCase{"wmf_opaque", false, 2},
                                           BackgroundCase{"emf_transparent", true, 1},
                                           BackgroundCase{"emf_opaque", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------- symbol fonts

// Bytes in a symbol font draw as the characters the font shows: the same
// pixels as those characters written as Unicode text. (Pictures of 96
// units at 96 dots per inch map both kinds of metafile alike.)
TEST(MetafileText, SymbolFontBytesDrawTheirCharacters)
{
    struct Case {
        const char* face;
        int charset;
        QByteArray bytes;
        QString shown;
    };
    // Each case pairs a face and charset with the raw bytes to draw and the Unicode text that must
    // give the same pixels.
    const Case cases[] = {
        {"Symbol", 2, QByteArray("Dr"), QStringLiteral("Δρ")},
        // The default set: high bytes must not pair up into Chinese.
        {"Symbol", 1, QByteArray("D\xB3\xB1r"), QStringLiteral("Δ≥±ρ")},
        {"Wingdings", 0, QByteArray("\xFC"), QStringLiteral("✔")},
    };
    for (const Case& c : cases) {
        // Builds and plays a 96 x 96 picture with the case's font created as object 1 and
        // selected. Record 18 carries mode 1, the transparent value of textOverSquare, so no text
        // cell hides differences between glyphs.
        const auto emfWith = [&](const std::function<void(EmfBuilder&)>& text) {
            EmfBuilder b;
            b.record(82, emfFont(1, QString::fromLatin1(c.face), 30, c.charset)).record(37, dwords({1}));
            b.record(18, dwords({1}));
            text(b);
            return played(b.build(QSize(96, 96)));
        };
        // The reference image: the shown characters written as UTF-16 text. The 8-bit form, the
        // private-use form and the old metafile must each match it pixel for pixel.
        const QImage expected = emfWith([&](EmfBuilder& b) { b.record(84, extTextOutW(QPoint(10, 20), c.shown)); });
        EXPECT_EQ(emfWith([&](EmfBuilder& b) { b.record(83, extTextOutA(QPoint(10, 20), c.bytes)); }), expected)
            << c.face << " as 8-bit text";
        // Windows writes a symbol font's bytes in 16-bit text as U+F0xx.
        QString privateUse;
        // Byte b becomes U+F000 + b, so 'D' (0x44) becomes U+F044. The cast through uint8_t keeps
        // bytes of 0x80 and above from turning negative.
        for (const char byte : c.bytes)
            privateUse += QChar(0xF000 + static_cast<std::uint8_t>(byte));
        EXPECT_EQ(emfWith([&](EmfBuilder& b) { b.record(84, extTextOutW(QPoint(10, 20), privateUse)); }), expected)
            << c.face << " as private-use text";
        WmfBuilder w;
        w.record(0x02FB, wmfFont(c.face, 30, c.charset))
            .record(0x012D, words({0}))
            .record(0x0102, words({1}))
            .record(0x0521, WmfBuilder::text(c.bytes) + words({20, 10}));
        // The old metafile's text position is y then x, here (10,20), the same point as the
        // enhanced records.
        EXPECT_EQ(played(w.build(QRect(0, 0, 96, 96), 96)), expected) << c.face << " in an old metafile";
    }
}

TEST(MetafileText, PolyTextOutDrawsEachString)
{
    EmfBuilder b;
    const QString first = QStringLiteral("HH"), second = QStringLiteral("II");
    // Offsets count from the record's start: an 8-byte header, 20 bytes of bounds, 8 zero bytes
    // and a 4-byte count make 40, and two 40-byte text blocks make 120. The second string starts 4
    // bytes later, after the two UTF-16 units of "HH".
    const qsizetype firstAt = 40 + 2 * 40, secondAt = firstAt + 4;
    // The count 2 is followed by both text blocks and then both strings, back to back.
    b.record(82, emfFont(1, QStringLiteral("Arial"), 20, 0))
        .record(37, dwords({1}))
        .record(18, dwords({1}))
        .record(24, dwords({kRefGreen}))
        .record(97, dwords({0, 0, 100, 100, 1}) + QByteArray(8, '\0') + dwords({2}) + emrText(QPoint(5, 5), 2, firstAt) +
                        emrText(QPoint(60, 70), 2, secondAt) + utf16(first) + utf16(second));
    const QImage image = played(b.build(QSize(100, 100)));
    // The first string at (5,5) plays near pixel (10,10) and the second at (60,70) near (120,140).
    // The loose tolerance of 60 admits antialiased edge pixels.
    EXPECT_GT(countNear(image, QRect(10, 10, 60, 40), kGreen, 60), 20);
    EXPECT_GT(countNear(image, QRect(120, 140, 60, 40), kGreen, 60), 20);
}

// -------------------------------------------------------------------- blits

struct BlitCase {
    const char* name;
    std::function<QByteArray()> make;
    QPoint at;        // a pixel of the played picture
    QRgb expected;
};

// An EMF blit record of the StretchBlt layout (BitBlt without the source
// size) with its bitmap after the parameters.
QByteArray emfBlit(std::uint32_t type, const QRect& dest, std::uint32_t operation, QPoint src, QSize srcSize,
                   const kmtest::Dib& dib, const QByteArray& sourceTransform = floats({1, 0, 0, 1, 0, 0}))
{
    // Type 76 has no source size, so its bitmap header starts at 100 from the record's start. That
    // is 8 of header, 44 of dwords, 24 of transform and 24 of offsets. Other types add 8 bytes of
    // source size and start at 108.
    const bool bitBlt = type == 76;
    const std::int64_t infoAt = bitBlt ? 100 : 108;
    // The operation slot takes whatever the case passes: a copy code for 76, a blend value for
    // 114, or a colour reference for 116.
    QByteArray p = dwords({0, 0, 100, 100, dest.x(), dest.y(), dest.width(), dest.height(), operation, src.x(), src.y()});
    p += sourceTransform;
    // After two zero dwords come the offset and size of the bitmap header and then of the bits.
    // The bits follow the header directly.
    p += dwords({0, 0, infoAt, dib.Info.size(), infoAt + dib.Info.size(), dib.Bits.size()});
    if (!bitBlt)
        p += dwords({srcSize.width(), srcSize.height()});
    return p + dib.Info + dib.Bits;
}

QByteArray stretchDIBits(const QRect& dest, const QRect& src, const kmtest::Dib& dib)
{
    // Eighteen dwords are 72 bytes, and with the 8-byte header the bitmap header starts at 80.
    const std::int64_t infoAt = 80;
    return dwords({0, 0, 100, 100, dest.x(), dest.y(), src.x(), src.y(), src.width(), src.height(), infoAt,
                   dib.Info.size(), infoAt + dib.Info.size(), dib.Bits.size(), 0, kSrcCopy, dest.width(),
                   dest.height()}) +
           dib.Info + dib.Bits;
}

// One record in a 100 x 100 enhanced metafile with nothing set before it, so the record meets the
// default state.
QByteArray emfWith(std::uint32_t type, const QByteArray& parameters)
{
    EmfBuilder b;
    b.record(type, parameters);
    return b.build(QSize(100, 100));
}

// Red text and blue background colours come before the record, so monochrome bitmaps have both
// colours to map to.
QByteArray wmfWith(std::uint16_t function, const QByteArray& parameters)
{
    WmfBuilder b;
    b.record(0x0209, dwords({kRefRed}))  // text colour: the 0 bits of monochrome bitmaps
        .record(0x0201, dwords({kRefBlue}))
        .record(function, parameters);
    return b.build(QRect(0, 0, 100, 100), 96);
}

// A device-dependent bitmap of the oldest records: 24-bit rows from the top.
QByteArray bitmap16(int width, int height, QRgb color)
{
    // Rows are padded to an even byte count: 6 pixels take 18 bytes, and 5 pixels take 15 rounded
    // up to 16.
    const int rowBytes = (width * 3 + 1) / 2 * 2;
    // A zero, the width, the height and the bytes per row, then one plane and 24 bits per pixel.
    // Each pixel is stored blue, green, red.
    QByteArray out = words({0, width, height, rowBytes}) + char(1) + char(24);
    for (int y = 0; y < height; ++y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(qBlue(color));
            row[3 * x + 1] = static_cast<char>(qGreen(color));
            row[3 * x + 2] = static_cast<char>(qRed(color));
        }
        out += row;
    }
    return out;
}

// A monochrome bitmap of two rows, 0 bits above and 1 bits below, stretched
// over the destination: 0 bits show the text colour (red), 1 bits the
// background colour (blue).
QByteArray monochromeStretchBlt()
{
    // 16 x 2 pixels at 2 bytes per row: the first row all 0 bits, the second all 1 bits.
    const QByteArray mono = words({0, 16, 2, 2}) + char(1) + char(1) + QByteArray("\x00\x00\xFF\xFF", 4);
    // The words run in reverse: source height 2, width 16, origin 0,0, then destination 60 x 60 at
    // (20,20). Played, that covers pixels 40-159, so row one fills y 40-99 and row two y 100-159,
    // which the two cases check at y 60 and 140.
    return wmfWith(0x0B23, dwords({kSrcCopy}) + words({2, 16, 0, 0, 60, 60, 20, 20}) + mono);
}

// A grid of height rows by width values, the shape makeDib takes.
std::vector<std::vector<std::uint32_t>> filled(int width, int height, std::uint32_t value)
{
    return std::vector<std::vector<std::uint32_t>>(static_cast<std::size_t>(height),
                                                   std::vector<std::uint32_t>(static_cast<std::size_t>(width), value));
}

QByteArray encoded(QRgb color, const char* format)
{
    // An 8 x 8 flat colour, the same size compressedDib declares in its header.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return km::EncodeImage(image, format, 100);
}

// A DIB whose pixels are a compressed image (4 JPEG, 5 PNG).
kmtest::Dib compressedDib(std::uint32_t compression, const QByteArray& file)
{
    kmtest::Dib dib;
    // Header size 40, width 8 and height 8, then one plane and 0 bits per pixel. Next come the
    // compression, the encoded file's size and four zeros, and the bits are the whole encoded
    // file.
    dib.Info = dwords({40, 8, 8});
    kmtest::putU16(dib.Info, 1);
    kmtest::putU16(dib.Info, 0);
    dib.Info += dwords({compression, file.size(), 0, 0, 0, 0});
    dib.Bits = file;
    return dib;
}

void PrintTo(const BlitCase& c, std::ostream* out) { *out << c.name; }

// Destination of the enhanced blits: units 20-80, pixels 40-159 once played. Pixel (20,20) thus
// lies outside it, as does (180,180).
const QRect kDest(20, 20, 60, 60);

class Blits : public ::testing::TestWithParam<BlitCase> {};

TEST_P(Blits, LeaveTheirBitmapInTheDestination)
{
    const QImage image = played(GetParam().make());
    // The pixel is printed in hex so a mismatch shows its channels.
    EXPECT_TRUE(near(image.pixel(GetParam().at), GetParam().expected, 12))
        << std::hex << image.pixel(GetParam().at) << " expected " << GetParam().expected;
    // Outside the destination nothing changed.
    EXPECT_EQ(image.pixel(20, 20), kWhite);
    EXPECT_EQ(image.pixel(180, 180), kWhite);
}

// Test pixels are in played coordinates, twice the picture's units. A destination of 60 x 60 at
// (20,20) always covers pixels 40-159.
INSTANTIATE_TEST_SUITE_P(
    Records, Blits,
    ::testing::Values(
        BlitCase{"wmf_bitblt_ddb",
                 [] { return wmfWith(0x0922, dwords({kSrcCopy}) + words({0, 0, 60, 60, 20, 20}) + bitmap16(6, 6, kGreen)); },
                 {100, 100}, kGreen},
        BlitCase{"wmf_stretchblt_monochrome",
                 monochromeStretchBlt,
                 {100, 60}, kRed},
        BlitCase{"wmf_stretchblt_monochrome_second_row",
                 monochromeStretchBlt,
                 {100, 140}, kBlue},
        BlitCase{"wmf_setdibtodev",
                 [] {
                     // The words run in reverse, ending with the destination (40,40). The 4 x 4
                     // bitmap covers pixels 80-87, so (85,85) falls inside it.
                     return wmfWith(0x0D33, words({0, 4, 0, 0, 0, 4, 4, 40, 40}) +
                                                makeDib(24, filled(4, 4, 0xFF00FF)).Packed());
                 },
                 {85, 85}, qRgb(255, 0, 255)},
        BlitCase{"wmf_patblt",
                 [] {
                     WmfBuilder b;
                     // A blue brush is created and selected, then the pattern record covers 60 x
                     // 60 at (20,20) with it.
                     b.record(0x02FC, words({0}) + dwords({kRefBlue}) + words({0}))
                         .record(0x012D, words({0}))
                         .record(0x061D, dwords({0x00F00021}) + words({60, 60, 20, 20}));
                     return b.build(QRect(0, 0, 100, 100), 96);
                 },
                 {100, 100}, kBlue},
        BlitCase{"wmf_dibbitblt_top_down",
                 [] {
                     // Rows are stored from the top: red first, then blue. Pixel y 60 lies in the
                     // top half, so red must show.
                     const auto dib = makeDib(24, {{0xFF0000, 0xFF0000}, {0x0000FF, 0x0000FF}}, {}, true);
                     return wmfWith(0x0940, dwords({kSrcCopy}) + words({0, 0, 60, 60, 20, 20}) + dib.Packed());
                 },
                 {100, 60}, kRed},
        BlitCase{"wmf_stretchdib_one_bit_negative_origin",
                 [] {
                     // All 8 x 8 pixels use index 1 of a red and green table. The source origin
                     // (-2,-2) starts outside the bitmap, yet the covered area must still show
                     // green.
                     const auto dib = makeDib(1, filled(8, 8, 1), {kRed, kGreen});
                     return wmfWith(0x0F43, dwords({kSrcCopy}) + words({0, 8, 8, static_cast<std::uint16_t>(-2),
                                                                          static_cast<std::uint16_t>(-2), 60, 60, 20, 20}) +
                                                dib.Packed());
                 },
                 {120, 120}, kGreen},
        BlitCase{"wmf_stretchdib_short_palette",
                 [] {
                     // A packed bitmap says nothing of its table's length: the
                     // bytes before its rows do.
                     const auto dib = makeDib(8, {{0, 1, 1, 0}}, {kRed, kGreen});
                     // One row of four indices with a table of two. The four columns are 30 pixels
                     // wide from x 40, so (90,100) is the second column, index 1, green.
                     return wmfWith(0x0F43, dwords({kSrcCopy}) + words({0, 1, 4, 0, 0, 60, 60, 20, 20}) + dib.Packed());
                 },
                 {90, 100}, kGreen},
        BlitCase{"emf_bitblt_source_transform",
                 [] {
                     // A bitmap of 6 x 6 pixels blitted over 60 x 60 units: the
                     // source device has 10 units to the pixel.
                     return emfWith(76, emfBlit(76, kDest, kSrcCopy, {0, 0}, {}, makeDib(24, filled(6, 6, 0x00FF00)),
                                                floats({0.1f, 0, 0, 0.1f, 0, 0})));
                 },
                 {150, 150}, kGreen},
        BlitCase{"emf_bitblt_smaller_bitmap",
                 [] { return emfWith(76, emfBlit(76, kDest, kSrcCopy, {0, 0}, {}, makeDib(24, filled(3, 3, 0x0000FF)))); },
                 {150, 150}, kBlue},
        BlitCase{"emf_stretchdibits_top_down",
                 [] {
                     // The same top-down bitmap as the old-metafile case, and its top half is
                     // checked at y 60.
                     const auto dib = makeDib(24, {{0xFF0000, 0xFF0000}, {0x0000FF, 0x0000FF}}, {}, true);
                     return emfWith(81, stretchDIBits(kDest, QRect(0, 0, 2, 2), dib));
                 },
                 {100, 60}, kRed},
        BlitCase{"emf_stretchdibits_jpeg",
                 [] { return emfWith(81, stretchDIBits(kDest, QRect(0, 0, 8, 8), compressedDib(4, encoded(kBlue, "JPEG")))); },
                 {100, 100}, kBlue},
        BlitCase{"emf_stretchdibits_png",
                 [] { return emfWith(81, stretchDIBits(kDest, QRect(0, 0, 8, 8), compressedDib(5, encoded(kGreen, "PNG")))); },
                 {100, 100}, kGreen},
        BlitCase{"emf_stretchdibits_short_palette",
                 [] {
                     // 8 bits per pixel, no used-colour count, a table of two.
                     const auto dib = makeDib(8, {{0, 1, 1, 0}}, {kRed, kGreen});
                     // As in the old-metafile case, (90,100) falls in the second of four 30-pixel
                     // columns, index 1, green.
                     return emfWith(81, stretchDIBits(kDest, QRect(0, 0, 4, 1), dib));
                 },
                 {90, 100}, kGreen},
        BlitCase{"emf_stretchdibits_four_bit_negative_origin",
                 [] {
                     std::vector<QRgb> palette(16, kRed);
                     // Only index 3 is blue, so a blue result shows that the 4-bit indices were
                     // read.
                     palette[3] = kBlue;
                     const auto dib = makeDib(4, filled(8, 8, 3), palette);
                     return emfWith(81, stretchDIBits(kDest, QRect(-4, -4, 8, 8), dib));
                 },
                 {130, 70}, kBlue},
        BlitCase{"emf_alphablend_per_pixel",
                 [] {
                     // Red at half opacity, premultiplied.
                     const auto dib = makeDib(32, filled(2, 2, 0x80800000));
                     // Each pixel holds alpha 0x80 and premultiplied red 0x80. Over white, red is
                     // 128 + 127 = 255 and green and blue 0 + 127 = 127.
                     return emfWith(114, emfBlit(114, kDest, 0x01FF0000, {0, 0}, {2, 2}, dib));
                 },
                 {100, 100}, qRgb(255, 127, 127)},
        BlitCase{"emf_alphablend_constant",
                 [] {
                     const auto dib = makeDib(24, filled(2, 2, 0x0000FF));
                     // Blue over white at 64 of 255: each channel is 255 - 64 * (255 - c) / 255,
                     // so blue stays 255 and red and green fall to 191.
                     return emfWith(114, emfBlit(114, kDest, 0x00400000, {0, 0}, {2, 2}, dib));  // alpha 64
                 },
                 {100, 100}, qRgb(191, 191, 255)},
        BlitCase{"emf_transparentblt_keeps_other_colours",
                 [] {
                     // Two pixels, red then green, with green given as the colour to drop. The red
                     // left half covers (60,100).
                     const auto dib = makeDib(24, {{0xFF0000, 0x00FF00}});
                     return emfWith(116, emfBlit(116, kDest, kRefGreen, {0, 0}, {2, 1}, dib));
                 },
                 {60, 100}, kRed},
        BlitCase{"emf_transparentblt_drops_its_colour",
                 [] {
                     // The same record again: the green right half at (140,100) is dropped and
                     // leaves the page white.
                     const auto dib = makeDib(24, {{0xFF0000, 0x00FF00}});
                     return emfWith(116, emfBlit(116, kDest, kRefGreen, {0, 0}, {2, 1}, dib));
                 },
                 {140, 100}, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- regions and shading

// A region of two rectangles in the old metafiles' scan form: rows 10-30
// spanning 10-40 and 60-90, rows 60-90 spanning 10-90.
QByteArray wmfRegion()
{
    // Each scan holds a count, top and bottom, left-right pairs, and the count again; the count is
    // the number of x values, 4 then 2. The scans take 16 + 12 = 28 bytes.
    QByteArray scans = words({4, 10, 30, 10, 40, 60, 90, 4}) + words({2, 60, 90, 10, 90, 2});
    // The size field counts the 22 bytes of header plus the scans, 22 + 28 = 50. Two scans and the
    // 10,10-90,90 bounds follow it.
    return words({0, 6}) + dwords({0}) + words({static_cast<int>(22 + scans.size()), 2, 4, 10, 10, 90, 90}) + scans;
}

QByteArray wmfRegionPicture(const std::function<void(WmfBuilder&)>& use)
{
    WmfBuilder b;
    // Objects take indexes in creation order; the records added by `use` refer to these numbers.
    b.record(0x06FF, wmfRegion())                                            // region -> 0
        .record(0x02FC, words({0}) + dwords({kRefBlue}) + words({0}));      // blue brush -> 1
    use(b);
    return b.build(QRect(0, 0, 100, 100), 96);
}

struct AreaCase {
    const char* name;
    std::function<QByteArray()> make;
    std::vector<std::pair<QPoint, QRgb>> pixels;
};

void PrintTo(const AreaCase& c, std::ostream* out) { *out << c.name; }

class Areas : public ::testing::TestWithParam<AreaCase> {};

TEST_P(Areas, CoverWhatTheyShould)
{
    const QImage image = played(GetParam().make());
    for (const auto& [at, color] : GetParam().pixels)
        EXPECT_TRUE(near(image.pixel(at), color, 12)) << at.x() << "," << at.y() << ": " << std::hex << image.pixel(at);
}

// Region data of enhanced metafiles: a header and rectangles.
QByteArray emfRegionData()
{
    // A 32-byte header holds 2 rectangles taking 32 bytes and the bounds. Then each rectangle
    // follows as left, top, right, bottom: (10,10)-(40,30) and (10,60)-(90,90).
    return dwords({32, 1, 2, 32, 10, 10, 90, 90}) + dwords({10, 10, 40, 30, 10, 60, 90, 90});
}

// Pixel (100,40) is unit (50,20), between the old region's upper spans, and (100,100) is unit
// (50,50), between its two bands of rows. Both must stay white.
INSTANTIATE_TEST_SUITE_P(
    Records, Areas,
    ::testing::Values(
        AreaCase{"wmf_fillregion",
                 [] { return wmfRegionPicture([](WmfBuilder& b) { b.record(0x0228, words({0, 1})); }); },
                 {{{50, 40}, kBlue}, {{100, 40}, kWhite}, {{150, 40}, kBlue}, {{100, 150}, kBlue}, {{100, 100}, kWhite}}},
        AreaCase{"wmf_paintregion",
                 [] {
                     // Selects the blue brush, object 1, so that painting region 0 uses the brush
                     // in force.
                     return wmfRegionPicture([](WmfBuilder& b) { b.record(0x012D, words({1})).record(0x012B, words({0})); });
                 },
                 {{{50, 40}, kBlue}, {{100, 40}, kWhite}, {{100, 150}, kBlue}}},
        AreaCase{"wmf_frameregion",
                 [] { return wmfRegionPicture([](WmfBuilder& b) { b.record(0x0429, words({0, 1, 4, 4})); }); },
                 {{{22, 150}, kBlue}, {{100, 122}, kBlue}, {{100, 150}, kWhite}, {{100, 100}, kWhite}}},
        AreaCase{"wmf_invertregion",
                 [] { return wmfRegionPicture([](WmfBuilder& b) { b.record(0x012A, words({0})); }); },
                 {{{50, 40}, kBlack}, {{100, 40}, kWhite}}},
        AreaCase{"wmf_selectclipregion_and_offset",
                 [] {
                     // Blue fills the whole picture through the region moved 5 units right, so the
                     // upper spans become units 15-45 and 65-95. Pixel x 24 (unit 12) stays white,
                     // 32 (unit 16) and 86 (unit 43) turn blue, and 110 (unit 55) falls in the
                     // gap.
                     return wmfRegionPicture([](WmfBuilder& b) {
                         b.record(0x012C, words({0}))              // clip to the region
                             .record(0x0220, words({0, 5}))        // moved right by 5
                             .record(0x012D, words({1}))
                             .record(0x02FA, words({5, 0, 0}) + dwords({0}))
                             .record(0x012D, words({2}))
                             .record(0x041B, words({100, 100, 0, 0}));
                     });
                 },
                 {{{24, 40}, kWhite}, {{32, 40}, kBlue}, {{86, 40}, kBlue}, {{110, 40}, kWhite}, {{100, 100}, kWhite}}},
        AreaCase{"wmf_offsetviewportorg",
                 [] {
                     WmfBuilder b;
                     // The expected pixels put the 20 x 20 rectangle at units 40-60 by 30-50,
                     // pixels 80-119 by 60-99. The viewport offset is thus taken in picture units.
                     b.record(0x02FC, words({0}) + dwords({kRefBlue}) + words({0}))
                         .record(0x012D, words({0}))
                         .record(0x0211, words({30, 40}))  // y, x
                         .record(0x041B, words({20, 20, 0, 0}));
                     return b.build(QRect(0, 0, 100, 100), 96);
                 },
                 {{{10, 10}, kWhite}, {{90, 70}, kBlue}, {{125, 70}, kWhite}}},
        AreaCase{"emf_fillrgn",
                 [] {
                     EmfBuilder b;
                     // The green brush is created as object 1, and the fill names it by index
                     // without selecting it. The 64 is the region data's size, 32 of header plus
                     // 32 of rectangles.
                     b.record(39, dwords({1, 0, kRefGreen, 0})).record(71, dwords({10, 10, 90, 90, 64, 1}) + emfRegionData());
                     return b.build(QSize(100, 100));
                 },
                 {{{50, 40}, kGreen}, {{100, 40}, kWhite}, {{100, 150}, kGreen}}},
        AreaCase{"emf_fillrgn_stock_brush",
                 [] { return emfWith(71, dwords({10, 10, 90, 90, 64, 0x80000004}) + emfRegionData()); },
                 {{{50, 40}, kBlack}, {{100, 40}, kWhite}}},
        AreaCase{"emf_framergn",
                 [] {
                     EmfBuilder b;
                     // The frame is 4 by 4 units. Pixel (22,150) is unit (11,75), inside the
                     // 4-unit left edge from 10, while (100,150) lies in the interior.
                     b.record(39, dwords({1, 0, kRefGreen, 0}))
                         .record(72, dwords({10, 10, 90, 90, 64, 1, 4, 4}) + emfRegionData());
                     return b.build(QSize(100, 100));
                 },
                 {{{22, 150}, kGreen}, {{100, 150}, kWhite}}},
        AreaCase{"emf_gradientfill_horizontal",
                 [] {
                     // Red at the left edge to blue at the right.
                     return emfWith(118, dwords({0, 0, 100, 100, 2, 1, 0, 0, 0}) + words({0xFF00, 0, 0, 0}) +
                                             dwords({100, 100}) + words({0, 0, 0xFF00, 0}) + dwords({0, 1}));
                 },
                 {{{1, 100}, kRed}, {{198, 100}, kBlue}, {{100, 100}, qRgb(128, 0, 128)}}},
        AreaCase{"emf_gradientfill_triangle",
                 [] {
                     // Three vertices, one triangle and mode 2. Each vertex is x, y and four
                     // 16-bit colour words, with 0xFF00 as a full channel, and the indices 0, 1, 2
                     // close the list. The corner past the diagonal stays white.
                     return emfWith(118, dwords({0, 0, 100, 100, 3, 1, 2, 0, 0}) + words({0xFF00, 0, 0, 0}) +
                                             dwords({100, 0}) + words({0, 0xFF00, 0, 0}) + dwords({0, 100}) +
                                             words({0, 0, 0xFF00, 0}) + dwords({0, 1, 2}));
                 },
                 {{{2, 2}, kRed}, {{196, 2}, kGreen}, {{2, 196}, kBlue}, {{190, 190}, kWhite}}},
        AreaCase{"emf_arcto_and_anglearc",
                 [] {
                     EmfBuilder b;
                     // A red pen 3 units wide, created as object 1 and selected. The current point
                     // moves to (0,50), so pixel (40,100), unit (20,50), lies on the line to the
                     // arc's start. The angle arc around (50,95), radius 10, passes pixels
                     // (120,190), (100,170) and (80,190).
                     b.record(38, dwords({1, 0, 3, 0, kRefRed}))  // red pen, 3 units wide
                         .record(37, dwords({1}))
                         .record(27, dwords({0, 50}))
                         // Arc of the circle in (20,20)-(80,80) from its right
                         // point to its top: a line to (80,50) first.
                         .record(55, dwords({20, 20, 80, 80, 100, 50, 50, 0}))
                         .record(27, dwords({50, 95}))
                         .record(41, dwords({50, 95, 10}) + floats({0, 180}));  // half circle above (50,95)
                     return b.build(QSize(100, 100));
                 },
                 {{{40, 100}, kRed}, {{160, 100}, kRed}, {{100, 40}, kRed}, {{120, 190}, kRed}, {{100, 170}, kRed},
                  {{80, 190}, kRed}, {{40, 40}, kWhite}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------- size and framing

TEST(MetafileFrame, OldMetafileWithoutSizeTakesTheBoundsOfItsDrawing)
{
    // Words run bottom, right, top, left. The filled rectangle spans 300 x 200 units, and the data
    // gives the player no frame of its own.
    WmfBuilder b;
    b.record(0x02FC, words({0}) + dwords({kRefBlue}) + words({0}))
        .record(0x012D, words({0}))
        .record(0x02FA, words({5, 0, 0}) + dwords({0}))
        .record(0x012D, words({1}))
        .record(0x041B, words({250, 400, 50, 100}));  // (100,50)-(400,250)
    const QByteArray data = b.buildBare();
    const auto m = km::Metafile::FromData(data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->size(), QSize(300, 200));
    // Playing into 150 x 100 halves the drawing exactly, so blue must reach both corners (2,2) and
    // (147,97).
    const QImage image = played(data, QSize(150, 100));
    EXPECT_EQ(image.pixel(2, 2), kBlue);
    EXPECT_EQ(image.pixel(147, 97), kBlue);
}

TEST(MetafileFrame, DrawingOutsideTheFrameStaysOutOfThePicture)
{
    EmfBuilder b;
    b.record(39, dwords({1, 0, kRefBlue, 0}))
        .record(37, dwords({1}))
        .record(37, dwords({0x80000008}))
        .record(43, dwords({-50, -50, 150, 150}));
    // The rectangle from -50 to 150 overruns the 100 x 100 frame on every side.
    const auto m = km::Metafile::FromData(b.build(QSize(100, 100)));
    ASSERT_TRUE(m);
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        // Played into (100,100)-(200,200) of a 300 x 300 page. Pixels just outside the target,
        // (95,150) and (205,205), must stay white, so the overrun is clipped to the target.
        m->Play(p, QRectF(100, 100, 100, 100));
    }
    EXPECT_EQ(image.pixel(150, 150), kBlue);
    EXPECT_EQ(image.pixel(101, 101), kBlue);
    EXPECT_EQ(image.pixel(95, 150), kWhite);
    EXPECT_EQ(image.pixel(205, 205), kWhite);
}

}  // namespace

// ------------------------------------------------------------ damaged input

// An enhanced metafile with a record of most kinds the player knows.
QByteArray richEmf()
{
    // Objects are created before the records that select or use them, so in the undamaged file
    // each record meets the state it expects.
    EmfBuilder b;
    // The bitmaps of 8, 1 and 32 bits and the 8 x 8 pattern feed the blit, alpha, transparency and
    // pattern-brush records below.
    const auto dib8 = makeDib(8, {{0, 1, 2, 3}, {3, 2, 1, 0}}, {kRed, kGreen, kBlue});
    const auto dib1 = makeDib(1, filled(9, 3, 1), {kRed, kGreen});
    const auto dib32 = makeDib(32, filled(3, 3, 0x80008000));
    const auto pattern = makeDib(1, filled(8, 8, 1), {kBlack, kWhite});
    b.record(18, dwords({2}))
        .record(25, dwords({kRefRed}))
        .record(82, emfFont(1, QStringLiteral("Symbol"), 12, 2))
        .record(37, dwords({1}))
        .record(83, extTextOutA(QPoint(5, 5), QByteArray("abc\xB1")))
        .record(82, emfFont(2, QStringLiteral("Arial"), 12, 134))
        .record(37, dwords({2}))
        .record(84, dwords({0, 0, 100, 100, 1}) + QByteArray(8, '\0') +
                        dwords({5, 20, 3, 76, 6, 4, 18, 40, 32, 88}) + utf16(QStringLiteral("H中I")) + QByteArray(2, '\0') +
                        dwords({7, 9, 7}))
        .record(94, dwords({3, 0, 32, pattern.Info.size(), 32 + pattern.Info.size(), pattern.Bits.size()}) +
                        pattern.Info + pattern.Bits)
        .record(37, dwords({3}))
        .record(43, dwords({60, 5, 95, 30}))
        .record(81, stretchDIBits(QRect(5, 40, 20, 20), QRect(0, 0, 4, 2), dib8))
        .record(81, stretchDIBits(QRect(30, 40, 20, 20), QRect(-1, 0, 9, 3), dib1))
        .record(114, emfBlit(114, QRect(55, 40, 20, 20), 0x01FF0000, {0, 0}, {3, 3}, dib32))
        .record(116, emfBlit(116, QRect(80, 40, 15, 15), kRefGreen, {0, 0}, {4, 2}, dib8))
        .record(76, emfBlit(76, QRect(5, 65, 20, 20), kSrcCopy, {0, 0}, {}, dib8))
        .record(81, stretchDIBits(QRect(30, 65, 20, 20), QRect(0, 0, 8, 8), compressedDib(4, encoded(kBlue, "JPEG"))))
        .record(118, dwords({0, 0, 100, 100, 3, 1, 2, 55, 65}) + words({0xFF00, 0, 0, 0}) + dwords({95, 65}) +
                         words({0, 0xFF00, 0, 0}) + dwords({55, 95}) + words({0, 0, 0xFF00, 0}) + dwords({0, 1, 2}))
        .record(39, dwords({4, 2, kRefBlue, 3}))
        .record(71, dwords({10, 10, 90, 90, 64, 4}) + emfRegionData())
        .record(75, dwords({48, 1}) + dwords({32, 1, 1, 16, 0, 0, 100, 100}) + dwords({0, 0, 100, 90}))
        .record(27, dwords({10, 95}))
        .record(41, dwords({20, 95, 5}) + floats({0, 270}));
    // A 100 x 100 frame; the damage test plays it into 50 x 50.
    return b.build(QSize(100, 100));
}

// Every byte a damaged metafile makes is defined: the pictures it draws go
// through the bitmap writer into a file, where a memory checker sees each
// byte (the CTest entry "metafile_damage_memcheck" runs this under one).
TEST(MetafileDamage, PicturesOfDamagedFilesHoldOnlyDefinedBytes)
{
    // The undamaged file must load, so anything the rounds show comes from the damage alone.
    const QByteArray data = richEmf();
    ASSERT_TRUE(km::Metafile::FromData(data));
    // A fixed seed damages the same bytes the same way on every run, so any finding repeats.
    std::mt19937 random(2024);
    // The file is the sink for the encoded pictures and is removed when the object leaves scope.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    std::uint32_t checksum = 0;
    constexpr int kRounds = 120;
    for (int round = 0; round < kRounds; ++round) {
        QByteArray damaged = data;
        // Every sixth round, starting with round 0, truncates instead of changing bytes: 20 of the
        // 120 rounds.
        if (round % 6 == 0) {
            // The length left runs from 88 up to one byte short of the whole, so the first 88
            // bytes always survive.
            damaged.truncate(88 + static_cast<qsizetype>(random() % static_cast<std::uint32_t>(data.size() - 88)));
        } else {
            // Otherwise one to four bytes at offset 88 or beyond get random values, and the same
            // byte may be hit twice.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i) {
                const auto at = 88 + static_cast<qsizetype>(random() % static_cast<std::uint32_t>(damaged.size() - 88));
                damaged[at] = static_cast<char>(random() % 256);
            }
        }
        // Whatever the damaged file draws, its 50 x 50 picture is encoded as BMP.
        const QByteArray bmp = km::EncodeImage(played(damaged, QSize(50, 50)), "BMP");
        file.write(bmp);
        // Every byte is read once more and folded into the sum, besides the file write.
        for (const char byte : bmp)
            checksum = checksum * 31 + static_cast<std::uint8_t>(byte);
    }
    file.flush();
    // The expectation depends on the checksum, so the byte reads feed a result the test uses.
    EXPECT_NE(checksum, 0U);
}
