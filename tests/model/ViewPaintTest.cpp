/*
 * Checks how a plain TestView paints its background and frame in build and design modes. It also
 * tests how ScaleToCanvas scales geometry, frame width, gaps and the draw box and how
 * RestoreUnscaled puts them back. Further tests cover how the clip region grows and how band
 * alignment places views against the page limits and their row neighbours. The paint helper
 * refills the image with an unusual colour and counts the pixels that changed, so a count of zero
 * means nothing was drawn.
 */
#include "model/EngineState.h"
#include "model/Page.h"
#include "model/TestView.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

namespace {

class ViewPaint : public ::testing::Test {
protected:
    QImage image{60, 60, QImage::Format_RGB32};
    void SetUp() override { image.fill(Qt::white); }
    // Paints the view in the given mode and returns the pixels it changed.
    int paint(TestView& v, TkmRunMode mode)
    {
        TkmRunModeScope scope(mode);
        // Refilled on every call so the count covers only this paint.
        image.fill(QColor(1, 2, 3));
        QPainter p(&image);
        v.Paint(p);
        // Painting is ended before the pixels are read.
        p.end();
        int changed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                changed += image.pixel(x, y) != qRgb(1, 2, 3);
        return changed;
    }
    bool isColor(int x, int y, QRgb c) const { return image.pixel(x, y) == c; }
};

TEST_F(ViewPaint, BuildModeWithoutFillOrFramePaintsNothing)
{
    TestView v;
    v.PlaceAt(10, 10, 20, 20);
    // With the default of no fill and no frame, build mode changes no pixel.
    EXPECT_EQ(paint(v, rmBuild), 0);
}

TEST_F(ViewPaint, DesignModeShowsUnfilledObjectsWhite)
{
    TestView v;
    v.PlaceAt(10, 10, 20, 20);
    EXPECT_GT(paint(v, rmDesign), 0);
    // In design mode an unfilled view is drawn white so that it stays visible.
    EXPECT_TRUE(isColor(15, 15, qRgb(255, 255, 255)));
    // Corner marks in black at the top-left corner.
    EXPECT_TRUE(isColor(10, 10, qRgb(0, 0, 0)));
    EXPECT_TRUE(isColor(12, 10, qRgb(0, 0, 0)));
}

TEST_F(ViewPaint, BuildModeFillsToTheOuterEdge)
{
    TestView v;
    v.PlaceAt(10, 10, 20, 20);
    v.FillColor = 0x0000FF;  // red in the low byte
    paint(v, rmBuild);
    // Left 10 and Width 20 fill x 10 to 29.
    EXPECT_TRUE(isColor(10, 10, qRgb(255, 0, 0)));
    EXPECT_TRUE(isColor(29, 29, qRgb(255, 0, 0)));
    EXPECT_FALSE(isColor(30, 30, qRgb(255, 0, 0)));  // right and bottom edges excluded
}

TEST_F(ViewPaint, DoubleFrameDrawsTwoLinesBesideEachSide)
{
    TestView v;
    v.PlaceAt(10, 10, 30, 30);
    v.FrameTyp = fbLeft;
    v.FrameStyle = psDouble;
    v.FrameWidth = 2;
    paint(v, rmBuild);
    // A width-2 double frame on the left edge at x = 10 puts one line at 8 and one at 12 and
    // leaves the edge itself clear.
    EXPECT_TRUE(isColor(8, 20, qRgb(0, 0, 0)));
    EXPECT_TRUE(isColor(12, 20, qRgb(0, 0, 0)));
    EXPECT_FALSE(isColor(10, 20, qRgb(0, 0, 0)));
}

TEST(ViewScale, ScalesGeometryGapsAndDrawBox)
{
    TkmRunModeScope scope(rmBuild);
    TestView v;
    v.PlaceAt(10, 20, 100, 50);
    v.FrameTyp = fbLeft | fbTop | fbRight | fbBottom;
    v.FrameWidth = 2;
    v.ZoomX = v.ZoomY = 2;
    v.ShiftX = 5;
    v.ShiftY = 7;
    // In build mode each coordinate is multiplied by the zoom and then shifted: Left 10 * 2 + 5 =
    // 25 and Top 20 * 2 + 7 = 47. Sizes and FrameWidth are only multiplied.
    v.ScaleToCanvas();
    EXPECT_EQ(v.Left, 25);
    EXPECT_EQ(v.Top, 47);
    EXPECT_EQ(v.Width, 200);
    EXPECT_EQ(v.Height, 100);
    EXPECT_FLOAT_EQ(v.FrameWidth, 4);
    EXPECT_EQ(v.GapX, 2 + 4);   // hx + round(2 * 2)
    EXPECT_EQ(v.GapY, 2 + 1);   // round(2 * 1) + hy div 2
    EXPECT_EQ(v.DrawBox, (TkmRect{25 + 2, 47 + 2, 225 - 2 + 1, 147 - 2 + 1}));  // round(1.5) = 2
    // Every value that ScaleToCanvas changed must come back as it was placed.
    v.RestoreUnscaled();
    EXPECT_EQ(v.Left, 10);
    EXPECT_FLOAT_EQ(v.FrameWidth, 2);
    EXPECT_EQ(v.GapX, 2);
}

TEST(ViewScale, DesignModeIgnoresZoom)
{
    TkmRunModeScope scope(rmDesign);
    TestView v;
    v.PlaceAt(10, 20, 100, 50);
    v.ZoomX = 3;
    v.ShiftX = 9;
    // In design mode the zoom and shift leave the geometry as placed.
    v.ScaleToCanvas();
    EXPECT_EQ(v.Left, 10);
    EXPECT_EQ(v.Width, 100);
}

TEST(ViewClip, GrowsByTheFrameAndTheExtension)
{
    TestView v;
    v.PlaceAt(10, 10, 20, 20);
    v.FrameTyp = fbLeft | fbRight;
    v.FrameWidth = 3;
    // a = round(3 / 2) = 2 to the left, b = round(2 / 2) = 1 to the right;
    // the far edges are exclusive.
    EXPECT_EQ(v.ClipRegion(false).boundingRect(), QRect(8, 10, 32 - 8, 31 - 10));
    // Passing true adds 10 on every side, giving x from -2 to 41 and y from 0 to 40.
    EXPECT_EQ(v.ClipRegion(true).boundingRect(), QRect(-2, 0, 42 + 2, 41));
}

// Band alignment against the page limits and row neighbours.
class BandAlignTest : public ::testing::Test {
protected:
    TkmPage page;
    // Creates a view 10 high with the given alignment and moves it into the page. The returned
    // pointer is usable while page lives.
    TestView* add(int left, int top, int width, std::uint8_t align)
    {
        auto v = std::make_unique<TestView>();
        v->PlaceAt(left, top, width, 10);
        v->BandAlign = align;
        return static_cast<TestView*>(page.Add(std::move(v)));
    }
    void SetUp() override
    {
        // A 758-wide page with offset 18 and print width 722, so the printable area runs from 18
        // to 740.
        page.Metrics.PageWidth = 758;
        page.Metrics.OffsetX = 18;
        page.Metrics.PrintWidth = 722;
    }
};

TEST_F(BandAlignTest, AlignsToLimitsAndNeighbours)
{
    TkmRunModeScope scope(rmDesign);
    TestView* left = add(100, 50, 40, baLeft);
    TestView* rest = add(200, 50, 10, baRest);
    TestView* right = add(500, 50, 60, baRight);
    TestView* centre = add(0, 80, 100, baCenter);
    // Band alignment is applied even though no canvas is passed.
    left->AttachCanvas(nullptr);
    EXPECT_EQ(left->Left, 18);
    right->AttachCanvas(nullptr);
    // Right alignment puts the right edge at 740.
    EXPECT_EQ(right->Left, 740 - 60);
    rest->AttachCanvas(nullptr);
    // The rest view fills the gap between its left neighbour, which ends at 18 + 40 = 58, and its
    // right neighbour, which starts at 740 - 60 = 680.
    EXPECT_EQ(rest->Left, 58);
    EXPECT_EQ(rest->Width, 680 - 58);
    centre->AttachCanvas(nullptr);
    // Centred in the printable area: 18 + (722 - 100) / 2 = 329.
    EXPECT_EQ(centre->Left, 18 + (722 - 100) / 2);
    // The view attached last is the engine's current object.
    EXPECT_EQ(Engine().CurrentObject, centre);
}

TEST_F(BandAlignTest, WidthFillsThePrintableArea)
{
    TkmRunModeScope scope(rmDesign);
    TestView* v = add(100, 50, 40, baWidth);
    v->AttachCanvas(nullptr);
    EXPECT_EQ(v->Left, 18);
    EXPECT_EQ(v->Width, 722);
    // Without margins the whole page width, from 0 to 758, is used.
    page.UseMargins = false;
    v->AttachCanvas(nullptr);
    EXPECT_EQ(v->Left, 0);
    EXPECT_EQ(v->Width, 758);
}

}  // namespace
