/*
 * Renders a TkmPictureView into an in-memory image and checks where the picture lands. The
 * PicturePaint fixture gives each test a 140 x 60 canvas and a view with a 20 x 10 red bitmap.
 * paint() refills the canvas, sets the run mode for the draw and calls Paint. redArea() reports
 * the bounding box of pure red pixels. A parameterised suite covers the placement flags, and
 * further tests cover zoom, empty and damaged pictures, metafiles, and the size limit that refuses
 * oversized images before decoding.
 */
#include "model/EngineState.h"
#include "model/PictureView.h"
#include "platform/ImageDecoder.h"
#include "support/MetafileBuilder.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

namespace {

// This colour is distinct from the red and white the view draws, so untouched pixels can be
// recognised.
constexpr QRgb kBackground = qRgb(1, 2, 3);
constexpr QRgb kRed = qRgb(255, 0, 0);

// A 20 x 10 red picture in a 100 x 30 box at (10, 10).
class PicturePaint : public ::testing::Test {
protected:
    QImage image{140, 60, QImage::Format_RGB32};
    TkmPictureView view;

    void SetUp() override
    {
        // The draw box reaches one pixel past Width and Height, which is why the stretched results
        // are 101 x 31.
        view.PlaceAt(10, 10, 100, 30);
        QImage red(20, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        view.Picture.Assign(TkmGraphicKind::Bitmap, kmtest::encodedImage(red, "BMP"));
    }

    void paint(TkmRunMode mode = rmBuild)
    {
        // The scope sets the run mode for this paint only. An empty picture draws a placeholder or
        // nothing depending on that mode.
        const TkmRunModeScope scope(mode);
        image.fill(kBackground);
        QPainter p(&image);
        view.Paint(p);
    }

    // The columns and rows of the image that hold red.
    QRect redArea() const
    {
        // This unions one-pixel rectangles, so no red gives a null QRect and any stray red pixel
        // widens the area.
        QRect area;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == kRed)
                    area |= QRect(x, y, 1, 1);
        return area;
    }
};

struct PlacementCase {
    const char* name;
    std::uint16_t flags;
    QRect expected;
};

class PicturePlacement : public PicturePaint, public ::testing::WithParamInterface<PlacementCase> {};

// DrawBox is (10, 10)-(111, 41): the far edges are one past the box.
TEST_P(PicturePlacement, DrawsTheGraphicWhereItsFlagsSay)
{
    view.Flags = GetParam().flags;
    paint();
    EXPECT_EQ(redArea(), GetParam().expected);
}

// In natural centring, the 20 x 10 picture moves by half of the spare 80 by 20, from (10, 10) to
// (50, 20). In keep-aspect centring, the 60-wide picture moves from 10 to 30 inside the wider box.
INSTANTIATE_TEST_SUITE_P(
    Flags, PicturePlacement,
    ::testing::Values(
        // Full height, left-aligned: 20 x 3 wide.
        PlacementCase{"keepAspect", flStretched | flPictureKeepAspect, QRect(10, 10, 60, 31)},
        PlacementCase{"keepAspectCentred", flStretched | flPictureKeepAspect | flPictureCenter, QRect(30, 10, 60, 31)},
        PlacementCase{"stretched", flStretched, QRect(10, 10, 101, 31)},
        PlacementCase{"natural", 0, QRect(10, 10, 20, 10)},
        PlacementCase{"naturalCentred", flPictureCenter, QRect(50, 20, 20, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicturePaint, ATallBoxKeepsTheWidthAndCutsTheHeight)
{
    // The box is 40 wide and 60 tall, so the width scale is the smaller one. The picture fills the
    // 41 drawn columns but only 20 of the rows.
    view.PlaceAt(10, 0, 40, 60);
    view.Flags = flStretched | flPictureKeepAspect;
    paint();
    // kx = 2 < ky = 6: the height becomes 10 * 2.
    EXPECT_EQ(redArea(), QRect(10, 0, 41, 20));
}

TEST_F(PicturePaint, ZoomScalesTheNaturalSize)
{
    view.Flags = 0;
    // Zoom multiplies both position and natural size, and ShiftX is added afterwards. Left is 10 *
    // 2 + 1 = 21, top is 10 * 0.5 = 5, and the size is 40 by 5.
    view.ZoomX = 2;
    view.ZoomY = 0.5;
    view.ShiftX = 1;
    paint();
    EXPECT_EQ(redArea(), QRect(21, 5, 40, 5));
}

TEST_F(PicturePaint, DesignerShowsAPlaceholderForAnEmptyPicture)
{
    view.Picture.Clear();
    // In design mode an empty picture is not left blank. The frame, caption and white fill are
    // checked by sampling pixels.
    paint(rmDesign);
    // The small picture at (Left + 1, Top + 2) has a grey frame.
    EXPECT_EQ(image.pixel(11, 13), qRgb(0x80, 0x80, 0x80));
    // This counts dark pixels beside the small picture to show that a caption was drawn, without
    // matching its glyphs.
    int dark = 0;
    for (int y = 13; y < 28; ++y)
        for (int x = 30; x < 80; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10) << "the text [图片] is missing";
    // The rest of the box is white.
    EXPECT_EQ(image.pixel(100, 35), qRgb(255, 255, 255));
}

TEST_F(PicturePaint, AnEmptyPictureDrawsNothingWhileBuilding)
{
    view.Picture.Clear();
    // In build mode the same empty picture leaves the canvas as it was filled, background colour
    // included.
    paint(rmBuild);
    EXPECT_EQ(redArea(), QRect());
    EXPECT_EQ(image.pixel(50, 20), kBackground);
}

TEST_F(PicturePaint, ADamagedPictureDrawsNothing)
{
    const QByteArray good = view.Picture.Graphic()->Data();
    // There are three bad inputs: a bitmap cut to 40 bytes, a BM signature followed by junk, and
    // no bytes at all. Each leaves the picture Empty while Graphic() still returns the bytes
    // exactly as assigned.
    for (const QByteArray& damaged : {good.left(40), QByteArray("BM garbage"), QByteArray()}) {
        view.Picture.Assign(TkmGraphicKind::Bitmap, damaged);
        EXPECT_TRUE(view.Picture.Empty());
        paint(rmBuild);
        EXPECT_EQ(redArea(), QRect());
        // The stored form is kept as it came.
        EXPECT_EQ(view.Picture.Graphic()->Data(), damaged);
    }
    // Assigning valid bytes under the wrong kind counts as damage, because they are decoded as the
    // declared kind and fail.
    view.Picture.Assign(TkmGraphicKind::Jpeg, good);  // a bitmap is no JPEG
    EXPECT_TRUE(view.Picture.Empty());
}

TEST_F(PicturePaint, MetafilesAreStretchedLikeOtherPictures)
{
    kmtest::EmfBuilder b;
    // This is a 20 x 10 enhanced metafile that paints red over its frame, so the same redArea
    // check applies.
    b.record(39, kmtest::dwords({1, 0, 0x0000FF, 0}))
        .record(37, kmtest::dwords({1}))
        .record(37, kmtest::dwords({0x80000008}))
        .record(43, kmtest::dwords({0, 0, 20, 10}));
    view.Picture.Assign(TkmGraphicKind::Metafile, b.build(QSize(20, 10)));
    view.Flags = flStretched | flPictureKeepAspect | flPictureCenter;
    paint();
    const QRect area = redArea();
    // The result is compared within tolerances against the bitmap keepAspectCentred result: left
    // 30, 60 wide, 31 tall.
    EXPECT_NEAR(area.left(), 30, 1);
    EXPECT_NEAR(area.width(), 60, 2);
    EXPECT_NEAR(area.height(), 31, 2);
}

// A bitmap header that claims 100000 x 100000 pixels.
QByteArray hugeBitmapHeader()
{
    // The layout is a 14-byte file header ("BM" plus three dwords), then a 40-byte info header
    // claiming 100000 x 100000 at 24 bits, then only 16 pixel bytes. The data offset of 54 is 14 +
    // 40.
    QByteArray bmp("BM");
    bmp += kmtest::dwords({54 + 16, 0, 54, 40, 100000, 100000});
    kmtest::putU16(bmp, 1);
    kmtest::putU16(bmp, 24);
    bmp += kmtest::dwords({0, 16, 0, 0, 0, 0});
    bmp += QByteArray(16, '\x7f');
    return bmp;
}

// A real JPEG whose frame header is made to claim 60000 x 60000 pixels.
QByteArray hugeJpeg()
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray jpeg = kmtest::encodedImage(small, "JPEG");
    // indexOf returns -1 when the frame marker is absent, so EXPECT_GT catches a missing marker.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(frame, 0);
    // After the two marker bytes, the two length bytes and the precision byte come the 16-bit
    // big-endian height and width, and both are overwritten here.
    jpeg.replace(frame + 5, 4, kmtest::bytes({0xEA, 0x60, 0xEA, 0x60}));
    return jpeg;
}

TEST(PictureLimits, PicturesClaimingTooManyPixelsAreRefusedBeforeDecoding)
{
    const QByteArray bmp = hugeBitmapHeader();
    // DecodeImage returns a null image for both files. ImageHeaderSize shows that the JPEG's
    // claimed size is read without decoding the pixels.
    EXPECT_TRUE(km::DecodeImage(bmp, "BMP").isNull());
    const QByteArray jpeg = hugeJpeg();
    EXPECT_EQ(km::ImageHeaderSize(jpeg, "JPEG"), QSize(60000, 60000));
    EXPECT_TRUE(km::DecodeImage(jpeg, "JPEG").isNull());
    TkmPicture picture;
    picture.Assign(TkmGraphicKind::Bitmap, bmp);
    // TkmPicture applies the same refusal and stays Empty. bmp.mid(14) below drops the 14-byte
    // file header, so the packed bitmap starts at the info header.
    EXPECT_TRUE(picture.Empty());
    // A packed bitmap inside a metafile is held to the same limit.
    EXPECT_TRUE(km::DecodePackedDib(bmp.mid(14)).isNull());
}

}  // namespace
