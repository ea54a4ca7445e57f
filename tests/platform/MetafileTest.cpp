/*
 * Builds a small WMF and EMF sample record by record, parses each with km::Metafile and plays it
 * through kmtest::played, then checks colours at pixels worked out from the records' coordinates.
 * The same samples, cut short at every length and with random bytes overwritten, must play without
 * crashing. A cut, or a record claiming more data than it holds, must still leave the other
 * records drawn. Further EMF tests check window, viewport and world transforms with save and
 * restore, and that the reported size comes from the header.
 */
#include "platform/Metafile.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

#include <random>

namespace {

using kmtest::dwords;
using kmtest::words;

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kMagenta = qRgb(255, 0, 255);

using kmtest::played;

// True if any pixel in the (2 * radius + 1) square around (x, y) has exactly this colour. valid()
// skips points off the image, so a probe near an edge returns false rather than reading outside
// it.
bool anyNear(const QImage& image, int x, int y, QRgb color, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == color)
                return true;
    return false;
}

// Pixels in the rectangle that are clearly green.
int greenPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Text is antialiased, so its edges blend toward white; the thresholds count only
            // pixels dominated by green, and each comparison adds 0 or 1.
            n += c.green() > 100 && c.red() < 100 && c.blue() < 100;
        }
    return n;
}

QByteArray utf16(const QString& text)
{
    // Raw UTF-16 code units in host byte order, two bytes each, with no terminator.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// A line, a filled rectangle, text and a bitmap on a 100 x 100 window.
QByteArray sampleWmf()
{
    kmtest::WmfBuilder b;
    // Five 16-bit fields, eight zero bytes, then the face name with its terminating zero.
    QByteArray font = words({-20, 0, 0, 0, 700}) + QByteArray("\0\0\0\0\0\0\0\0", 8) + QByteArray("Arial\0", 6);
    // WMF records store coordinates in reverse order, y before x and bottom-right before top-left,
    // so words({10, 90}) is the point (90, 10) and words({70, 60, 30, 20}) the rectangle
    // (20,30)-(60,70). Colours are 0x00BBGGRR, so 0xFF0000 is blue and 0x0000FF red. Played at
    // twice the size, the line lies at y = 20 from x = 20 to 180 and the rectangle covers
    // (40,60)-(120,140).
    b.record(0x020B, words({0, 0}))                                 // window origin
        .record(0x020C, words({100, 100}))                          // window extent
        .record(0x0102, words({1}))                                 // transparent text background
        .record(0x02FA, words({0, 1, 0}) + dwords({0x0000FF}))      // red pen -> object 0
        .record(0x012D, words({0}))
        .record(0x0214, words({10, 10}))                            // move to (10, 10)
        .record(0x0213, words({10, 90}))                            // line to (90, 10)
        .record(0x02FC, words({0}) + dwords({0xFF0000}) + words({0}))  // blue brush -> 1
        .record(0x012D, words({1}))
        .record(0x02FA, words({5, 0, 0}) + dwords({0}))             // null pen -> 2
        .record(0x012D, words({2}))
        .record(0x041B, words({70, 60, 30, 20}))                    // rectangle (20,30)-(60,70)
        .record(0x02FB, font)                                       // font -> 3
        .record(0x012D, words({3}))
        .record(0x0209, dwords({0x00FF00}))                         // green text
        .record(0x0521, kmtest::WmfBuilder::text("HH") + words({80, 10}))
        .record(0x0F43, dwords({0x00CC0020}) + words({0, 2, 2, 0, 0, 10, 10, 85, 80}) +
                            kmtest::solidDib(2, 2, kMagenta));
    // The second argument is units per inch, as SizesFollowTheHeader shows: 100 units at 96 per
    // inch give the 100 x 100 size the tests expect.
    return b.build(QRect(0, 0, 100, 100), 96);
}

QByteArray sampleEmf()
{
    kmtest::EmfBuilder b;
    QByteArray logFont = dwords({-20, 0, 0, 0, 400}) + QByteArray(8, '\0') + utf16(QStringLiteral("Arial"));
    // Twenty bytes of fields plus eight more leave 64 bytes, so padding to 92 gives the face name
    // its full 32 UTF-16 units, zero-filled after "Arial".
    logFont.append(QByteArray(92 - logFont.size(), '\0'));
    // The offString of 76 counts from the record start: 8 bytes of type and size, 16 of bounds, 4
    // of mode, 8 of scales, then 8, 4, 4, 4, 16 and 4 for the remaining fields, so "HH" must
    // follow directly. The reference point (10, 80) doubles to (20, 160).
    const QByteArray text = dwords({0, 0, 100, 100, 1}) + QByteArray(8, '\0') +
                            dwords({10, 80, 2, 76, 0, 0, 0, 0, 0, 0}) + utf16(QStringLiteral("HH"));
    const QByteArray dib = kmtest::solidDib(2, 2, kMagenta);
    // Offsets again count from the record start: 8 header bytes plus these 18 dwords put the DIB
    // at 80, and its pixels at 120, after the 40 bytes that cbBmiSrc claims for the info header.
    // The destination is a 10 x 10 square at (80, 85).
    const QByteArray stretch = dwords({0, 0, 100, 100, 80, 85, 0, 0, 2, 2, 80, 40, 120, dib.size() - 40, 0,
                                       0x00CC0020, 10, 10}) + dib;
    // The same drawing as sampleWmf, but EMF stores points x before y and rectangles left, top,
    // right, bottom, so (20, 30, 60, 70) needs no reversal.
    b.record(38, dwords({1, 0, 1, 0, 0x0000FF}))  // red pen
        .record(37, dwords({1}))
        .record(27, dwords({10, 10}))
        .record(54, dwords({90, 10}))
        .record(39, dwords({2, 0, 0xFF0000, 0}))  // blue brush
        .record(37, dwords({2}))
        .record(37, dwords({0x80000008}))         // stock null pen
        .record(43, dwords({20, 30, 60, 70}))
        .record(18, dwords({1}))
        .record(24, dwords({0x00FF00}))
        .record(82, dwords({3}) + logFont)
        .record(37, dwords({3}))
        .record(84, text)
        .record(81, stretch);
    return b.build(QSize(100, 100));
}

// One parameter of MetafileSamples: the function that builds the bytes, and the format FromData
// must report for them.
struct Sample {
    const char* name;
    QByteArray (*make)();
    km::Metafile::Format format;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const Sample& s, std::ostream* out) { *out << s.name; }

class MetafileSamples : public ::testing::TestWithParam<Sample> {};

TEST_P(MetafileSamples, PlaysLinesRectanglesTextAndBitmaps)
{
    const QByteArray data = GetParam().make();
    const auto m = km::Metafile::FromData(data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->format(), GetParam().format);
    EXPECT_EQ(m->size(), QSize(100, 100));
    const QImage image = played(data);
    // Everything is drawn at twice the size.
    EXPECT_TRUE(anyNear(image, 100, 20, kRed));
    // Radius 2 around y = 30 reaches only up to y = 28, still eight rows below the doubled line,
    // so a line drawn in the wrong place or too thick fails here.
    EXPECT_FALSE(anyNear(image, 100, 30, kRed, 2));
    // The doubled rectangle spans (40,60)-(120,140): (80,100) lies inside it and (130,100) just
    // right of it.
    EXPECT_EQ(image.pixel(80, 100), kBlue);
    EXPECT_EQ(image.pixel(130, 100), qRgb(255, 255, 255));
    // The first box starts at the text's doubled reference point; the second covers the top right,
    // where green would mean the text landed elsewhere.
    EXPECT_GT(greenPixels(image, QRect(20, 160, 60, 40)), 20);
    EXPECT_EQ(greenPixels(image, QRect(100, 0, 100, 150)), 0);
    // The 10 x 10 bitmap at (80, 85) doubles to (160,170)-(180,190), which holds this pixel.
    EXPECT_EQ(image.pixel(170, 180), kMagenta);
}

TEST_P(MetafileSamples, CutShortOrDamagedNeverCrashes)
{
    const QByteArray data = GetParam().make();
    // Every prefix from empty to one byte short, so the parser meets each truncation point, inside
    // headers and inside records alike.
    for (qsizetype length = 0; length < data.size(); ++length)
        played(data.left(length), QSize(40, 40));
    // A fixed seed gives the same 300 damaged copies on every run, so a crash reproduces.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = data;
        // One to four bytes per copy get a random value, and positions may repeat. The modulo
        // below divides by the data's size, so the sample must not be empty.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const auto at = static_cast<qsizetype>(random() % static_cast<std::uint32_t>(damaged.size()));
            damaged[at] = static_cast<char>(random() % 256);
        }
        played(damaged, QSize(40, 40));
    }
    // Nothing is checked along the way; reaching this line without a crash is the pass.
    SUCCEED();
}

// The last argument names each instance "wmf" or "emf" in the test output.
INSTANTIATE_TEST_SUITE_P(Formats, MetafileSamples,
                         ::testing::Values(Sample{"wmf", sampleWmf, km::Metafile::Format::Wmf},
                                           Sample{"emf", sampleEmf, km::Metafile::Format::Emf}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Metafile, CutShortPlaysTheRecordsBeforeTheCut)
{
    const QByteArray data = sampleWmf();
    // Cut inside the font record: the line and the rectangle are still there.
    const qsizetype cut = data.indexOf(QByteArray("Arial"));
    const QImage image = played(data.left(cut));
    EXPECT_TRUE(anyNear(image, 100, 20, kRed));
    EXPECT_EQ(image.pixel(80, 100), kBlue);
    EXPECT_EQ(greenPixels(image, QRect(0, 0, 200, 200)), 0);
}

TEST(Metafile, RecordLengthsBeyondTheDataStopThePlayer)
{
    kmtest::EmfBuilder b;
    // A polygon that claims a million points in a record of 40 bytes.
    b.record(39, dwords({1, 0, 0xFF0000, 0}))
        .record(37, dwords({1}))
        .record(3, dwords({0, 0, 100, 100, 1000000, 0, 0, 50, 0}))
        .record(43, dwords({0, 0, 50, 50}));
    // A million points would need eight million bytes; the player has to see that the record's own
    // size is too small for that count and move on rather than read past it.
    const QImage image = played(b.build(QSize(100, 100)));
    // The bad polygon is skipped; the rectangle after it is drawn.
    EXPECT_EQ(image.pixel(40, 40), kBlue);
}

TEST(Metafile, WindowViewportAndWorldTransforms)
{
    kmtest::EmfBuilder b;
    // A window of 1000 units on a 100-unit viewport, doubled when played, makes one pixel 5
    // logical units. The first rectangle (0..500) covers pixels 0..100; the world transform moves
    // the second (0..200) by 600 to 600..800, pixels 120..160; after the restore the last one,
    // (0,800)-(100,900), covers x 0..20 and y 160..180.
    b.record(17, dwords({8}))            // anisotropic
        .record(9, dwords({1000, 1000})) // window extent
        .record(11, dwords({100, 100}))  // viewport extent
        .record(39, dwords({1, 0, 0xFF0000, 0}))
        .record(37, dwords({1}))
        .record(37, dwords({0x80000008}))
        .record(43, dwords({0, 0, 500, 500}))
        .record(33, {})                  // save
        .record(35, [] {
            QByteArray t;
            for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 600.0f, 600.0f})
                kmtest::putF32(t, v);
            return t;
        }())
        .record(39, dwords({2, 0, 0x0000FF, 0}))
        .record(37, dwords({2}))
        .record(43, dwords({0, 0, 200, 200}))
        .record(34, dwords({-1}))         // restore
        .record(43, dwords({0, 800, 100, 900}));
    const QImage image = played(b.build(QSize(100, 100)));
    EXPECT_EQ(image.pixel(90, 90), kBlue);
    EXPECT_EQ(image.pixel(110, 110), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, 150), kRed);   // translated by 600 logical units
    // Drawn after the restore: untranslated, with the brush selected before.
    EXPECT_EQ(image.pixel(10, 170), kBlue);
    EXPECT_EQ(image.pixel(130, 170), qRgb(255, 255, 255));
}

TEST(Metafile, SizesFollowTheHeader)
{
    kmtest::WmfBuilder b;
    // 1440 units at 1440 per inch are one inch, 96 pixels at 96 dpi, and 720 units are 48.
    EXPECT_EQ(km::Metafile::FromData(b.build(QRect(0, 0, 1440, 720), 1440))->size(), QSize(96, 48));
    // Bytes without a metafile header and empty data both give a null result.
    EXPECT_FALSE(km::Metafile::FromData(QByteArray("not a metafile")));
    EXPECT_FALSE(km::Metafile::FromData(QByteArray()));
}

}  // namespace
