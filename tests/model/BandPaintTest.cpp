/*
 * Checks how a band paints itself onto a 500 by 400 image in design mode and what clip region it
 * reports, on a 400 by 360 page with a left margin of 30. The fixture adds one band to the page,
 * then deliberately gives it a wrong left, width and frame width, so the tests can show that
 * painting corrects them. Each test sets up the band, calls paint(), and samples pixels: exact
 * colours for frames and tabs, and a darkness threshold for text.
 */
#include "model/BandView.h"
#include "model/EngineState.h"
#include "model/Page.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QPainter>

namespace {

// Background colour chosen to differ from every band colour, so any pixel still equal to it was
// not painted.
constexpr QRgb kBackground = qRgb(1, 2, 3);
constexpr QRgb kBtnFace = 0xFFC0C0C0;
constexpr QRgb kBtnShadow = 0xFF808080;
constexpr QRgb kBtnHighlight = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class BandPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.Metrics.PageWidth = 400;
        page.Metrics.PageHeight = 360;
        page.LeftMarginValue = 30;
        auto owned = std::make_unique<TkmBandView>();
        // The page keeps ownership of the band; the raw pointer stays valid only while the
        // fixture's page lives.
        band = static_cast<TkmBandView*>(page.Add(std::move(owned)));
        band->SetBandKind(btMasterData);
        // Left 77 and width 10 are deliberately wrong. The first test shows that painting resets
        // them to span the page.
        band->PlaceAt(77, 50, 10, 60);
        band->FrameWidth = 3;
    }
    // Tab titles are a global setting that some tests switch off; restoring it here keeps later
    // tests from seeing the changed value.
    void TearDown() override { SetBandTitlesOnTabs(true); }

    void paint()
    {
        // Design mode is set only for the paint call. The band is drawn with its frame and title
        // tab.
        const TkmRunModeScope design(rmDesign);
        image.fill(kBackground);
        QPainter p(&image);
        band->Paint(p);
    }
    // Forces the alpha byte to full, so pixels compare equal to the opaque constants whatever
    // alpha the image returns.
    QRgb at(int x, int y) const { return image.pixel(x, y) | 0xFF000000; }
    // Counts pixels of one exact colour, with both rectangle edges included, since QRect bottom()
    // and right() are inclusive.
    int count(const QRect& area, QRgb color) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += at(x, y) == color;
        return n;
    }

    // Pixels of text, antialiased or not: far darker than any band colour.
    int countText(const QRect& area) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(image.pixel(x, y)) < 64;
        return n;
    }

    TkmPage page;
    TkmBandView* band = nullptr;
    QImage image{500, 400, QImage::Format_RGB32};
};

TEST_F(BandPaint, SpansThePageWidthWithAThinFrame)
{
    paint();
    EXPECT_EQ(band->Left, 0);
    EXPECT_EQ(band->Width, 400);
    EXPECT_EQ(band->Top, 50);
    // The requested frame width of 3 comes back as 1 after drawing.
    EXPECT_FLOAT_EQ(band->FrameWidth, 1);
    EXPECT_EQ(at(0, 80), kBtnFace);
    // Pixel 400 is still painted although Width is 400, so the outline reaches one pixel past
    // Width. Pixel 401 is background.
    EXPECT_EQ(at(400, 80), kBtnFace);
    EXPECT_EQ(at(200, 110), kBtnFace);
    EXPECT_EQ(at(401, 80), kBackground);
    // The hatched strip covers the inside.
    EXPECT_EQ(count(QRect(1, 51, 399, 59), kBackground), 0);
}

TEST_F(BandPaint, ShortTypeNameGetsAHundredPixelTab)
{
    band->SetBandKind(btChild);
    EXPECT_EQ(band->TitleWidth(), 100);
    paint();
    EXPECT_EQ(at(95, 40), kBtnFace);
    // The tab's right edge is two pixels deep: shadow at x 98, black at x 99. That makes a
    // 100-pixel tab run from x 0 to 99.
    EXPECT_EQ(at(98, 40), kBtnShadow);
    EXPECT_EQ(at(99, 40), kBlack);
    EXPECT_EQ(at(100, 40), kBackground);
    // Row 31 is above the tab.
    EXPECT_EQ(at(50, 31), kBackground);
    EXPECT_GT(countText(QRect(4, 33, 80, 16)), 0) << "type name not written on the tab";
}

TEST_F(BandPaint, SingleColumnDrawsNoColumnRectangles)
{
    band->Columns = 1;
    paint();
    EXPECT_EQ(count(QRect(1, 51, 398, 58), kBlack), 0);
}

TEST_F(BandPaint, ColumnsAreDottedRectanglesFromTheLeftMargin)
{
    band->Columns = 2;
    band->ColumnWidth = 100;
    band->ColumnGap = 20;
    paint();
    // Columns start at the page's left margin. With width 100 and gap 20, column one runs from x
    // 30 to 129 and column two starts at 30 + 100 + 20 = 150.
    EXPECT_GT(count(QRect(30, 51, 1, 58), kBlack), 10);
    EXPECT_GT(count(QRect(129, 51, 1, 58), kBlack), 10);
    EXPECT_GT(count(QRect(150, 51, 1, 58), kBlack), 10);
    // A third column would start at 150 + 100 + 20 = 270.
    EXPECT_EQ(count(QRect(270, 51, 1, 58), kBlack), 0) << "no third column";
    // The column line covers 58 pixels, so fewer than 58 black pixels means it is broken into
    // dots.
    EXPECT_LT(count(QRect(30, 51, 1, 58), kBlack), 58) << "dotted, not solid";
}

TEST_F(BandPaint, CrossBandSpansThePageHeightWithItsTabOnTheLeft)
{
    band->SetBandKind(btCrossData);
    // Top 5 and height 10 are replaced by the whole page height. Left and width are kept.
    band->PlaceAt(200, 5, 80, 10);
    paint();
    EXPECT_EQ(band->Top, 0);
    EXPECT_EQ(band->Height, 360);
    EXPECT_EQ(band->Left, 200);
    EXPECT_EQ(band->Width, 80);
    const int tw = band->TitleWidth();
    // The tab lies left of the band, running down from y 0. Its bottom edge is shadow at tw - 2
    // and black at tw - 1.
    EXPECT_EQ(at(190, tw - 5), kBtnFace);
    EXPECT_EQ(at(190, tw - 2), kBtnShadow);
    EXPECT_EQ(at(190, tw - 1), kBlack);
    // x 182 is the tab's outer, highlighted edge, so the tab is 18 pixels wide, from 182 to 199.
    EXPECT_EQ(at(182, tw / 2), kBtnHighlight);
    EXPECT_EQ(at(190, tw), kBackground);
    EXPECT_GT(countText(QRect(183, 1, 16, tw - 4)), 0) << "type name not written upward";
}

TEST_F(BandPaint, WithoutTabsTheNameIsWrittenInsideTheBand)
{
    SetBandTitlesOnTabs(false);
    paint();
    // With tabs off, nothing button-coloured is drawn above the band. The name then appears inside
    // the band's top rows.
    EXPECT_EQ(count(QRect(0, 30, 120, 20), kBtnFace), 0);
    EXPECT_GT(countText(QRect(4, 52, 80, 16)), 0);
}

TEST_F(BandPaint, ClipRegionTakesInTheTitleTab)
{
    band->PlaceAt(0, 50, 400, 60);
    const QRegion region = band->ClipRegion(false);
    // The tab adds the rectangle x 0 to 99, y 32 to 49 above the band.
    EXPECT_TRUE(region.contains(QPoint(99, 32)));
    EXPECT_FALSE(region.contains(QPoint(100, 32)));
    EXPECT_FALSE(region.contains(QPoint(0, 31)));
    // As when painting, the band's area reaches one pixel past Width and Height (400, 110).
    EXPECT_TRUE(region.contains(QPoint(400, 110)));
    EXPECT_FALSE(region.contains(QPoint(401, 110)));
    const QRegion extended = band->ClipRegion(true);
    // The extended region reaches at least 10 pixels past the band on every side and still
    // includes the tab.
    EXPECT_TRUE(extended.contains(QPoint(410, 120)));
    EXPECT_TRUE(extended.contains(QPoint(-10, 40)));
    EXPECT_TRUE(extended.contains(QPoint(99, 32)));
}

TEST_F(BandPaint, CrossBandClipRegionHasItsTabOnTheLeft)
{
    band->SetBandKind(btCrossHeader);
    band->PlaceAt(200, 0, 80, 360);
    const QRegion region = band->ClipRegion(false);
    // For a cross band the tab sits at x 182 to 199, and its last row is y 99.
    EXPECT_TRUE(region.contains(QPoint(182, 99)));
    EXPECT_FALSE(region.contains(QPoint(181, 50)));
    EXPECT_FALSE(region.contains(QPoint(190, 100)));
}

TEST_F(BandPaint, WithoutTabsClipRegionIsTheBandAlone)
{
    SetBandTitlesOnTabs(false);
    band->PlaceAt(0, 50, 400, 60);
    // Drawing leaves FrameWidth at 1, and the region grows by that much: 400 + 1 wide and 60 + 1
    // high.
    band->FrameWidth = 1;  // as drawing leaves it
    EXPECT_EQ(band->ClipRegion(false).boundingRect(), QRect(0, 50, 401, 61));
}

}  // namespace
