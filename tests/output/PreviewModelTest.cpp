/*
 * Exercises TkmPreviewModel over a report's prepared pages. Connect takes the pages out of the
 * report and Disconnect gives them back. After ShowPages(true), each Relayout(box) fixes the
 * scale, the columns and every page's bounds, and scrolling, the current page, search hits, mouse
 * hits and painting all follow from that layout. The chosen scale and zoom mode live in
 * process-wide values that the next preview starts from, so the fixture resets them before every
 * test. A last test checks that the text recorder used by search keeps only drawn text.
 */
#include "output/OutputFixture.h"
#include "output/PreviewModel.h"
#include "output/TextRecorder.h"

#include <QImage>
#include <QPainter>

namespace {

class PreviewModel : public ::testing::Test {
protected:
    TkmReport report;
    // The builder adds pages to report.PreparedPages, where the model finds them on Connect.
    kmtest::PreparedReportBuilder pages{report};

    void SetUp() override
    {
        // Other tests change these shared values and every new model reads them, so each test
        // starts at scale 1 with the default mode.
        km::preview::RememberedScale() = 1.0;
        km::preview::RememberedZoomMode() = pzDefault;
    }
};

TEST_F(PreviewModel, HoldsTheReportsPagesWhileConnected)
{
    pages.AddNumberedPages(3);
    {
        TkmPreviewModel model(report);
        model.Connect();
        // While connected the pages live in the model and the report holds none.
        EXPECT_EQ(report.PreparedPages.Count(), 0);
        EXPECT_EQ(model.PageCount(), 3);
        model.Disconnect();
        EXPECT_EQ(report.PreparedPages.Count(), 3);
        EXPECT_FALSE(model.IsConnected());
        // The model is connected again when the scope ends, so destroying it takes the pages with
        // it instead of handing them back.
        model.Connect();
    }
    // The pages went with the preview that held them.
    EXPECT_EQ(report.PreparedPages.Count(), 0);
}

struct LayoutCase {
    const char* name;
    TkmPreviewZoom mode;
    double scale;
    QSize box;
    double expectedScale;
    int columns;
    QList<QRect> bounds;  // of the first pages
    int zoomPercent;
};

class PreviewLayouts : public PreviewModel, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PreviewLayouts, PlaceThePagesForTheBox)
{
    const LayoutCase& c = GetParam();
    pages.AddNumberedPages(4);
    TkmPreviewModel model(report);
    model.Connect();
    // These are set after Connect, and the model has them by the time Relayout computes the
    // layout.
    km::preview::RememberedScale() = c.scale;
    km::preview::RememberedZoomMode() = c.mode;
    model.ShowPages(true);
    model.Relayout(c.box);
    // Page width, for example: the 780 box less two margins of 10 leaves 760, so the scale is
    // 760/758 and the height 1071 × 760/758 ≈ 1074. The next page then starts at 10 + 1074 + 10 =
    // 1094.
    EXPECT_DOUBLE_EQ(model.Scale(), c.expectedScale);
    // Two pages share 780 less three gaps of 10, that is 750 for 1516 units, giving 375 × 530
    // pages with the second column at 395. At a fixed 0.25 a 190-wide page fits three times in 780
    // (10 + 3 × 200 = 610) but not four (810).
    EXPECT_EQ(model.Layout().Columns, c.columns);
    // The percent is the rounded scale: 750/1516 ≈ 0.495 gives 49, 580/1071 ≈ 0.542 gives 54, and
    // 1970/1516 ≈ 1.2995 gives 130.
    EXPECT_EQ(model.ZoomPercent(), c.zoomPercent);
    for (int i = 0; i < c.bounds.size(); ++i)
        EXPECT_EQ(model.Pages().Pages(i).Bounds, c.bounds[i]) << "page " << i + 1;
}

// A4 pages are 758 x 1071 report units.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewLayouts,
    ::testing::Values(
        LayoutCase{"page_width_centred", pzPageWidth, 1, QSize(780, 600), 760.0 / 758, 1,
                   {QRect(10, 10, 760, 1074), QRect(10, 1094, 760, 1074)}, 100},
        LayoutCase{"two_pages_side_by_side", pzTwoPages, 1, QSize(780, 600), 750.0 / 1516, 2,
                   {QRect(10, 10, 375, 530), QRect(395, 10, 375, 530), QRect(10, 550, 375, 530)}, 49},
        LayoutCase{"two_pages_whatever_the_width", pzTwoPages, 1, QSize(2000, 600), 1970.0 / 1516, 2,
                   {QRect(10, 10, 985, 1392), QRect(1005, 10, 985, 1392)}, 130},
        LayoutCase{"whole_page_one_a_row_centred", pzOnePage, 1, QSize(800, 600), 580.0 / 1071, 1,
                   {QRect(195, 10, 410, 580), QRect(195, 600, 410, 580)}, 54},
        LayoutCase{"fixed_quarter_three_a_row", pzDefault, 0.25, QSize(780, 600), 0.25, 3,
                   {QRect(10, 10, 190, 268), QRect(210, 10, 190, 268), QRect(410, 10, 190, 268),
                    QRect(10, 288, 190, 268)},
                   25},
        LayoutCase{"fixed_wider_than_the_box", pzDefault, 1, QSize(500, 400), 1, 1, {QRect(10, 10, 758, 1071)}, 100}),
    kmtest::NamedCase());

TEST_F(PreviewModel, ScrollRangesCoverThePages)
{
    pages.AddNumberedPages(2);
    TkmPreviewModel model(report);
    model.Connect();
    model.ShowPages(true);
    model.Relayout(QSize(500, 400));
    // Right edge 768, bottom 10 + 1071 + 10 + 1071.
    EXPECT_EQ(model.Layout().HorizontalMax, 768 - 500 + 10);
    // Likewise 2162 - 400 + 10 = 1772.
    EXPECT_EQ(model.Layout().VerticalMax, 2162 - 400 + 10);
}

TEST_F(PreviewModel, TheChosenZoomIsRememberedForTheNextPreview)
{
    pages.AddNumberedPages(2);
    {
        TkmPreviewModel model(report);
        model.Connect();
        model.ShowPages(true);
        model.Relayout(QSize(780, 600));
        // Choosing a mode stores it as the remembered mode at once.
        model.ChooseZoom(pzTwoPages);
        EXPECT_EQ(km::preview::RememberedZoomMode(), pzTwoPages);
        // A number chooses a percent: the mode goes back to default and 50 is kept as scale 0.5.
        model.ChooseZoom(50);
        EXPECT_EQ(km::preview::RememberedZoomMode(), pzDefault);
        EXPECT_DOUBLE_EQ(km::preview::RememberedScale(), 0.5);
        model.Disconnect();
    }
    TkmPreviewModel next(report);
    next.Connect();
    next.ShowPages(true);
    next.Relayout(QSize(780, 600));
    // The new preview starts from the remembered 0.5.
    EXPECT_DOUBLE_EQ(next.Scale(), 0.5);
}

TEST_F(PreviewModel, ScrollingMakesThePageAtTheTopCurrent)
{
    pages.AddNumberedPages(3);
    TkmPreviewModel model(report);
    model.Connect();
    model.ShowPages(true);
    model.Relayout(QSize(800, 600));
    QList<int> changes;
    // The callback is set after Relayout, so only the moves below are recorded.
    model.PageChanged = [&](int page) { changes << page; };
    // Page 2 starts at 1091.
    model.SetVerticalPosition(1100);
    EXPECT_EQ(model.CurrentPageNo(), 2);
    // The status text shows the current page over the page count.
    EXPECT_EQ(model.StatusText(), QStringLiteral("页 2/3"));
    model.GoToPage(3);
    // Page 3 starts at 1091 + 1071 + 10 = 2172, and the view stops 10 above it so the margin stays
    // visible.
    EXPECT_EQ(model.VerticalPosition(), 2172 - 10);
    // A page past the end lands on the last page.
    model.GoToPage(9);
    EXPECT_EQ(model.CurrentPageNo(), 3);
    // GoToPage reports a change even when it ends on the page already current, which is why 3
    // appears twice.
    EXPECT_EQ(changes, (QList<int>{2, 3, 3}));
}

// Five A4 pages where the search word sits on page 3, in its first and third objects (once in
// capitals), and on page 5.
class PreviewSearch : public PreviewModel {
protected:
    void SetUp() override
    {
        PreviewModel::SetUp();
        const TkmPage a4;
        pages.AddPage(a4, {QStringLiteral("Apples")});
        pages.AddPage(a4, {QStringLiteral("Pears")});
        pages.AddPage(a4, {QStringLiteral("a needle here"), QStringLiteral("Pins"), QStringLiteral("NEEDLE again")});
        pages.AddPage(a4, {QStringLiteral("Plums")});
        pages.AddPage(a4, {QStringLiteral("last needle")});
        model.Connect();
        model.ShowPages(true);
        model.Relayout(QSize(800, 600));
    }

    TkmPreviewModel model{report};
};

TEST_F(PreviewSearch, FindsTextOnALaterPageAndGoesOnFromThere)
{
    // The arguments are the text, whether letter case counts, and whether to begin at the first
    // page rather than the current one.
    model.StartSearch(QStringLiteral("needle"), false, true);
    ASSERT_TRUE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 3);
    const std::optional<QRect> first = model.FoundRect();
    ASSERT_TRUE(first);
    // On the page, where the first text object lies (40, 40 units at zoom 1).
    const QRect page = model.PageRect(2);
    EXPECT_TRUE(page.contains(*first));
    EXPECT_NEAR(first->top() - page.top(), 40, 6);
    // The next match on the same page, then the next page.
    ASSERT_TRUE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 3);
    // The second object on the page is passed over, and the hit lands 60 units below the first.
    EXPECT_NEAR(model.FoundRect()->top() - model.PageRect(2).top(), 100, 6) << "the third object";
    ASSERT_TRUE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 5);
    // After the last hit FindNext fails and leaves the current page where it was.
    EXPECT_FALSE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 5);
}

TEST_F(PreviewSearch, LetterCaseCountsWhenAsked)
{
    // With letter case counting, only the capitalised third object on page 3 matches.
    model.StartSearch(QStringLiteral("NEEDLE"), true, true);
    ASSERT_TRUE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 3);
    EXPECT_FALSE(model.FindNext());
}

TEST_F(PreviewSearch, FromTheCurrentPage)
{
    model.GoToPage(4);
    // Starting from page 4 skips the hits on page 3.
    model.StartSearch(QStringLiteral("needle"), false, false);
    ASSERT_TRUE(model.FindNext());
    EXPECT_EQ(model.CurrentPageNo(), 5);
}

TEST_F(PreviewSearch, AFoundTextIsScrolledIntoView)
{
    model.StartSearch(QStringLiteral("last"), false, true);
    ASSERT_TRUE(model.FindNext());
    const QRect found = *model.FoundRect();
    // The hit lies inside the 600-high view less its 10-unit margins, so the view must have
    // scrolled down to page 5.
    EXPECT_GE(found.top(), 10);
    EXPECT_LE(found.bottom(), 600 - 10);
}

TEST_F(PreviewModel, ObjectsUnderTheMouseGetTheirEvents)
{
    const TkmPage a4;
    pages.AddPage(a4, {QStringLiteral("first"), QStringLiteral("second")});
    TkmPreviewModel model(report);
    model.Connect();
    model.ShowPages(true);
    model.Relayout(QSize(800, 600));
    const QRect page = model.PageRect(0);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    const QPoint onSecond = page.topLeft() + QPoint(100, 75);  // the second object: y 70 to 90

    // No handler is set yet, so even a point on an object is not taken.
    EXPECT_FALSE(model.OfferPoint(onSecond, true, cursor)) << "no handler";
    QString clicked;
    // Memo holds the object's text lines, and joining them names the object that was hit.
    model.ObjectClick = [&](TkmView* view) { clicked = view->Memo.join(QString()); };
    model.MouseOverObject = [&](TkmView*, Qt::CursorShape& shape) { shape = Qt::PointingHandCursor; };
    EXPECT_TRUE(model.OfferPoint(onSecond, true, cursor));
    EXPECT_EQ(clicked, QStringLiteral("second"));
    // This point lies on the page but on no object.
    EXPECT_FALSE(model.OfferPoint(page.topLeft() + QPoint(100, 300), true, cursor)) << "no object there";
    // The point 2, 2 lies in the margin before the first page.
    EXPECT_FALSE(model.OfferPoint(QPoint(2, 2), true, cursor)) << "between pages";
    // Without a click the hover handler runs and sets the cursor through its reference, and the
    // point counts as taken.
    EXPECT_TRUE(model.OfferPoint(onSecond, false, cursor));
    EXPECT_EQ(cursor, Qt::PointingHandCursor);
}

TEST_F(PreviewModel, PaintingKeepsNoPageAsObjects)
{
    pages.AddNumberedPages(3);
    TkmPreviewModel model(report);
    model.Connect();
    model.ShowPages(true);
    model.Relayout(QSize(800, 600));
    QImage box(800, 600, QImage::Format_RGB32);
    QPainter painter(&box);
    model.Paint(painter, box.rect(), Qt::lightGray);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.Pages().Pages(i).Page, nullptr) << "page " << i + 1;
    EXPECT_TRUE(model.Pages().Pages(0).InView);
    // Page 3 starts at 2172, far below the 600-high box.
    EXPECT_FALSE(model.Pages().Pages(2).InView);
    // The first page is white with its text drawn in black somewhere.
    const QRect page = model.PageRect(0);
    EXPECT_EQ(box.pixelColor(page.center()), QColor(Qt::white));
    EXPECT_EQ(box.pixelColor(5, 5), QColor(Qt::gray));
}

TEST_F(PreviewModel, ADamagedPageShowsItsErrorInsteadOfFailing)
{
    pages.AddNumberedPages(1);
    // An object of a kind nobody knows.
    report.PreparedPages.Pages(0).Stream = QByteArray("\x19\x07garbage", 9);
    report.PreparedPages.Pages(0).Packed = false;
    TkmPreviewModel model(report);
    model.Connect();
    model.ShowPages(true);
    model.Relayout(QSize(800, 600));
    QImage box(800, 600, QImage::Format_RGB32);
    QPainter painter(&box);
    // Painting must draw the error in place of the page rather than throw.
    EXPECT_NO_THROW(model.Paint(painter, box.rect(), Qt::lightGray));
    Qt::CursorShape cursor = Qt::ArrowCursor;
    model.ObjectClick = [](TkmView*) {};
    // A damaged page offers no objects, so a click there is not taken even with a handler set.
    EXPECT_FALSE(model.OfferPoint(model.PageRect(0).center(), true, cursor));
    // Its text is there in red.
    bool red = false;
    const QRect page = model.PageRect(0);
    for (int y = page.top(); y < page.top() + 40 && !red; ++y)
        for (int x = page.left(); x < page.right() && !red; ++x)
            red = box.pixelColor(x, y).red() > 200 && box.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(red);
}

}  // namespace

namespace {

// A page with frames and lines among its texts: the search's recorder takes
// every kind of drawing and keeps only the text.
TEST(TextRecorder, TakesLinesAndShapesAndKeepsTheText)
{
    // The recorder is a 200 × 100 paint device, and a painter opened on it sends every drawing
    // call there.
    TkmTextRecorder recorder(QSize(200, 100));
    {
        QPainter p(&recorder);
        p.drawLine(10, 10, 190, 10);
        p.drawLine(QLineF(10.5, 20.5, 190.5, 20.5));
        p.drawRect(5, 5, 50, 30);
        p.drawEllipse(QRectF(60, 5, 30, 30));
        p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(9, 1), QPointF(5, 9)}));
        p.drawPoint(3, 3);
        p.drawText(QPointF(20, 60), QStringLiteral("total"));
    }
    // Of seven drawing calls, only the text call leaves a record.
    ASSERT_EQ(recorder.Records().size(), 1u);
    EXPECT_EQ(recorder.Records().front().Text, QStringLiteral("total"));
}

}  // namespace
