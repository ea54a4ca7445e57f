/*
 * Paints shape, line and sub-report views into a small RGB32 image and checks chosen pixels; also
 * tests their records, properties and registration. The Canvas fixture fills the image with an
 * unusual colour before each paint and sets the run mode for the duration of that paint. It offers
 * an exact pixel check and a 3x3 neighbourhood check. ShapePaint runs one parameter case per shape
 * kind. View colours keep red in the low byte, so 0x0000FF paints red.
 */
#include "model/EngineState.h"
#include "model/LineView.h"
#include "model/ObjectRegistry.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"
#include "script/Globals.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// Differs from black, white and red, so untouched pixels can be told apart from drawn ones.
constexpr QRgb kBackground = qRgb(1, 2, 3);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

class Canvas : public ::testing::Test {
protected:
    QImage image{130, 70, QImage::Format_RGB32};

    void paint(TkmView& view, TkmRunMode mode = rmBuild)
    {
        // The run mode holds while scope lives, which covers the Paint call.
        const TkmRunModeScope scope(mode);
        image.fill(kBackground);
        QPainter p(&image);
        view.Paint(p);
    }
    bool is(int x, int y, QRgb c) const { return image.pixel(x, y) == c; }
    // Accepts the colour anywhere in the 3x3 block around (x, y), for lines whose exact pixels
    // depend on rounding. Callers keep x and y at least 1 inside the image so pixel() stays in
    // range.
    bool near(int x, int y, QRgb c) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is(x + dx, y + dy, c))
                    return true;
        return false;
    }
};

// Pixels that tell the shapes apart: for each, which colour it must have.
struct ShapeCase {
    const char* name;
    std::uint8_t kind;
    // Each entry is an x, y coordinate and the colour expected there.
    std::vector<std::tuple<int, int, QRgb>> pixels;
};

class ShapePaint : public Canvas, public ::testing::WithParamInterface<ShapeCase> {};

// A 40 x 30 shape at (10, 10): R = 50, B = 40; black pen, red fill.
TEST_P(ShapePaint, DrawsItsKind)
{
    TkmShapeView shape;
    shape.PlaceAt(10, 10, 40, 30);
    shape.FillColor = 0x0000FF;
    shape.ShapeKind = GetParam().kind;
    paint(shape);
    for (const auto& [x, y, color] : GetParam().pixels)
        EXPECT_EQ(image.pixel(x, y), color) << GetParam().name << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapePaint,
    ::testing::Values(
        ShapeCase{"rectangle", skRectangle, {{10, 10, kBlack}, {50, 40, kBlack}, {30, 25, kRed}, {51, 41, kBackground}}},
        ShapeCase{"roundRectangle", skRoundRectangle, {{10, 10, kBackground}, {30, 10, kBlack}, {30, 25, kRed}}},
        ShapeCase{"ellipse", skEllipse, {{11, 11, kBackground}, {49, 39, kBackground}, {30, 25, kRed}, {30, 10, kBlack}}},
        ShapeCase{"triangle", skTriangle, {{12, 12, kBackground}, {48, 12, kBackground}, {30, 35, kRed}, {30, 40, kBlack}}},
        ShapeCase{"diagonal1", skDiagonal1, {{12, 12, kBackground}, {30, 35, kBackground}, {10, 40, kBlack}}},
        ShapeCase{"diagonal2", skDiagonal2, {{48, 12, kBackground}, {30, 35, kBackground}, {10, 10, kBlack}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Canvas, DiagonalsRunCornerToCorner)
{
    TkmShapeView shape;
    shape.PlaceAt(10, 10, 40, 30);
    shape.ShapeKind = skDiagonal1;
    paint(shape);
    // Both diagonals pass the centre (30, 25). (49, 11) and (49, 39) are one pixel inside the
    // right corners, which shows diagonal 1 rises to the top right and diagonal 2 falls to the
    // bottom right.
    EXPECT_TRUE(near(30, 25, kBlack));
    EXPECT_TRUE(near(49, 11, kBlack));
    shape.ShapeKind = skDiagonal2;
    paint(shape);
    EXPECT_TRUE(near(30, 25, kBlack));
    EXPECT_TRUE(near(49, 39, kBlack));
}

TEST_F(Canvas, RoundRectangleCornersAreAQuarterOfTheShorterSide)
{
    // 100 x 40: corner ellipses of 10 x 10, that is radii of 5.
    TkmShapeView shape;
    shape.PlaceAt(0, 0, 100, 40);
    shape.ShapeKind = skRoundRectangle;
    paint(shape);
    EXPECT_TRUE(is(0, 0, kBackground));
    EXPECT_TRUE(is(6, 0, kBlack)) << "the straight top edge starts after the corner's radius";
    EXPECT_TRUE(is(0, 6, kBlack));
}

TEST_F(Canvas, ShapesUseTheFrameWidthAndLeaveTheBackgroundAlone)
{
    TkmShapeView shape;
    shape.PlaceAt(10, 10, 40, 30);
    shape.ShapeKind = skEllipse;
    shape.FrameWidth = 3;
    shape.FrameColor = 0x0000FF;
    paint(shape);
    // With a 3-pixel pen, (30, 11) lies inside the top of the ellipse's frame, which 0x0000FF
    // makes red.
    EXPECT_TRUE(is(30, 11, kRed));
    EXPECT_TRUE(is(30, 25, kBackground));  // no fill colour: no fill
}

TEST(ShapeView, RecordPropertiesAndRegistration)
{
    TkmShapeView shape;
    shape.Name = QStringLiteral("Shape1");
    // Set to 4 and read back under an upper-case name; the copy check below shows that 4 is
    // skDiagonal1.
    shape.AssignProperty(QStringLiteral("Shape"), 4);
    EXPECT_EQ(shape.ReadProperty(QStringLiteral("SHAPE")).toInt(), 4);
    const QByteArray record = kmtest::recordOf(shape);
    // The shape kind is written as the record's last byte.
    EXPECT_EQ(record.back(), 4);
    TkmShapeView copy;
    kmtest::readInto(copy, record, km::kCurrentStreamVersion);
    EXPECT_EQ(copy.ShapeKind, skDiagonal1);
    // The kind names are also script constants; skDiagonal2 is 5, one past skDiagonal1.
    EXPECT_EQ(km::script::Globals().ScriptConstants.GetVariable(QStringLiteral("skDiagonal2")).toInt(), 5);

    const std::unique_ptr<TkmView> created = CreateObject(okAddIn, QStringLiteral("TkmShapeView"));
    ASSERT_TRUE(dynamic_cast<TkmShapeView*>(created.get()));
    const auto& addIns = AddInObjects();
    const auto info = std::find_if(addIns.begin(), addIns.end(), [](const TkmAddInObjectInfo& i) {
        return i.ClassName == QLatin1String("TkmShapeView");
    });
    ASSERT_NE(info, addIns.end());
    EXPECT_EQ(info->ButtonHint, QStringLiteral("55226"));
}

TEST_F(Canvas, LinesTurnHorizontalWhenWiderThanHigh)
{
    TkmLineView line;
    // Width 100 against height 5 makes the line horizontal. Painting sets Height to 0 and frames
    // only the top edge along y = 20, so y = 25, the old bottom, stays untouched.
    line.PlaceAt(10, 20, 100, 5);
    line.FrameWidth = 1;
    paint(line);
    EXPECT_EQ(line.Height, 0);
    EXPECT_EQ(line.FrameTyp, fbTop);
    EXPECT_TRUE(is(60, 20, kBlack));
    EXPECT_TRUE(is(60, 25, kBackground));

    line.PlaceAt(10, 10, 20, 20);  // equal sides: vertical
    paint(line);
    // A vertical line keeps its left edge at x = 10 and gets Width 0.
    EXPECT_EQ(line.Width, 0);
    EXPECT_EQ(line.FrameTyp, fbLeft);
    EXPECT_TRUE(is(10, 20, kBlack));
    EXPECT_TRUE(is(20, 20, kBackground));
}

TEST(LineView, HeightsAndClipRegion)
{
    TkmLineView line;
    EXPECT_EQ(line.ObjKind, okLine);
    EXPECT_EQ(line.FillColor, km::kWhite);
    line.PlaceAt(10, 10, 0, 50);
    EXPECT_EQ(line.MeasureHeight(), 50);
    EXPECT_EQ(line.MinimumHeight(), 1);
    EXPECT_EQ(line.LeftoverHeight(), 0);
    line.FrameWidth = 3;  // a = trunc(1.5) = 1, b = trunc(1) = 1
    EXPECT_EQ(line.ClipRegion(false).boundingRect(), QRect(QPoint(9, 10), QPoint(11, 60)));
    line.FrameStyle = psDouble;  // a = trunc(4.5) = 4, b = trunc(1 + 3) = 4
    EXPECT_EQ(line.ClipRegion(false).boundingRect(), QRect(QPoint(6, 10), QPoint(14, 60)));
    line.PlaceAt(10, 10, 50, 0);
    // For a horizontal line from x 10 to 60 at y = 10, passing true adds 10 on every side beyond
    // the a = 4, b = 4 frame spread: 10 - 10 = 0 to 60 + 10 = 70, and 10 - 4 - 10 = -4 to 10 + 4 +
    // 10 = 24.
    EXPECT_EQ(line.ClipRegion(true).boundingRect(), QRect(QPoint(0, -4), QPoint(70, 24)));
}

TEST_F(Canvas, SubReportShowsItsNameInABox)
{
    TkmSubReportView sub;
    sub.Name = QStringLiteral("SubReport1");
    sub.PlaceAt(10, 10, 100, 30);
    sub.FrameWidth = 4;
    // In design mode the box is drawn whatever the frame settings are, and FrameWidth reads 1
    // afterwards in place of the 4 set here.
    paint(sub, rmDesign);
    EXPECT_TRUE(is(10, 10, kBlack));
    EXPECT_TRUE(is(110, 40, kBlack));
    // A point inside the box is white, so the box is filled white.
    EXPECT_TRUE(is(100, 35, qRgb(255, 255, 255)));
    EXPECT_FLOAT_EQ(sub.FrameWidth, 1);
    // Counts dark pixels in the upper left to show the name was drawn, without depending on the
    // font or the exact glyph shapes.
    int dark = 0;
    for (int y = 12; y < 26; ++y)
        for (int x = 12; x < 80; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST(SubReportView, RecordAndXml)
{
    TkmSubReportView sub;
    sub.Name = QStringLiteral("SubReport1");
    // Page index 0 appears in XML as Page1.
    sub.TargetPageIndex = 0;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    sub.WriteXmlAttributes(out);
    EXPECT_TRUE(out.data().endsWith(" Page=\"Page1\""));
    // The sub-report exposes no FrameTyp property.
    EXPECT_FALSE(sub.HasProperty(QStringLiteral("FrameTyp")));
    // A non-zero page index must survive the binary record.
    sub.TargetPageIndex = 2;
    TkmSubReportView copy;
    kmtest::readInto(copy, kmtest::recordOf(sub), km::kCurrentStreamVersion);
    EXPECT_EQ(copy.TargetPageIndex, 2);
}

}  // namespace
