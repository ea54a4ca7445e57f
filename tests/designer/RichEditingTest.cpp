// What the rich-text editor does to its document and how its ruler turns
// marker positions into indents, without windows.

#include "designer/editors/RichEditing.h"
#include "designer/editors/RulerGeometry.h"
#include "platform/RichDocument.h"
#include "platform/RichFormat.h"
#include "platform/RtfCodePages.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace km::design;
using Marker = TkmRulerGeometry::Marker;

namespace {

// "plain {bold} {italic, Liberation Serif 14}" over two paragraphs, the
// second centred.
const QByteArray kSample = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Liberation Serif;}}\f0\fs20 plain {\b bold} )"
                           R"({\i\f1\fs28 italic}\par\qc\li300\ri150\fi-150 second\par})";

// A case's name as a test's name: letters and digits, "_" for the rest.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // Copies the case's name so every character that is not a letter or digit can be replaced in
    // place, e.g. "caret in plain text" becomes "caret_in_plain_text".
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// One caret position or selection in kSample, with the attributes the editor should report for it.
struct SelectionCase {
    const char* name;
    // Document positions: "plain " is 0-5, "bold" 6-9, the space 10, "italic" 11-16, the paragraph
    // break 17 and "second" 18-23.
    int from;
    int to;  // from == to: no selection, the caret at `from`
    bool bold;
    bool italic;
    // An empty family and a size of 0 stand for a value the selected characters do not share.
    const char* family;
    double size;
    Qt::Alignment alignment;
    // Given as {first line, left, right}, each in ruler units of 15 twips; \li300\ri150\fi-150
    // gives {-10, 20, 10}.
    TkmIndents indents;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class RichSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(RichSelection, ShowsWhatEverySelectedCharacterShares)
{
    const SelectionCase& c = GetParam();
    km::RichDocument text;
    // Sizes in RTF are half points, so \fs20 reads as 10 points and \fs28 as 14.
    text.loadRtf(kSample);
    QTextCursor cursor(&text.document());
    cursor.setPosition(c.from);
    // With from == to, the anchor and the position are the same, so the cursor has no selection
    // and the caret's format is read.
    cursor.setPosition(c.to, QTextCursor::KeepAnchor);
    // With no selection, a caret at 2 or 8 reports the format of the character before it.
    const TkmRichAttributes a = AttributesOf(cursor);
    EXPECT_EQ(a.Bold, c.bold);
    EXPECT_EQ(a.Italic, c.italic);
    EXPECT_EQ(a.Family, QString::fromUtf8(c.family));
    EXPECT_DOUBLE_EQ(a.Size, c.size);
    EXPECT_EQ(a.Alignment, c.alignment);
    EXPECT_EQ(a.Indents, c.indents);
}

// "plain bold italic" (0-16), "second" from 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichSelection,
    ::testing::Values(SelectionCase{"caret in plain text", 2, 2, false, false, "Arial", 10, Qt::AlignLeft, {}},
                      SelectionCase{"caret in bold text", 8, 8, true, false, "Arial", 10, Qt::AlignLeft, {}},
                      SelectionCase{"bold word selected", 6, 10, true, false, "Arial", 10, Qt::AlignLeft, {}},
                      SelectionCase{"italic word selected", 11, 17, false, true, "Liberation Serif", 14, Qt::AlignLeft, {}},
                      SelectionCase{"mixed selection", 0, 17, false, false, "", 0, Qt::AlignLeft, {}},
                      SelectionCase{"second paragraph", 20, 20, false, false, "Arial", 10, Qt::AlignHCenter,
                                    {-10, 20, 10}}),
    caseName<SelectionCase>);

// Symbol with \fcharset2 maps "abg" to Greek letters. A new family must drop that face and its
// character set, or saving would still write Symbol.
TEST(RichEditing, AFamilyForgetsTheSymbolFaceAndCharacterSetOfTheOldOne)
{
    km::RichDocument text;
    text.loadRtf(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0 a{\f1\b abg}c})");
    ASSERT_EQ(text.text(), QStringLiteral("aαβγc"));
    QTextCursor cursor(&text.document());
    cursor.setPosition(0);
    // Selects all five characters: "a", the three bold Greek letters and "c".
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    ApplyFamily(cursor, QStringLiteral("DejaVu Serif"));
    // A cursor at position n reads the format of character n-1, so 1 to 5 probes every character
    // and 2 to 4 probes the bold ones.
    for (int at = 1; at <= 5; ++at) {
        QTextCursor probe(&text.document());
        probe.setPosition(at);
        const QTextCharFormat f = probe.charFormat();
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")}) << at;
        EXPECT_FALSE(f.hasProperty(km::rich::kWrittenFaceProperty)) << at;
        EXPECT_FALSE(f.hasProperty(km::rtf::kCharsetProperty)) << at;
        // Only the family changes; the bold run on the Greek letters keeps its weight.
        EXPECT_EQ(f.fontWeight() >= QFont::DemiBold, at >= 2 && at <= 4) << "other attributes stay, at " << at;
    }
    EXPECT_TRUE(text.saveRtf().contains("DejaVu Serif"));
    EXPECT_FALSE(text.saveRtf().contains("Symbol"));
}

TEST(RichEditing, BulletsMakeRoomForThemselvesAndGoAgainKeepingTheIndents)
{
    km::RichDocument text;
    // \li600 gives the second paragraph a left indent of 40 units, which is wider than the bullet
    // needs.
    text.loadRtf(R"({\rtf1 one\par\li600 two\par\pard three})");
    QTextCursor cursor(&text.document());
    cursor.setPosition(1);
    // Positions 1 to 5 reach into "one" and "two" but stop before "three", so only those two
    // paragraphs are in the selection.
    cursor.setPosition(5, QTextCursor::KeepAnchor);  // "one" and "two"
    ApplyBullets(cursor, true);
    const QTextBlock one = text.document().begin();
    const QTextBlock two = one.next();
    const QTextBlock three = two.next();
    EXPECT_TRUE(km::rich::isBullet(one));
    EXPECT_TRUE(km::rich::isBullet(two));
    EXPECT_FALSE(km::rich::isBullet(three));
    EXPECT_EQ(one.textList(), two.textList()) << "neighbouring bullets share their list";
    // A paragraph without a left indent gets kBulletHang as its indent so the bullet has room to
    // hang.
    EXPECT_DOUBLE_EQ(one.blockFormat().leftMargin(), km::rich::kBulletHang);
    EXPECT_DOUBLE_EQ(two.blockFormat().leftMargin(), 40) << "an indent wide enough stays";

    ApplyBullets(cursor, false);
    EXPECT_FALSE(km::rich::isBullet(text.document().begin()));
    EXPECT_FALSE(km::rich::isBullet(text.document().begin().next()));
    // Removing the bullet leaves the indent it was given in place.
    EXPECT_DOUBLE_EQ(text.document().begin().blockFormat().leftMargin(), km::rich::kBulletHang);
}

TEST(RichEditing, IndentsGoToEverySelectedParagraph)
{
    km::RichDocument text;
    text.loadRtf(R"({\rtf1 one\par two\par three})");
    QTextCursor cursor(&text.document());
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);  // "two" and "three"
    // The cursor spans "two" and "three", so the first paragraph must keep its empty indents.
    ApplyIndents(cursor, TkmIndents{-12, 30, 6});
    QList<TkmIndents> found;
    for (QTextBlock b = text.document().begin(); b.isValid(); b = b.next())
        found << IndentsOf(b.blockFormat());
    EXPECT_EQ(found, (QList<TkmIndents>{{}, {-12, 30, 6}, {-12, 30, 6}}));
    // Each unit is 15 twips: left 30 gives \li450, right 6 gives \ri90 and first line -12 gives
    // \fi-180.
    EXPECT_TRUE(text.saveRtf().contains(R"(\li450\ri90\fi-180)"));
}

TEST(RichEditing, FontSizesAreWholeOrHalfPointsWithinRtfsRange)
{
    // A size is accepted from 1 to 1638 and may end in .5; surrounding spaces are allowed. Zero,
    // negative, too-large and non-numeric text all give 0.
    const std::pair<const char*, double> cases[] = {
        {"12", 12}, {" 10.5 ", 10.5}, {"1", 1}, {"1638", 1638}, {"0", 0}, {"1639", 0}, {"-3", 0}, {"abc", 0}, {"", 0},
    };
    for (const auto& [typed, size] : cases)
        EXPECT_DOUBLE_EQ(ParseFontSize(QString::fromLatin1(typed)), size) << typed;
    EXPECT_EQ(FontSizeChoices().front(), 5);
}

struct DragCase {
    const char* name;
    Marker marker;
    // The box spans x from 10 to 410. Results are {first line, left, right}, where the first line
    // is an offset from the left indent and the right indent is measured back from 410.
    double x;  // where the marker is let go, on a ruler whose box starts at 10 and is 400 wide
    TkmIndents before;
    TkmIndents after;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class RulerDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(RulerDrag, GivesTheIndents)
{
    const DragCase& c = GetParam();
    // A box that starts at x = 10 and is 400 wide.
    const TkmRulerGeometry geometry(10, 400);
    EXPECT_EQ(geometry.Dragged(c.marker, c.x, c.before), c.after);
}

// Worked cases: with {0,40,0}, First dropped at 20 gives 20 - 10 - 40 = -30. Dragging Left holds
// the first line at its spot on the page: at 50 it gives left 40 and first -40. No line may end up
// narrower than 24: with right 100 the right edge is at 310, so Left stops at 286, which gives
// left 276.
INSTANTIATE_TEST_SUITE_P(
    Cases, RulerDrag,
    ::testing::Values(DragCase{"first line alone", Marker::First, 40, {0, 0, 0}, {30, 0, 0}},
                      DragCase{"first line hanging", Marker::First, 20, {0, 40, 0}, {-30, 40, 0}},
                      DragCase{"left keeps the first line where it is", Marker::Left, 50, {0, 0, 0}, {-40, 40, 0}},
                      DragCase{"left under a first line further right", Marker::Left, 20, {20, 40, 0}, {50, 10, 0}},
                      DragCase{"nothing passes the left edge", Marker::Left, -30, {0, 40, 0}, {40, 0, 0}},
                      DragCase{"first line not left of the box", Marker::First, 0, {0, 40, 0}, {-40, 40, 0}},
                      DragCase{"right", Marker::Right, 380, {0, 0, 0}, {0, 0, 30}},
                      DragCase{"right not beyond the box", Marker::Right, 450, {0, 0, 30}, {0, 0, 0}},
                      DragCase{"left keeps a line's width from the right", Marker::Left, 400, {0, 0, 100},
                               {-276, 276, 100}},
                      DragCase{"right keeps a line's width from the first line", Marker::Right, 20, {100, 50, 0},
                               {100, 50, 226}},
                      DragCase{"positions are whole pixels", Marker::First, 40.6, {0, 0, 0}, {31, 0, 0}}),
    caseName<DragCase>);

TEST(RulerGeometry, FindsTheMarkerUnderThePointer)
{
    const TkmRulerGeometry geometry(10, 400);
    // Positions are computed as 10 + 40 + 20 = 70, 10 + 40 = 50 and 410 - 30 = 380.
    const TkmIndents indents{20, 40, 30};  // first line at 70, left at 50, right at 380
    // In a ruler 26 high, the first-line marker is hit near the top and the left and right markers
    // near the bottom. 74 is within reach of the marker at 70, but 76 is not.
    const std::tuple<QPointF, Marker> cases[] = {
        {{70, 3}, Marker::First},  {{74, 3}, Marker::First}, {{76, 3}, Marker::None},
        {{50, 20}, Marker::Left},  {{70, 20}, Marker::None}, {{50, 3}, Marker::None},
        {{382, 22}, Marker::Right}, {{380, 3}, Marker::None},
    };
    for (const auto& [point, marker] : cases)
        EXPECT_EQ(geometry.MarkerAt(point, 26, indents), marker) << point.x() << "," << point.y();
    EXPECT_DOUBLE_EQ(geometry.X(Marker::First, indents), 70);
    EXPECT_DOUBLE_EQ(geometry.X(Marker::Left, indents), 50);
    EXPECT_DOUBLE_EQ(geometry.X(Marker::Right, indents), 380);
}

TEST(RulerGeometry, OfTwoMarkersInReachTheNearerOne)
{
    const TkmRulerGeometry geometry(0, 100);
    // The right marker sits at 100 - 24 = 76, only 6 from the left one.
    const TkmIndents indents{0, 70, 24};  // left at 70, right at 76
    // Both markers are within reach at 72 and 74, so the hit goes to the closer one: 2 from left
    // at 72, 2 from right at 74.
    EXPECT_EQ(geometry.MarkerAt({72, 20}, 26, indents), Marker::Left);
    EXPECT_EQ(geometry.MarkerAt({74, 20}, 26, indents), Marker::Right);
}

}  // namespace
