/*
 * Checks the TIFF encoder's byte layout, and that Qt's own reader takes its files back. Each case
 * gives an image maker, the expected 8-byte header, the expected directory entries and where the
 * pixel bytes start. directoryOf walks the file through the header's directory offset, so entries
 * compare as whole values. Further tests check the resolution and name bytes, widths too big for a
 * short, and that an empty image gives no file.
 */
#include "export/TiffEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads size bytes starting at at as a little-endian unsigned value, shifting in from the highest
// byte, so bytes 28 06 give 0x0628 = 1576.
quint32 le(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<quint8>(bytes.at(at + i));
    return v;
}

struct DirEntry {
    quint16 tag, type;
    quint32 count, value;
    bool operator==(const DirEntry&) const = default;
};

void PrintTo(const DirEntry& e, std::ostream* os)
{
    *os << "{" << e.tag << ", " << e.type << ", " << e.count << ", " << e.value << "}";
}

// Bytes 4 to 7 hold the directory offset. There a 2-byte count is followed by 12-byte entries of
// tag, type, count and value.
std::vector<DirEntry> directoryOf(const QByteArray& file)
{
    const quint32 at = le(file, 4, 4);
    const int count = static_cast<int>(le(file, at, 2));
    std::vector<DirEntry> entries;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = at + 2 + 12 * i;
        entries.push_back({static_cast<quint16>(le(file, e, 2)), static_cast<quint16>(le(file, e + 2, 2)),
                           le(file, e + 4, 4), le(file, e + 8, 4)});
    }
    return entries;
}

QImage rgbRow(std::initializer_list<QRgb> pixels)
{
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (const QRgb p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

// Nine pixels in two rows: the first white but its first pixel, the second black.
QImage bilevel(bool whiteFirst)
{
    QImage image(9, 2, QImage::Format_Mono);
    // black is whichever color-table index holds black, so both orders draw the same picture.
    const uint black = whiteFirst ? 1 : 0;
    const uint white = 1 - black;
    image.setColorTable(whiteFirst ? QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}
                                   : QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(white);
    image.setPixel(0, 0, black);
    for (int x = 0; x < 9; ++x)
        image.setPixel(x, 1, black);
    return image;
}

QImage palette()
{
    QImage image(3, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    image.setPixel(0, 0, 2);
    image.setPixel(1, 0, 1);
    image.setPixel(2, 0, 0);
    return image;
}

// An image maker rather than an image; the directory is left empty when only the header and pixels
// are to be compared.
struct TiffCase {
    const char* name;
    std::function<QImage()> image;
    QByteArray header;
    std::vector<DirEntry> directory;
    qsizetype pixelsAt;
    QByteArray pixels;
};

void PrintTo(const TiffCase& c, std::ostream* os) { *os << c.name; }

// TIFF field types as they appear in each entry's type slot.
constexpr quint16 kShort = 3, kLong = 4, kRational = 5, kAscii = 2;

std::vector<TiffCase> tiffCases()
{
    // For Rgb the rationals sit at 8 and 16, the bits-per-sample at 24, the name at 30 and 6 pixel
    // bytes at 42, so the directory starts at 48, the 0x30 in the header. Bilevel rows of 9 pixels
    // take 2 bytes each: 7F 80 is one black 0 bit then eight white 1 bits, and 00 00 is the black
    // row. The palette's 768 shorts fill 8 to 1544, so the pixels end at 1575 and the directory is
    // padded to 1576.
    return {
        {"Rgb",
         [] { return rgbRow({qRgb(255, 0, 0), qRgb(0, 0, 255)}); },
         QByteArray("II\x2A\x00\x30\x00\x00\x00", 8),
         {{254, kLong, 1, 0},
          {256, kShort, 1, 2},
          {257, kShort, 1, 1},
          {258, kShort, 3, 24},
          {259, kShort, 1, 1},
          {262, kShort, 1, 2},
          {273, kLong, 1, 42},
          {277, kShort, 1, 3},
          {278, kLong, 1, 1},
          {279, kLong, 1, 6},
          {282, kRational, 1, 8},
          {283, kRational, 1, 16},
          {284, kShort, 1, 1},
          {296, kShort, 1, 2},
          {305, kAscii, 11, 30}},
         42,
         QByteArray("\xFF\x00\x00\x00\x00\xFF", 6)},
        {"Bilevel",
         [] { return bilevel(false); },
         QByteArray("II\x2A\x00\x28\x00\x00\x00", 8),
         {{254, kLong, 1, 0},
          {256, kShort, 1, 9},
          {257, kShort, 1, 2},
          {258, kShort, 1, 1},
          {259, kShort, 1, 1},
          {262, kShort, 1, 1},
          {273, kLong, 1, 36},
          {277, kShort, 1, 1},
          {278, kLong, 1, 2},
          {279, kLong, 1, 4},
          {282, kRational, 1, 8},
          {283, kRational, 1, 16},
          {296, kShort, 1, 2},
          {305, kAscii, 11, 24}},
         36,
         QByteArray("\x7F\x80\x00\x00", 4)},
        {"BilevelWithWhiteFirstKeepsBlackZero",
         [] { return bilevel(true); },
         QByteArray("II\x2A\x00\x28\x00\x00\x00", 8),
         {},
         36,
         QByteArray("\x7F\x80\x00\x00", 4)},
        {"Palette",
         palette,
         QByteArray("II\x2A\x00\x28\x06\x00\x00", 8),
         {{254, kLong, 1, 0},
          {256, kShort, 1, 3},
          {257, kShort, 1, 1},
          {258, kShort, 1, 8},
          {259, kShort, 1, 1},
          {262, kShort, 1, 3},
          {273, kLong, 1, 1572},
          {277, kShort, 1, 1},
          {278, kLong, 1, 1},
          {279, kLong, 1, 3},
          {282, kRational, 1, 1544},
          {283, kRational, 1, 1552},
          {296, kShort, 1, 2},
          {305, kAscii, 11, 1560},
          {320, kShort, 768, 8}},
         1572,
         QByteArray("\x02\x01\x00", 3)},
    };
}

class TiffEncoderTest : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffEncoderTest, WritesTheLayout)
{
    const TiffCase& c = GetParam();
    const QImage image = c.image();
    const QByteArray file = TkmTiffEncoder::Encode(image);
    // The header must be there before any offset in it is read.
    ASSERT_GT(file.size(), 8);
    EXPECT_EQ(file.left(8), c.header);
    // An empty directory in the case skips the entry comparison.
    if (!c.directory.empty()) {
        EXPECT_EQ(directoryOf(file), c.directory);
    }
    EXPECT_EQ(file.mid(c.pixelsAt, c.pixels.size()), c.pixels);
    const quint32 directory = le(file, 4, 4);
    EXPECT_EQ(directory % 2, 0u) << "the directory is word-aligned";
    // The directory is the last thing in the file: its entries, then the 4-byte next-directory
    // offset.
    const qsizetype end = directory + 2 + 12 * static_cast<qsizetype>(le(file, directory, 2));
    EXPECT_EQ(file.size(), end + 4);
    EXPECT_EQ(le(file, end, 4), 0u) << "no next directory";
}

TEST_P(TiffEncoderTest, QtReadsItBack)
{
    const TiffCase& c = GetParam();
    const QImage image = c.image();
    QByteArray file = TkmTiffEncoder::Encode(image);
    QBuffer buffer(&file);
    // Reading this needs Qt's TIFF image plugin.
    QImageReader reader(&buffer, "tiff");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(back.size(), image.size());
    // Alpha is forced to opaque on both sides, so only color is compared.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(back.pixel(x, y) | 0xFF000000u, image.pixel(x, y) | 0xFF000000u) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffEncoderTest, ::testing::ValuesIn(tiffCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiffEncoder, ResolutionAndSoftwareValues)
{
    // A one-pixel RGB image keeps every out-of-line value between the header and the pixels, so
    // they can be compared as one block.
    const QByteArray file = TkmTiffEncoder::Encode(rgbRow({qRgb(1, 2, 3)}));
    // 877/10 twice, the three bits-per-sample shorts, the zero-terminated name.
    EXPECT_EQ(file.mid(8, 34), QByteArray("\x6D\x03\x00\x00\x0A\x00\x00\x00"
                                          "\x6D\x03\x00\x00\x0A\x00\x00\x00"
                                          "\x08\x00\x08\x00\x08\x00"
                                          "Kalmograph\x00\x00",
                                          34));
}

TEST(TiffEncoder, SidesAboveAShortAreLongs)
{
    // 70000 is over the 65535 a SHORT holds, so the width is written as a LONG while the height of
    // 1 stays a SHORT. The strip byte count is 70000 × 3 = 210000.
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const std::vector<DirEntry> directory = directoryOf(TkmTiffEncoder::Encode(wide));
    ASSERT_GE(directory.size(), 3u);
    EXPECT_EQ(directory[1], (DirEntry{256, kLong, 1, 70000}));
    EXPECT_EQ(directory[2], (DirEntry{257, kShort, 1, 1}));
    EXPECT_EQ(directory[9], (DirEntry{279, kLong, 1, 210000}));
}

// A null image yields an empty array rather than a header with no pixels.
TEST(TiffEncoder, EmptyPictureGivesNothing) { EXPECT_TRUE(TkmTiffEncoder::Encode(QImage()).isEmpty()); }

}  // namespace
