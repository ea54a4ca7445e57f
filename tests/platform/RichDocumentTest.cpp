/*
 * Tests km::RichDocument, which holds RTF loaded into a QTextDocument, and km::RichLayout laid
 * over it. Loaded bytes come back unchanged from saveRtf until replace or keep edits the text;
 * laying out is no edit, while edited text is written anew and must read back with its formatting.
 * Further tests cover how replacements take their format and split on line breaks, and how keep
 * trims a range and adjusts indents and tab stops. Ten one-line paragraphs of one font check the
 * heights and stop positions that RichLayout reports.
 */
#include "platform/RichDocument.h"
#include "platform/RichLayout.h"
#include "support/TestSupport.h"
#include "RichTextProbe.h"

#include <QTextDocument>

namespace {

// RTF as another program writes it: its own header, line breaks and words
// that this program does not write the same way.
const QByteArray kForeignRtf =
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
    "\\'cb\\'ce\\'cc\\'e5;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\qc\\lang2052\\b\\f0\\fs24 \\'ba\\'cf\\'bc\\'c6 [Total]\\b0\\par\r\n}\r\n";

TEST(RichDocument, SavesTheLoadedBytesUntilEdited)
{
    km::RichDocument doc;
    doc.loadRtf(kForeignRtf);
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("合计 [Total]"));
    EXPECT_FALSE(doc.isEdited());
    // Unedited, saveRtf must return the loaded bytes exactly.
    EXPECT_EQ(doc.saveRtf(), kForeignRtf);
}

TEST(RichDocument, ShownTextHasTheBulletsThatTheTextDrawsBeside)
{
    km::RichDocument doc;
    doc.loadRtf(R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1}\li360\fi-360 a\par\pard b})");
    // text() leaves out the bullet, which comes from the \pntext group; shownText() adds it and
    // its tab before the first paragraph. U+2029 separates paragraphs.
    EXPECT_EQ(doc.text(), QStringLiteral("a\u2029b"));
    EXPECT_EQ(doc.shownText(), QStringLiteral("\u2022\ta\u2029b"));
}

TEST(RichDocument, LayingOutIsNoEdit)
{
    km::RichDocument doc;
    doc.loadRtf(kForeignRtf);
    // Two layouts at different widths must leave the saved bytes untouched.
    km::RichLayout(doc.document(), 50).heightFrom(0);
    km::RichLayout(doc.document(), 500).heightFrom(0);
    EXPECT_EQ(doc.saveRtf(), kForeignRtf);
}

TEST(RichDocument, EditedTextIsWrittenAnew)
{
    km::RichDocument doc;
    doc.loadRtf(kForeignRtf);
    // Positions count characters: 0 and 1 are the two CJK characters, 2 the space and 3 to 9
    // "[Total]", so the range [3, 10) swaps exactly the bracketed word.
    doc.replace(3, 10, QStringLiteral("42"));
    EXPECT_TRUE(doc.isEdited());
    const QByteArray saved = doc.saveRtf();
    EXPECT_NE(saved, kForeignRtf);
    km::RichDocument again;
    again.loadRtf(saved);
    EXPECT_EQ(kmtest::shownText(again.document()), QStringLiteral("合计 42"));
    // The new text keeps the bold of what it replaced, and the paragraph stays centred as \qc set
    // it.
    EXPECT_EQ(kmtest::propertyAt(again.document(), 3, QStringLiteral("bold")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(again.document(), 0, QStringLiteral("align")), QStringLiteral("center"));
}

TEST(RichDocument, ReplacedTextTakesTheFormatOfItsFirstCharacter)
{
    km::RichDocument doc;
    doc.loadRtf("{\\rtf1 a{\\b [x]}{\\i b}}");
    // Positions 1 to 3 are the bold "[x]" and 4 the italic b. The whole replacement takes the bold
    // of '[' at position 1, so positions 1 to 5 are bold, and 'b' moves to 6 and stays italic.
    doc.replace(1, 4, QStringLiteral("value"));
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("avalueb"));
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 1, QStringLiteral("bold")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 5, QStringLiteral("bold")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 6, QStringLiteral("italic")), QStringLiteral("1"));
}

TEST(RichDocument, LineBreaksInReplacementsStartParagraphs)
{
    km::RichDocument doc;
    doc.loadRtf("{\\rtf1 <x>}");
    // CR LF and a lone CR each make one paragraph break, so "<x>" becomes seven characters, and
    // length() matches text() because each break counts as one character.
    doc.replace(1, 2, QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("<a|b|c>"));
    EXPECT_EQ(doc.length(), 7);
    EXPECT_EQ(doc.text().size(), doc.length());
}

TEST(RichDocument, KeepCutsBothEndsAndDropsTheFirstLineIndentOfACutParagraph)
{
    km::RichDocument doc;
    doc.loadRtf("{\\rtf1 \\fi720 abc def\\par ghi}");
    // In "abc def|ghi", 4 is 'd', 7 the paragraph break and 8 'g', so [4, 9) keeps "def|g". The
    // first kept paragraph begins mid-line and loses its 720-twip first-line indent; the second
    // begins at its own start and keeps it.
    doc.keep(4, 9);
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("def|g"));
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 0, QStringLiteral("first")), QStringLiteral("0"));
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 4, QStringLiteral("first")), QStringLiteral("720"));

    km::RichDocument whole;
    whole.loadRtf("{\\rtf1 \\fi720 abc\\par ghi}");
    // Position 4 here is the start of the second paragraph, so nothing is cut in front of it and
    // its indent stays.
    whole.keep(4, 7);
    EXPECT_EQ(kmtest::propertyAt(whole.document(), 0, QStringLiteral("first")), QStringLiteral("720"));
}

// A paragraph cut in front goes on with a line that is not its first: its
// tab stops still count from the box's left edge.
TEST(RichDocument, KeepLaysTheTabStopsOfACutParagraphOutAgain)
{
    km::RichDocument doc;
    doc.loadRtf("{\\rtf1 \\fi360\\li720\\tx1440 a\\tab b c\\tab d}");
    const auto firstStop = [&] { return doc.document().begin().blockFormat().tabPositions().value(0).position; };
    // \li720 is 48 pixels and \fi360 adds 24, while the 1440-twip stop lies 96 pixels from the
    // box's edge.
    EXPECT_DOUBLE_EQ(firstStop(), 96 - 72);  // from the first line's start at 72 pixels
    // Position 4 is 'c' in "a\tb c\td", in the middle of the paragraph; the stored RTF stop stays
    // 1440 twips while Qt's stop is measured again from the margin.
    doc.keep(4, doc.length());
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("c\td"));
    EXPECT_DOUBLE_EQ(firstStop(), 96 - 48);  // from the margin at 48 pixels
    EXPECT_EQ(kmtest::propertyAt(doc.document(), 0, QStringLiteral("tabs")), QStringLiteral("1440l"));
}

TEST(RichDocument, BytesThatAreNotRtfAreText)
{
    km::RichDocument doc;
    // Bytes without an RTF header are decoded as plain text in code page 936.
    doc.loadRtf(QByteArray("\xba\xcf\xbc\xc6 plain"));
    EXPECT_EQ(kmtest::shownText(doc.document()), QStringLiteral("合计 plain"));
}

TEST(RichDocument, EmptyAndCleared)
{
    km::RichDocument doc;
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_EQ(doc.length(), 0);
    doc.loadRtf(kForeignRtf);
    EXPECT_FALSE(doc.isEmpty());
    doc.clear();
    EXPECT_TRUE(doc.isEmpty());
    km::RichDocument copy;
    // Copying an empty document leaves the copy empty as well.
    copy.copyFrom(doc);
    EXPECT_TRUE(copy.isEmpty());
}

TEST(RichDocument, CopyTakesTheSameBytes)
{
    km::RichDocument doc;
    doc.loadRtf(kForeignRtf);
    km::RichDocument copy;
    copy.copyFrom(doc);
    // The copy takes the loaded bytes, so it saves them unchanged and shows the same text.
    EXPECT_EQ(copy.saveRtf(), kForeignRtf);
    EXPECT_EQ(copy.text(), doc.text());
}

// Layout: ten one-line paragraphs of one font.
class RichLayoutTest : public ::testing::Test {
protected:
    km::RichDocument doc;
    void SetUp() override
    {
        // \fs20 is 10-point Arial; each paragraph is "lineN" plus its break, six positions.
        QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        for (int i = 0; i < 10; ++i)
            rtf += "line" + QByteArray::number(i) + "\\par ";
        doc.loadRtf(rtf + "}");
    }
    // The average line height of the ten lines at width 300.
    int lineHeight() { return km::RichLayout(doc.document(), 300).heightFrom(0) / 10; }
};

TEST_F(RichLayoutTest, LinesOfATenPointFontAtNinetySixDpi)
{
    const int h = km::RichLayout(doc.document(), 300).heightFrom(0);
    // Ten points at 96 dpi is about 13.3 pixels of type, so each of the ten lines must take 14 to
    // 18 pixels.
    EXPECT_GE(h, 10 * 14);
    EXPECT_LE(h, 10 * 18);
}

TEST_F(RichLayoutTest, StopsAtTheFirstLineThatDoesNotFit)
{
    const km::RichLayout layout(doc.document(), 300);
    const double pitch = layout.heightFrom(0) / 10.0;
    // A height of three lines plus one pixel holds exactly three paragraphs, ending at position
    // 18; from 18 the next three end at 36. All ten fit in 1000 pixels, and none in 1.
    EXPECT_EQ(layout.stopPosition(0, 3 * pitch + 1), 3 * 6);  // "lineN" and its break
    EXPECT_EQ(layout.stopPosition(18, 3 * pitch + 1), 6 * 6);
    EXPECT_EQ(layout.stopPosition(0, 1000), doc.length());
    EXPECT_EQ(layout.stopPosition(0, 1), 0);
}

TEST_F(RichLayoutTest, HeightFromAPosition)
{
    const km::RichLayout layout(doc.document(), 300);
    const int all = layout.heightFrom(0);
    // Position 30 starts the sixth paragraph, so five of the ten lines remain.
    EXPECT_NEAR(layout.heightFrom(30), all / 2, 2);
    EXPECT_EQ(layout.heightFrom(doc.length()), 0);
}

TEST_F(RichLayoutTest, NarrowBoxesWrap)
{
    EXPECT_GT(km::RichLayout(doc.document(), 20).heightFrom(0), km::RichLayout(doc.document(), 300).heightFrom(0));
}

TEST(RichLayout, EmptyTextNeedsNoHeight)
{
    km::RichDocument doc;
    EXPECT_EQ(km::RichLayout(doc.document(), 100).heightFrom(0), 0);
    // An empty document has no lines to place, so the stop stays at 0.
    EXPECT_EQ(km::RichLayout(doc.document(), 100).stopPosition(0, 0), 0);
}

}  // namespace
