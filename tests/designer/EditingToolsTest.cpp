// The editing tools below the windows: undo and redo buffers, the object
// clipboard with pasting, and the alignment palette's arithmetic.

#include "designer/Alignment.h"
#include "designer/Clipboard.h"
#include "designer/DesignerTestSupport.h"
#include "designer/PageList.h"
#include "designer/UndoHistory.h"
#include "model/BandView.h"
#include "model/MemoView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using kmtest::addObject;

namespace {

// Lists the page's object names in ObjectList order, so one comparison checks both which objects
// are on the page and their stacking order.
QStringList names(const TkmPage& page)
{
    QStringList list;
    for (const TkmView* v : page.ObjectList())
        list << v->Name;
    return list;
}

// Returns the undo history's serialized record of a view, so comparing two results compares the
// view's recorded state in a single check.
QByteArray bytes(TkmView& view) { return TkmUndoHistory::RecordBytes(view); }

// Fixture with two report pages and three 50x20 memos stacked at tops 10, 40 and 70 on the first
// page; the second page exists so an entry can be tried against page index 1.
class Undo : public ::testing::Test {
protected:
    void SetUp() override
    {
        km::design::AddReportPage(pages_);
        km::design::AddReportPage(pages_);
        a_ = addObject(page(), okMemo, 10, 10, 50, 20);
        b_ = addObject(page(), okMemo, 10, 40, 50, 20);
        c_ = addObject(page(), okMemo, 10, 70, 50, 20);
    }
    TkmPage& page() const { return *pages_[0]; }
    // Clears every selection flag before setting the listed ones, because Record works from
    // whatever is selected on the page.
    void select(std::initializer_list<TkmView*> views)
    {
        for (TkmView* v : page().ObjectList())
            v->IsSelected = false;
        for (TkmView* v : views)
            v->IsSelected = true;
    }

    TkmPages pages_;
    TkmView* a_ = nullptr;
    TkmView* b_ = nullptr;
    TkmView* c_ = nullptr;
    TkmUndoHistory history_;
};

// Record is called before each edit, so entry i captures Left = i - 1 (entry 1 captures the
// starting 10). Keeping only the last 100 drops entry 1, so undoing everything stops at Left 1,
// the value captured by entry 2.
TEST_F(Undo, TheBufferKeepsTheLatestHundredChanges)
{
    select({a_});
    for (int i = 1; i <= 101; ++i) {
        ASSERT_TRUE(history_.Record(ckModify, page(), 0));
        a_->Left = i;
    }
    EXPECT_EQ(history_.UndoBuffer().Count(), 100);
    int undone = 0;
    // Undo returns false once nothing is left for this page, which ends the loop; each undone
    // entry moves to the redo buffer.
    while (history_.Undo(page(), 0))
        ++undone;
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(page().Object(0)->Left, 1) << "the first change was pushed out and stays";
    EXPECT_EQ(history_.RedoBuffer().Count(), 100);
}

// Both a_ and c_ are selected, so one entry must cover both; checks after undo and redo look
// objects up by index on the page.
TEST_F(Undo, ModifyUndoRedoRestoresEachStateExactly)
{
    select({a_, c_});
    const QByteArray before = bytes(*a_);
    history_.Record(ckModify, page(), 0);
    a_->Left = 200;
    a_->Memo = QStringList{QStringLiteral("changed")};
    // c_'s change is only a font name, so restoring it on redo shows the entry stored c_ as well
    // as a_.
    static_cast<TkmMemoView*>(c_)->Font.name = QStringLiteral("Tahoma");
    const QByteArray after = bytes(*a_);
    const QByteArray afterC = bytes(*c_);

    ASSERT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(bytes(*page().Object(0)), before);
    EXPECT_FALSE(page().Object(0)->IsSelected) << "undo clears the selection";
    ASSERT_TRUE(history_.Redo(page(), 0));
    EXPECT_EQ(bytes(*page().Object(0)), after);
    EXPECT_EQ(bytes(*page().Object(2)), afterC);
    // Modify entries must leave the stacking order untouched.
    EXPECT_EQ(names(page()), (QStringList{a_->Name, b_->Name, c_->Name}));
}

// Delete is recorded before the objects are removed, while the entry can still read them.
TEST_F(Undo, DeleteUndoReinsertsAtTheOldPlacesAndRedoDeletesAgain)
{
    const QStringList order = names(page());
    select({a_, c_});
    history_.Record(ckDelete, page(), 0);
    // Index 2 is removed before index 0; removing 0 first would shift c_ down to index 1.
    page().Delete(2);
    page().Delete(0);
    ASSERT_EQ(names(page()), QStringList{order[1]});
    ASSERT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(names(page()), order);
    ASSERT_TRUE(history_.Redo(page(), 0));
    EXPECT_EQ(names(page()), QStringList{order[1]});
    // A second undo after redo shows the same entry can be replayed repeatedly.
    ASSERT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(names(page()), order);
}

// Unlike modify and delete, the insert entry is recorded after d is on the page, since it has to
// name the new object.
TEST_F(Undo, InsertAndZOrderEntriesGoBothWays)
{
    const QStringList order = names(page());
    TkmView* d = addObject(page(), okMemo, 0, 0, 10, 10);
    select({d});
    history_.Record(ckInsert, page(), 0);
    ASSERT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(names(page()), order);
    ASSERT_TRUE(history_.Redo(page(), 0));
    EXPECT_EQ(page().Count(), 4);

    const QStringList withD = names(page());
    // Recorded before Move brings d from the last place (3) to the front (0), so undo can restore
    // withD.
    history_.Record(ckZOrder, page(), 0);
    page().Move(3, 0);
    ASSERT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(names(page()), withD);
}

// The entry belongs to page 0; undo on page 1 refuses it and leaves it in the buffer until page 0
// asks.
TEST_F(Undo, AnEntryOfAnotherPageWaitsForItsPage)
{
    select({a_});
    history_.Record(ckModify, page(), 0);
    a_->Left = 99;
    EXPECT_FALSE(history_.Undo(*pages_[1], 1));
    EXPECT_EQ(history_.UndoBuffer().Count(), 1);
    EXPECT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(page().Object(0)->Left, 10);
}

TEST_F(Undo, NothingSelectedOrOnlyUnrecordedObjectsRecordNothing)
{
    select({});
    EXPECT_FALSE(history_.Record(ckModify, page(), 0));
    // With this flag set on a_, selecting only a_ records nothing, as with an empty selection.
    a_->Flags |= 0x4000;
    select({a_});
    EXPECT_FALSE(history_.Record(ckModify, page(), 0));
    EXPECT_EQ(history_.UndoBuffer().Count(), 0);
}

TEST_F(Undo, ANewEntryClearsTheRedoBuffer)
{
    select({a_});
    history_.Record(ckModify, page(), 0);
    history_.Undo(page(), 0);
    ASSERT_EQ(history_.RedoBuffer().Count(), 1);
    // Reselected through the page because undo clears the selection.
    page().Object(0)->IsSelected = true;
    history_.Record(ckModify, page(), 0);
    EXPECT_EQ(history_.RedoBuffer().Count(), 0);
}

// The second and third entries are recorded after the last edit, so they match the page as it
// stands; DropUnchanged removes them and keeps the first, which holds Left 10.
TEST_F(Undo, EntriesOfChangesThatWereRefusedAreDropped)
{
    select({a_});
    history_.Record(ckModify, page(), 0);
    a_->Left = 77;
    history_.Record(ckModify, page(), 0);  // refused: nothing moves
    history_.Record(ckZOrder, page(), 0);  // refused: nothing moves
    history_.DropUnchanged(page(), 0);
    ASSERT_EQ(history_.UndoBuffer().Count(), 1);
    EXPECT_TRUE(history_.Undo(page(), 0));
    EXPECT_EQ(page().Object(0)->Left, 10);
}

// Reuses the Undo fixture for its two pages and three memos.
class Paste : public Undo {};

// Grid size 8; each PasteObjects call gets a different visible point, and the second point stands
// for a scrolled view.
TEST_F(Paste, TwicePastesTwoGroupsWithUniqueNamesAtTheVisibleTopLeft)
{
    const std::vector<QByteArray> streams = {TkmObjectClipboard::StreamOf(*b_), TkmObjectClipboard::StreamOf(*c_)};
    const std::vector<TkmView*> first = PasteObjects(page(), streams, 8, QPoint(10, 10));
    const std::vector<TkmView*> second = PasteObjects(page(), streams, 8, QPoint(-45, -100));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    QStringList all = names(page());
    all.removeDuplicates();
    // Three originals plus four pasted objects give seven distinct names.
    EXPECT_EQ(all.size(), 7);
    EXPECT_EQ(QPoint(first[0]->Left, first[0]->Top), QPoint(0, 0));
    // The group keeps its inner offsets: c_ was 30 below b_ (70 against 40), and it is still 30
    // below after pasting.
    EXPECT_EQ(QPoint(first[1]->Left, first[1]->Top), QPoint(0, 30));
    EXPECT_EQ(QPoint(second[0]->Left, second[0]->Top), QPoint(40, 96)) << "scrolled: the first grid line in view";
    // Each paste selects only its own objects and deselects earlier ones.
    EXPECT_TRUE(second[0]->IsSelected && second[1]->IsSelected);
    EXPECT_FALSE(first[0]->IsSelected);
}

// With a band selected, the band's top (300) replaces the visible point as the pasted objects'
// top.
TEST_F(Paste, OntoASelectedBandEveryObjectTakesTheBandsTop)
{
    auto* band = static_cast<TkmBandView*>(addObject(page(), okBand, 0, 300, 700, 40));
    band->SetBandKind(btMasterData);
    select({band, a_});
    const std::vector<QByteArray> streams = {TkmObjectClipboard::StreamOf(*a_), TkmObjectClipboard::StreamOf(*c_)};
    const std::vector<TkmView*> pasted = PasteObjects(page(), streams, 4, QPoint(10, 10));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->Top, 300);
    EXPECT_EQ(pasted[1]->Top, 300);
    EXPECT_FALSE(band->IsSelected);
    EXPECT_EQ(page().Object(0), band) << "bands stay in front";
}

TEST_F(Paste, SecondNonRepeatableBandsAndOnePerPageObjectsAreLeftOut)
{
    // The report title band is added first, so a second one cannot be pasted; the master data band
    // can be.
    auto* title = static_cast<TkmBandView*>(addObject(page(), okBand, 0, 0, 700, 40));
    title->SetBandKind(btReportTitle);
    auto* data = static_cast<TkmBandView*>(addObject(page(), okBand, 0, 100, 700, 40));
    data->SetBandKind(btMasterData);
    // This flag marks a_ as an object allowed once per page, so its copy is skipped.
    a_->Flags |= 0x2000;
    const std::vector<QByteArray> streams = {TkmObjectClipboard::StreamOf(*title), TkmObjectClipboard::StreamOf(*data),
                                             TkmObjectClipboard::StreamOf(*a_), QByteArray("\x0a" "\x03" "Bad")};
    const std::vector<TkmView*> pasted = PasteObjects(page(), streams, 4, QPoint(10, 10));
    ASSERT_EQ(pasted.size(), 1u) << "only the repeatable band; the memo is one per page, the bad stream unreadable";
    EXPECT_EQ(static_cast<TkmBandView*>(pasted[0])->BandKind(), btMasterData);
}

TEST_F(Paste, ObjectsCopiedByAnotherProgramComeThroughTheSystemClipboard)
{
    // QClipboard::setMimeData takes ownership of mime, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(TkmObjectClipboard::kMimeType),
                  TkmObjectClipboard::Pack({TkmObjectClipboard::StreamOf(*c_)}));
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_FALSE(TkmObjectClipboard::Instance().Empty());
    // Pasted onto the second page with a default point; the stream arrives through the system
    // clipboard under kMimeType.
    const std::vector<TkmView*> pasted = PasteObjects(*pages_[1], TkmObjectClipboard::Instance().Streams(), 4, {});
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_NE(pasted[0]->Name, c_->Name) << "the name is taken on this report";
    EXPECT_EQ(pasted[0]->Height, 20);
    // Cleared so later tests do not find this object on the system clipboard.
    QGuiApplication::clipboard()->clear();
}

TEST(ObjectClipboard, PacksStreamsForTheSystemClipboard)
{
    // The round trip must keep an empty stream and a stream with an embedded NUL byte.
    const std::vector<QByteArray> streams = {QByteArray("one"), QByteArray(), QByteArray("three\0x", 7)};
    EXPECT_EQ(TkmObjectClipboard::Unpack(TkmObjectClipboard::Pack(streams)), streams);
    // Input that is too short or malformed unpacks to an empty list rather than partial streams.
    EXPECT_TRUE(TkmObjectClipboard::Unpack(QByteArray("\xff\xff")).empty());
}

// Alignment of three objects: each command with its expected boxes.
struct AlignCase {
    const char* Name;
    km::design::AlignCommand Command;
    int Reference;  // index of LastClicked, -1 for none
    // Rectangles as (left, top, width, height), in the same order as the views.
    std::vector<QRect> Expected;
};

class AlignThree : public ::testing::TestWithParam<AlignCase> {};

// Memos A (0,5,20x10), B (10,50,40x30) and C (100,20,30x20) on a 300x400 surface.
TEST_P(AlignThree, PlacesEveryObject)
{
    TkmPages pages;
    km::design::AddReportPage(pages);
    TkmPage& page = *pages[0];
    std::vector<TkmView*> views = {addObject(page, okMemo, 0, 5, 20, 10), addObject(page, okMemo, 10, 50, 40, 30),
                                   addObject(page, okMemo, 100, 20, 30, 20)};
    const AlignCase& c = GetParam();
    km::design::AlignArea area;
    area.SurfaceWidth = 300;
    area.SurfaceHeight = 400;
    // With no reference the last view, C, is used: left edges go to 100. With B as reference,
    // horizontal centres go to 10 + 40/2 = 30, so A's left is 30 - 10 = 20 and C's is 30 - 15 =
    // 15.
    ASSERT_TRUE(km::design::Align(c.Command, views, page.ObjectList(), c.Reference >= 0 ? views[c.Reference] : nullptr, area));
    for (size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(QRect(views[i]->Left, views[i]->Top, views[i]->Width, views[i]->Height), c.Expected[i]) << i;
}

using namespace km::design;
INSTANTIATE_TEST_SUITE_P(
    Commands, AlignThree,
    ::testing::Values(
        AlignCase{"LeftEdgesToTheLastSelected", alLeftEdges, -1, {{100, 5, 20, 10}, {100, 50, 40, 30}, {100, 20, 30, 20}}},
        AlignCase{"LeftEdgesToTheLastClicked", alLeftEdges, 1, {{10, 5, 20, 10}, {10, 50, 40, 30}, {10, 20, 30, 20}}},
        AlignCase{"HorizontalCentres", alHorizontalCentres, 1, {{20, 5, 20, 10}, {10, 50, 40, 30}, {15, 20, 30, 20}}},
        AlignCase{"CentreHorizontallyInTheWindow", alCentreHorizontally, -1,
                  {{85, 5, 20, 10}, {95, 50, 40, 30}, {185, 20, 30, 20}}},
        AlignCase{"SpaceHorizontally", alSpaceHorizontally, -1, {{0, 5, 20, 10}, {50, 50, 40, 30}, {100, 20, 30, 20}}},
        AlignCase{"RightEdges", alRightEdges, 0, {{0, 5, 20, 10}, {-20, 50, 40, 30}, {-10, 20, 30, 20}}},
        AlignCase{"TopEdges", alTopEdges, 1, {{0, 50, 20, 10}, {10, 50, 40, 30}, {100, 50, 30, 20}}},
        AlignCase{"VerticalCentres", alVerticalCentres, 2, {{0, 25, 20, 10}, {10, 15, 40, 30}, {100, 20, 30, 20}}},
        AlignCase{"CentreVerticallyInTheWindow", alCentreVertically, -1,
                  {{0, 162, 20, 10}, {10, 207, 40, 30}, {100, 177, 30, 20}}},
        AlignCase{"SpaceVertically", alSpaceVertically, -1, {{0, 5, 20, 10}, {10, 50, 40, 30}, {100, 27, 30, 20}}},
        AlignCase{"BottomEdges", alBottomEdges, 1, {{0, 70, 20, 10}, {10, 50, 40, 30}, {100, 60, 30, 20}}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.Name); });

TEST(Alignment, LockedObjectsStayAndCommandsNeedEnoughObjects)
{
    TkmPages pages;
    km::design::AddReportPage(pages);
    TkmPage& page = *pages[0];
    std::vector<TkmView*> views = {addObject(page, okMemo, 0, 0, 10, 10), addObject(page, okMemo, 10, 0, 10, 10),
                                   addObject(page, okMemo, 100, 0, 10, 10)};
    // A move-restricted view keeps its place while the others still align to the last view's left
    // of 100.
    views[0]->Restrictions = rsDontMove;
    ASSERT_TRUE(Align(alLeftEdges, views, page.ObjectList(), nullptr, {}));
    EXPECT_EQ(views[0]->Left, 0);
    EXPECT_EQ(views[1]->Left, 100);
    // Spacing needs three objects, edge alignment two, and centring in the window works with one.
    EXPECT_FALSE(CanAlign(alSpaceHorizontally, {views[0], views[1]}));
    EXPECT_FALSE(CanAlign(alTopEdges, {views[0]}));
    EXPECT_TRUE(CanAlign(alCentreHorizontally, {views[0]}));
}

TEST(Alignment, LeftEdgesWithABandLaysItsObjectsOutInARowFromTheMargin)
{
    TkmPages pages;
    km::design::AddReportPage(pages);
    TkmPage& page = *pages[0];
    TkmView* band = addObject(page, okBand, 0, 100, 700, 40);
    TkmView* x = addObject(page, okMemo, 300, 110, 50, 20);
    TkmView* y = addObject(page, okMemo, 100, 105, 40, 20);
    TkmView* outside = addObject(page, okMemo, 10, 300, 40, 20);
    // Here 36 acts as the row's start and 600 as its end.
    const AlignArea area{300, 400, 36, 600};
    ASSERT_TRUE(Align(alLeftEdges, {band}, page.ObjectList(), nullptr, area));
    // Only objects whose tops lie inside the band (100..140) move. They are laid out by their left
    // edge, y before x, each at the band's top: y at 36, then x at 36 + 40 = 76.
    EXPECT_EQ(QPoint(y->Left, y->Top), QPoint(36, 100));
    EXPECT_EQ(QPoint(x->Left, x->Top), QPoint(76, 100));
    EXPECT_EQ(outside->Left, 10);
    ASSERT_TRUE(Align(alRightEdges, {band}, page.ObjectList(), nullptr, area));
    // Right edges pack the row against 600: x ends there at 550, and y sits before it at 550 - 40
    // = 510.
    EXPECT_EQ(x->Left, 550);
    EXPECT_EQ(y->Left, 510);
}

}  // namespace
