// The designer's arithmetic without windows: grid steps, resizing with its
// latch, group scaling, neighbours of the arrow keys, band order, page list
// and sub-report targets, units, formatting, insertion and settings.

#include "designer/BandOrder.h"
#include "designer/DesignerOptions.h"
#include "designer/Formatting.h"
#include "designer/ObjectInsertion.h"
#include "designer/PageList.h"
#include "designer/Selection.h"
#include "designer/SurfaceGeometry.h"
#include "designer/Units.h"
#include "designer/DesignerTestSupport.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace km::design;
using kmtest::addObject;

namespace {

// One row of the GridStep table: a test name, the pointer's travel since the last applied step,
// the grid size, whether grid alignment is on, and the expected step, or nullopt when nothing
// should move.
struct StepCase {
    const char* name;
    QPoint delta;
    int grid;
    bool align;
    std::optional<QPoint> step;
};

class GridStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(GridStepTest, AppliesWholeGridStepsOnly)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(GridStep(c.delta, c.grid, c.align), c.step);
}

// With grid 8 each axis keeps only whole multiples of 8, cut toward zero: 13 gives 8, -13 gives
// -8, 17 gives 16, -9 gives -8, and 3 or 5 give 0. With alignment off the travel passes unchanged,
// and zero travel on both axes gives no step at all.
INSTANTIATE_TEST_SUITE_P(
    Designer, GridStepTest,
    ::testing::Values(StepCase{"below_a_step", {5, 0}, 8, true, std::nullopt},
                      StepCase{"one_step_and_a_rest", {13, 0}, 8, true, QPoint(8, 0)},
                      StepCase{"negative_cut_toward_zero", {-13, 3}, 8, true, QPoint(-8, 0)},
                      StepCase{"both_axes", {17, -9}, 8, true, QPoint(16, -8)},
                      StepCase{"free_without_align", {5, 1}, 8, false, QPoint(5, 1)},
                      StepCase{"nothing_without_motion", {0, 0}, 8, false, std::nullopt}),
    kmtest::NamedCase());

TEST(DesignerGeometry, SnapsPointsDownAndLineStartsToCorners)
{
    // Points round down to the grid: 101 / 4 = 25.25 gives 100 and 53 / 4 = 13.25 gives 52; with
    // 18, 5 steps give 90 and 2 steps give 36. With alignment off the point comes back unchanged.
    EXPECT_EQ(SnapToGrid({101, 53}, 4, true), QPoint(100, 52));
    EXPECT_EQ(SnapToGrid({101, 53}, 18, true), QPoint(90, 36));
    EXPECT_EQ(SnapToGrid({101, 53}, 8, false), QPoint(101, 53));
    TkmPage page;
    // The memo's corners lie at x 40 and 136 and y 40 and 60, so (134, 62) is within 8 of (136,
    // 60). For (203, 299) the nearest grid point is 25 × 8 = 200 and 37 × 8 = 296.
    addObject(page, okMemo, 40, 40, 96, 20);
    // Closer than a grid step to the corner (136, 60): the corner.
    EXPECT_EQ(SnapLineStart(page, {134, 62}, 8, true), QPoint(136, 60));
    // Far from every corner: the nearest grid point.
    EXPECT_EQ(SnapLineStart(page, {203, 299}, 8, true), QPoint(200, 296));
    // Halves go to the even neighbour: 300 / 8 = 37.5 gives 38 steps.
    EXPECT_EQ(SnapLineStart(page, {203, 300}, 8, true), QPoint(200, 304));
}

TEST(DesignerGeometry, HitsThinObjectsThreePixelsAround)
{
    TkmPage page;
    // The line covers only y 50, so y 53 is three pixels away and still hits, while y 55 finds
    // nothing; inside the memo an ordinary hit applies.
    TkmView* line = addObject(page, okLine, 10, 50, 200, 1);
    TkmView* memo = addObject(page, okMemo, 10, 100, 100, 20);
    EXPECT_EQ(HitTest(page, {50, 53}), line);
    EXPECT_EQ(HitTest(page, {50, 55}), nullptr);
    EXPECT_EQ(HitTest(page, {50, 110}), memo);
}

TEST(DesignerGeometry, DraggedEdgeStaysLatchedAcrossTheOppositeOne)
{
    TkmPage page;
    // The memo spans x 100 to 140. Moving its left edge 60 to the right puts that edge at 160,
    // past the right edge, so the object becomes 140 to 160: Left 140, Width 20.
    TkmView* v = addObject(page, okMemo, 100, 100, 40, 20);
    // The left-middle handle dragged 60 pixels right: the object turns over.
    int edge = ResizeStep(*v, SizeCursor::WE, {100, 110}, {60, 0}, 0);
    EXPECT_EQ(v->Left, 140);
    EXPECT_EQ(v->Width, 20);
    // The returned value goes back in as the last argument of the next call; passing 0 starts a
    // fresh drag, as the corner drag below does.
    EXPECT_EQ(edge, 6);
    // The same edge (now the right one) keeps following the pointer.
    edge = ResizeStep(*v, SizeCursor::WE, {160, 110}, {8, 0}, edge);
    EXPECT_EQ(v->Left, 140);
    // Another 8 pixels to the right widen the object from 20 to 28 while Left stays 140, so the
    // latched edge is still the one that moves.
    EXPECT_EQ(v->Width, 28);
    EXPECT_EQ(edge, 6);
    // The bottom-right corner from anywhere but the top-left one.
    edge = ResizeStep(*v, SizeCursor::NWSE, {168, 120}, {4, 6}, 0);
    EXPECT_EQ(edge, 2);
    // Width 28 + 4 = 32 and height 20 + 6 = 26.
    EXPECT_EQ(v->Width, 32);
    EXPECT_EQ(v->Height, 26);
    // With rsDontSize the same corner drag leaves the width at 32.
    v->Restrictions = rsDontSize;
    ResizeStep(*v, SizeCursor::NWSE, {172, 126}, {4, 6}, edge);
    EXPECT_EQ(v->Width, 32);
}

TEST(DesignerGeometry, ScalesAGroupFromItsSavedFrame)
{
    TkmPage page;
    TkmSelection sel;
    sel.SetPage(&page);
    // a spans x 50 to 100 and b spans 100 to 200; both are 20 high, and b ends at y 50.
    TkmView* a = addObject(page, okMemo, 50, 0, 50, 20);
    TkmView* b = addObject(page, okMemo, 100, 30, 100, 20);
    TkmView* locked = addObject(page, okMemo, 0, 60, 10, 10);
    locked->Restrictions = rsDontSize;
    sel.Select(a);
    sel.Select(b);
    sel.Select(locked);
    sel.ComputeGroupFrame();
    // ComputeGroupFrame fills CornerObject and FrameRect; the frame's bottom at 50 lies above the
    // locked object, which starts at y 60.
    EXPECT_EQ(sel.CornerObject, 1);
    EXPECT_EQ(sel.FrameRect, (TkmRect{0, 0, 200, 50}));
    // Moving the frame's right side from 200 to 400 doubles each unlocked object's Left and Width,
    // measured from x 0: a becomes 100 and 100, b becomes 200 and 200. Tops and heights stay, and
    // the rsDontSize object keeps its box.
    ScaleGroup(sel, TkmRect{0, 0, 400, 50});
    EXPECT_EQ(QRect(a->Left, a->Top, a->Width, a->Height), QRect(100, 0, 100, 20));
    EXPECT_EQ(QRect(b->Left, b->Top, b->Width, b->Height), QRect(200, 30, 200, 20));
    EXPECT_EQ(QRect(locked->Left, locked->Top, locked->Width, locked->Height), QRect(0, 60, 10, 10));
}

TEST(DesignerGeometry, GroupWithoutWidthScalesWithoutDividingByZero)
{
    TkmPage page;
    TkmSelection sel;
    sel.SetPage(&page);
    // Both lines sit at x 30 with zero width, so the group frame has no horizontal extent to
    // divide by.
    TkmView* a = addObject(page, okLine, 30, 0, 0, 40);
    TkmView* b = addObject(page, okLine, 30, 50, 0, 50);
    sel.Select(a);
    sel.Select(b);
    sel.ComputeGroupFrame();
    // Only the vertical extent scales here: going from 100 to 200 doubles each top and height, so
    // a gets 0 and 80 and b gets 100 and 100, while Left stays 30 and Width stays 0.
    ScaleGroup(sel, TkmRect{30, 0, 60, 200});
    EXPECT_EQ(QRect(a->Left, a->Top, a->Width, a->Height), QRect(30, 0, 0, 80));
    EXPECT_EQ(QRect(b->Left, b->Top, b->Width, b->Height), QRect(30, 100, 0, 100));
}

TEST(DesignerGeometry, SharedEdgeMovesBetweenTwoObjects)
{
    TkmPage page;
    TkmSelection sel;
    sel.SetPage(&page);
    // The two memos meet at x 100; the point at x 101 lies on that shared edge.
    TkmView* left = addObject(page, okMemo, 0, 0, 100, 20);
    TkmView* right = addObject(page, okMemo, 100, 0, 60, 20);
    sel.Select(left);
    sel.Select(right);
    const auto boundary = BoundaryAt(sel, {101, 10});
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->LeftObject, left);
    EXPECT_EQ(boundary->RightObject, right);
    // Moving the edge 20 to the right adds 20 to left's width and takes 20 from right's, whose
    // Left follows to 120.
    EXPECT_TRUE(ApplyBoundaryMove(*boundary, 20));
    EXPECT_EQ(left->Width, 120);
    EXPECT_EQ(right->Left, 120);
    EXPECT_EQ(right->Width, 40);
    // A width that would vanish refuses the move.
    EXPECT_FALSE(ApplyBoundaryMove(*BoundaryAt(sel, {121, 10}), 40));
    EXPECT_EQ(right->Width, 40);
}

TEST(DesignerGeometry, ArrowKeysFindTheNearestObjectInTheirDirection)
{
    TkmPage page;
    // from spans x 100 to 150 and y 100 to 120.
    TkmView* from = addObject(page, okMemo, 100, 100, 50, 20);
    TkmView* farRight = addObject(page, okMemo, 300, 100, 50, 20);
    TkmView* nearRight = addObject(page, okMemo, 180, 110, 50, 20);
    TkmView* startsLeft = addObject(page, okMemo, 90, 150, 200, 20);
    TkmView* above = addObject(page, okMemo, 100, 40, 50, 20);
    addObject(page, okBand, 0, 0, 700, 30);
    from->IsSelected = true;
    // nearRight at x 180 is chosen over farRight at 300. startsLeft begins at x 90, left of from,
    // yet it is the object found below. The memo above is found upward rather than the band at the
    // top, and nothing lies to the left.
    EXPECT_EQ(FindNeighbour(page, *from, Qt::Key_Right), nearRight);
    EXPECT_EQ(FindNeighbour(page, *from, Qt::Key_Up), above);
    EXPECT_EQ(FindNeighbour(page, *from, Qt::Key_Down), startsLeft);
    EXPECT_EQ(FindNeighbour(page, *from, Qt::Key_Left), nullptr);
    // Alt: touch the found object on the arrow's side.
    MoveToTouch(*from, *nearRight, Qt::Key_Right);
    // nearRight begins at x 180, so from's right edge moves there: 180 − 50 = 130.
    EXPECT_EQ(from->Left, 130);
    (void)farRight;
}

TEST(DesignerGeometry, NudgingMovesOrSizesByOnePixelAndHonoursLocks)
{
    TkmPage page;
    TkmView* free = addObject(page, okMemo, 10, 10, 50, 20);
    TkmView* noSize = addObject(page, okMemo, 10, 40, 50, 20);
    noSize->Restrictions = rsDontSize;
    TkmView* fixed = addObject(page, okMemo, 10, 70, 50, 20);
    fixed->Restrictions = rsDontSize | rsDontMove;
    // Right widens free by one pixel; noSize cannot grow, so it moves one pixel instead; fixed
    // neither grows nor moves.
    NudgeSize({free, noSize, fixed}, Qt::Key_Right);
    EXPECT_EQ(free->Width, 51);
    EXPECT_EQ(noSize->Left, 11);
    EXPECT_EQ(noSize->Width, 50);
    EXPECT_EQ(fixed->Left, 10);
    // Up lowers free's Top by one, while rsDontMove keeps fixed at 70.
    NudgeMove({free, fixed}, Qt::Key_Up);
    EXPECT_EQ(free->Top, 9);
    EXPECT_EQ(fixed->Top, 70);
}

TEST(DesignerSelection, RubberBandPrefersObjectsToBands)
{
    TkmPage page;
    TkmSelection sel;
    sel.SetPage(&page);
    TkmView* band = addObject(page, okBand, 0, 100, 700, 40);
    TkmView* memo = addObject(page, okMemo, 20, 110, 100, 20);
    // The first rectangle touches both the band (y 100 to 140) and the memo (x 20 to 120), and
    // only the memo is selected. The second lies right of the memo and touches only the band,
    // which is then the one selected object.
    sel.SelectTouching(TkmRect{0, 90, 30, 115});
    EXPECT_TRUE(memo->IsSelected);
    EXPECT_FALSE(band->IsSelected);
    sel.DeselectAll();
    sel.SelectTouching(TkmRect{300, 90, 310, 105});
    EXPECT_TRUE(band->IsSelected);
    EXPECT_EQ(sel.Count(), 1);
}

TEST(DesignerPages, BandsComeFirstWithOverlayFirstAndCrossBandsLast)
{
    TkmPage page;
    // Adds a 10 by 10 band of the given kind and returns it typed as a band view.
    const auto band = [&page](int type) {
        auto* v = static_cast<TkmBandView*>(addObject(page, okBand, 0, 0, 10, 10));
        v->SetBandKind(type);
        return v;
    };
    TkmView* memo = addObject(page, okMemo, 0, 0, 10, 10);
    TkmView* cross = band(btCrossData);
    TkmView* master = band(btMasterData);
    TkmView* line = addObject(page, okLine, 0, 0, 10, 0);
    TkmView* overlay = band(btOverlay);
    TkmView* header = band(btCrossHeader);
    TkmView* title = band(btReportTitle);
    // The objects were added as memo, cross data, master data, line, overlay, cross header and
    // report title. The expected order is the overlay, then master data and report title, then
    // cross header and cross data, then the memo and the line in the order they were added.
    SortBandsToFront(page);
    const std::vector<TkmView*> expected = {overlay, master, title, header, cross, memo, line};
    EXPECT_EQ(page.ObjectList(), expected);
}

TEST(DesignerPages, DeletingAndMovingPagesKeepSubReportTargets)
{
    TkmPages pages;
    for (int i = 0; i < 4; ++i)
        AddReportPage(pages);
    // Adds a sub-report on the first page aimed at the given page index and returns its generated
    // name, which is used to find it again after pages change.
    const auto sub = [&pages](int target) {
        auto* v = static_cast<TkmSubReportView*>(addObject(*pages[0], okSubReport, 0, 0, 50, 50));
        v->TargetPageIndex = target;
        return v->Name;
    };
    const QString to1 = sub(1);
    const QString to2 = sub(2);
    const QString to3 = sub(3);
    // Each page but the first is captioned with the name of the sub-report that targets it.
    EXPECT_EQ(PageTabCaptions(pages), (QStringList{QStringLiteral("页1"), to1, to2, to3}));
    // Deleting index 2 removes the sub-report aimed at it; the one aimed at 3 drops to 2, while
    // the one aimed at 1 keeps its target.
    DeletePage(pages, 2);
    EXPECT_EQ(pages.Count(), 3);
    EXPECT_EQ(pages[0]->FindObject(to2), nullptr);
    EXPECT_EQ(static_cast<TkmSubReportView*>(pages[0]->FindObject(to3))->TargetPageIndex, 2);
    EXPECT_EQ(static_cast<TkmSubReportView*>(pages[0]->FindObject(to1))->TargetPageIndex, 1);
    // Page 3 (index 2) moved to the front: every target follows its page.
    MovePage(pages, 2, 0);
    // After the move the former first page is at index 1, so the sub-reports are looked up there;
    // to1's page shifts from index 1 to 2.
    EXPECT_EQ(static_cast<TkmSubReportView*>(pages[1]->FindObject(to3))->TargetPageIndex, 0);
    EXPECT_EQ(static_cast<TkmSubReportView*>(pages[1]->FindObject(to1))->TargetPageIndex, 2);
    // The page at index 2 is the one to1 targets, still named "Page2".
    EXPECT_EQ(pages[2]->Name, QStringLiteral("Page2"));
}

TEST(DesignerUnits, StatusTextsInPixelsMillimetresAndInches)
{
    // Pixels print as two integers joined by ";" with no space; millimetres and inches get two
    // decimals joined by "; ". 36 pixels come out as 10.00 mm and 10 / 25.4 = 0.39 in, and 72 as
    // 20.00 mm and 0.79 in.
    EXPECT_EQ(FormatPair(36, 72, unPixels), QStringLiteral("36;72"));
    EXPECT_EQ(FormatPair(36, 72, unMillimetres), QStringLiteral("10.00; 20.00"));
    EXPECT_EQ(FormatPair(36, 72, unInches), QStringLiteral("0.39; 0.79"));
    // Three NextUnits steps lead back to pixels, so the cycle has three units.
    EXPECT_EQ(NextUnits(NextUnits(NextUnits(unPixels))), unPixels);
    EXPECT_EQ(UnitsName(unMillimetres), QStringLiteral("MM"));
    TkmPage page;
    TkmView* memo = addObject(page, okMemo, 10, 20, 96, 20);
    memo->Memo = QStringList{QStringLiteral("客户: [Customer]"), QStringLiteral("second")};
    // The status text is the object's name, ": " and only the first line of its memo.
    EXPECT_EQ(ObjectStatus(memo), memo->Name + QStringLiteral(": 客户: [Customer]"));
    auto* band = static_cast<TkmBandView*>(addObject(page, okBand, 0, 0, 10, 10));
    band->SetBandKind(btMasterData);
    // For a band, the text after the name is the band kind's caption.
    EXPECT_EQ(ObjectStatus(band), band->Name + QStringLiteral(": 主项数据"));
}

TEST(DesignerFormatting, TagsChangeUnlockedObjectsAndTheDefaults)
{
    TkmPage page;
    auto* memo = static_cast<TkmMemoView*>(addObject(page, okMemo, 0, 0, 96, 20));
    auto* locked = static_cast<TkmMemoView*>(addObject(page, okMemo, 0, 30, 96, 20));
    locked->Restrictions = rsDontModify;
    TkmView* line = addObject(page, okLine, 0, 60, 100, 0);
    TkmView* band = addObject(page, okBand, 0, 90, 700, 30);
    TkmNewObjectDefaults defaults;
    const std::vector<TkmView*> all = {memo, locked, line, band};
    // Button(true) sets the bold bit on the unlocked memo only, rsDontModify keeps the locked memo
    // as it was, and the defaults for new objects take the style too.
    ApplyFormat(tagBold, FormatValue::Button(true), all, defaults);
    EXPECT_EQ(memo->Font.style & km::fsBold, km::fsBold);
    EXPECT_EQ(locked->Font.style & km::fsBold, 0);
    EXPECT_EQ(defaults.FontStyle, km::fsBold);
    ApplyFormat(tagAlignCenter, FormatValue(), all, defaults);
    EXPECT_EQ(memo->Alignment & taHorizontalMask, taCenter);
    // As the next check shows, OfBits(16) gives bottom alignment within the vertical mask.
    ApplyFormat(tagVertical, FormatValue::OfBits(16), all, defaults);
    EXPECT_EQ(memo->Alignment & taVerticalMask, taVBottom);
    // All four frame lines go on the memo while the band's frame bits stay 0, and FrameLines in
    // the defaults becomes 15, all four bits.
    ApplyFormat(tagAllFrames, FormatValue(), all, defaults);
    EXPECT_EQ(memo->FrameTyp & 0xF, 0xF);
    EXPECT_EQ(band->FrameTyp & 0xF, 0);
    EXPECT_EQ(defaults.FrameLines, 15);
    // The comma in "1,5" is read as a decimal separator, giving 1.5. Applied to a line alone, it
    // changes the line-width default and leaves the frame-width default at 1.0.
    ApplyFormat(tagFrameWidth, FormatValue::OfText(QStringLiteral("1,5")), {line}, defaults);
    EXPECT_FLOAT_EQ(line->FrameWidth, 1.5f);
    EXPECT_DOUBLE_EQ(defaults.LineWidth, 1.5);
    EXPECT_DOUBLE_EQ(defaults.FrameWidth, 1.0);
    ApplyFormat(tagFontSize, FormatValue::OfText(QStringLiteral("14")), all, defaults);
    EXPECT_EQ(memo->Font.size, 14);
    // A size that is no number changes nothing.
    EXPECT_THROW(ApplyFormat(tagFontSize, FormatValue::OfText(QStringLiteral("1x")), all, defaults),
                 km::ConversionError);
    // After the throw, both the memo and the default keep 14 from the last valid size.
    EXPECT_EQ(memo->Font.size, 14);
    EXPECT_EQ(defaults.FontSize, 14);
    // FrameWidthText prints the comma form that tagFrameWidth reads back.
    EXPECT_EQ(FrameWidthText(1.5), QStringLiteral("1,5"));
}

TEST(DesignerFormatting, TheFontDialogChangesOnlyWhatTheUserChanged)
{
    TkmPage page;
    auto* small = static_cast<TkmMemoView*>(addObject(page, okMemo, 0, 0, 96, 20));
    auto* large = static_cast<TkmMemoView*>(addObject(page, okMemo, 0, 30, 96, 20));
    auto* locked = static_cast<TkmMemoView*>(addObject(page, okMemo, 0, 60, 96, 20));
    TkmView* picture = addObject(page, okPicture, 0, 90, 40, 40);
    // small and large differ in size and name, which the user leaves alone in the dialog.
    small->Font.size = 8;
    large->Font.size = 20;
    large->Font.name = QStringLiteral("Courier New");
    locked->Restrictions = rsDontModify;
    TkmNewObjectDefaults defaults;
    // The dialog started from the large object's font; the user made it
    // bold, red and of another character set, and left name and size.
    const km::Font start = large->Font;
    km::Font chosen = start;
    chosen.style = km::fsBold;
    chosen.color = 0x0000FF;
    chosen.charset = 134;
    // Only the fields that differ between start and chosen are written: style, colour and charset.
    // small keeps its size 8 and its own font name, large keeps 20, the rsDontModify memo keeps
    // style 0, and the defaults take the new charset.
    ApplyChosenFont(start, chosen, {small, large, locked, picture}, defaults);
    EXPECT_EQ(small->Font.size, 8);
    EXPECT_EQ(small->Font.name, QStringLiteral("Arial"));
    EXPECT_EQ(small->Font.style, km::fsBold);
    EXPECT_EQ(small->Font.color, 0x0000FFu);
    EXPECT_EQ(large->Font.size, 20);
    EXPECT_EQ(large->Font.style, km::fsBold);
    EXPECT_EQ(large->Font.charset, 134);
    EXPECT_EQ(locked->Font.style, 0);
    EXPECT_EQ(defaults.FontCharset, 134);
}

TEST(DesignerFormatting, CommandsFollowTheSelectionKind)
{
    TkmPage page;
    TkmSelection sel;
    sel.SetPage(&page);
    TkmView* band = addObject(page, okBand, 0, 0, 700, 30);
    TkmView* memo = addObject(page, okMemo, 0, 40, 96, 20);
    // With nothing selected and the flag true, the kind is skClipboard.
    EXPECT_EQ(SelectionKind(sel, true), skClipboard);
    sel.SelectOnly(band);
    EXPECT_EQ(SelectionKind(sel, false), skBand);
    // A band alone allows arranging but no frame or text commands.
    const CommandEnabling forBand = EnablingFor(skBand, true);
    EXPECT_FALSE(forBand.Frame);
    EXPECT_FALSE(forBand.Text);
    EXPECT_TRUE(forBand.Arrange);
    sel.Select(memo);
    // A band and a memo together count as skMany, which keeps the text commands but not
    // EditObject.
    EXPECT_EQ(SelectionKind(sel, false), skMany);
    EXPECT_TRUE(EnablingFor(skMany, true).Text);
    EXPECT_FALSE(EnablingFor(skMany, true).EditObject);
    EXPECT_FALSE(EnablingFor(skText, false).Frame);
}

TEST(DesignerInsertion, NewObjectsTakeTheDefaultsAndSize)
{
    // Width 96 is a whole number of steps for grids 4 and 8, and grid 18 gives 6 × 18 = 108. For a
    // second argument of 10 the height is 20 at grid 4 but 18 at grid 18.
    EXPECT_EQ(DefaultObjectSize(4, 10), QSize(96, 20));
    EXPECT_EQ(DefaultObjectSize(18, 10), QSize(108, 18));
    EXPECT_EQ(DefaultObjectSize(18, 12), QSize(108, 20));
    EXPECT_EQ(DefaultObjectSize(8, 16), QSize(96, 24));
    TkmPages pages;
    AddReportPage(pages);
    TkmNewObjectDefaults defaults;
    defaults.FontName = QStringLiteral("Tahoma");
    defaults.FrameLines = 15;
    Insertion in;
    // Equal corners stand for a click rather than a drawn rectangle, so the memo gets the default
    // 96 × 20 at the click point.
    in.Rect = TkmRect{40, 60, 40, 60};
    in.SurfaceWidth = 700;
    auto* memo = static_cast<TkmMemoView*>(InsertObject(pages, *pages[0], in, defaults));
    EXPECT_EQ(QRect(memo->Left, memo->Top, memo->Width, memo->Height), QRect(40, 60, 96, 20));
    EXPECT_EQ(memo->Font.name, QStringLiteral("Tahoma"));
    EXPECT_EQ(memo->FrameTyp & 0xF, 15);
    // The first memo on the page is named Memo1.
    EXPECT_EQ(memo->Name, QStringLiteral("Memo1"));
    in.Tool = toolSubReport;
    // The sub-report tool adds a page for the new object to target, here index 1, so the report
    // ends with two pages.
    auto* sub = static_cast<TkmSubReportView*>(InsertObject(pages, *pages[0], in, defaults));
    EXPECT_EQ(sub->TargetPageIndex, 1);
    EXPECT_EQ(pages.Count(), 2);
    EXPECT_EQ(sub->Width, 36);
    in.Tool = toolBand;
    in.BandType = btCrossData;
    in.Rect = TkmRect{0, 100, 700, 120};
    // The cross-data band gets width 40 although the rectangle is 700 wide, and it is named after
    // its kind.
    auto* cross = static_cast<TkmBandView*>(InsertObject(pages, *pages[0], in, defaults));
    EXPECT_EQ(cross->Width, 40);
    EXPECT_EQ(cross->Name, QStringLiteral("CrossData1"));
    // A line from a rectangle drawn right to left runs along its longer side.
    TkmView* line = InsertLine(*pages[0], TkmRect{200, 50, 120, 54}, defaults);
    // The rectangle runs from 200 to 120 in x and from 50 to 54 in y. The x side, 80, is the
    // longer one, so the line starts at 120, is 80 wide and 0 high at the top y.
    EXPECT_EQ(QRect(line->Left, line->Top, line->Width, line->Height), QRect(120, 50, 80, 0));
    EXPECT_FLOAT_EQ(line->FrameWidth, 2.0f);
}

TEST(DesignerInsertion, OnePerPageObjectsAreRefusedTheSecondTime)
{
    // The factory makes a shape view with flag bit 0x2000 set; the test expects this registration
    // to allow only one such object per page.
    RegisterObject(QStringLiteral("TkmOnePerPageTestView"), [] {
        auto view = std::make_unique<TkmShapeView>();
        view->Flags |= 0x2000;
        return view;
    }, nullptr, QStringLiteral("one per page"));
    // Finds the registration's position among the add-ins; the tool number for an add-in is
    // toolAddIn plus that position.
    const int index = [] {
        const auto& addIns = AddInObjects();
        for (int i = 0; i < addIns.size(); ++i) {
            if (addIns.at(i).ClassName == QLatin1String("TkmOnePerPageTestView"))
                return i;
        }
        return -1;
    }();
    ASSERT_GE(index, 0);
    TkmPages pages;
    AddReportPage(pages);
    Insertion in;
    in.Tool = toolAddIn + index;
    in.Rect = TkmRect{0, 0, 50, 50};
    TkmNewObjectDefaults defaults;
    InsertObject(pages, *pages[0], in, defaults);
    // The second insertion must throw TkmInsertRefused with a message naming the view's class, and
    // the page must keep its one object.
    try {
        InsertObject(pages, *pages[0], in, defaults);
        FAIL() << "second one-per-page object inserted";
    } catch (const TkmInsertRefused& refused) {
        EXPECT_EQ(refused.message(),
                  QStringLiteral("You can't place two or more TkmShapeView objects on one page."));
    }
    EXPECT_EQ(pages[0]->Count(), 1);
    // Removes the registration so later tests see the add-in list without it.
    UnregisterObject(QStringLiteral("TkmOnePerPageTestView"));
}

TEST(DesignerSettings, OptionsSurviveTheSettingsStoreAndBadValuesFallBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("designer.ini"));
    {
        // This settings object lives in its own scope, so it is destroyed, and the file written,
        // before the file is opened again below.
        QSettings settings(file, QSettings::IniFormat);
        TkmDesignerOptions options;
        options.GridSize = 18;
        options.Units = 2;
        options.ShowContentWhileMoving = false;
        options.PagePosition = 3;
        options.Write(settings);
    }
    QSettings settings(file, QSettings::IniFormat);
    // Options the test did not set are written with their defaults, such as Selection 0 and
    // TextFontSize "10".
    EXPECT_EQ(settings.value(QStringLiteral("Form/TkmDesignerForm/Selection")).toInt(), 0);
    EXPECT_EQ(settings.value(QStringLiteral("Form/TkmDesignerForm/TextFontSize")).toString(), QStringLiteral("10"));
    TkmDesignerOptions read;
    read.Read(settings);
    EXPECT_EQ(read.GridSize, 18);
    EXPECT_EQ(read.Units, 2);
    EXPECT_FALSE(read.ShowContentWhileMoving);
    EXPECT_EQ(read.PagePosition, 3);
    // A grid size of 0 and a GridShow value that is not a boolean are not accepted on reading; the
    // defaults 4 and true take their place.
    settings.setValue(QStringLiteral("Form/TkmDesignerForm/GridSize"), 0);
    settings.setValue(QStringLiteral("Form/TkmDesignerForm/GridShow"), QStringLiteral("maybe"));
    TkmDesignerOptions fallback;
    fallback.Read(settings);
    EXPECT_EQ(fallback.GridSize, 4);
    EXPECT_TRUE(fallback.GridShow);
}

}  // namespace
