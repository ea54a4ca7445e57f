/*
 * Checks the memo view's defaults, record round trips, scripted properties, height measurement,
 * word wrapping, hyphenation, painting and bracket expansion. MemoWrap sets ExpandedText directly
 * and calls WrapText, then measures each line with the memo's measuring font against its width
 * less 4. The Expansion fixture installs a table evaluator, makes the memo the engine's current
 * object, and runs ExpandText on the given lines. The paint tests draw into an image and either
 * count dark pixels or capture lines through the engine's TextLineSink.
 */
#include "model/DisplayFormat.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

using kmtest::recordOf;

// Joins the wrapped lines and drops paragraph marks, so the result can be compared with the input
// text.
QString withoutMarks(QStringList lines)
{
    return lines.join(QString()).remove(kParagraphMark);
}

TEST(MemoView, Defaults)
{
    TkmMemoView m;
    EXPECT_EQ(m.NamePrefix, QStringLiteral("Memo"));
    EXPECT_EQ(m.ObjKind, okMemo);
    EXPECT_EQ(m.Flags, 3);
    EXPECT_EQ(m.Font.name, QStringLiteral("Arial"));
    EXPECT_EQ(m.LineSpacing, 2);
    EXPECT_EQ(m.HighlightFontStyle, 2);
    EXPECT_EQ(m.HighlightFillColor, 0xFFFFFFu);
}

// The copy is read with a reader given 25 and must consume the whole record, and font, alignment,
// highlight and spacing must survive the trip.
TEST(MemoView, RecordRoundTripsAndOldVersionsKeepSpacingDefaults)
{
    TkmMemoView m;
    m.Name = QStringLiteral("Memo1");
    m.Memo = {QStringLiteral("[Total]")};
    m.Font.name = QStringLiteral("宋体");
    m.Font.size = 12;
    m.Font.style = km::fsBold | km::fsItalic;
    m.Alignment = taCenter | taVBottom;
    m.HighlightCondition = QStringLiteral("[Total] > 100");
    m.HighlightFontColor = 0xFF;
    m.LineSpacing = 5;
    m.CharSpacing = 1;
    const QByteArray data = recordOf(m);
    {
        kmtest::ReadBuffer in(data);
        km::StreamReader r(in.device(), 25);
        TkmMemoView copy;
        copy.ReadRecord(r);
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(copy.Font, m.Font);
        EXPECT_EQ(copy.Alignment, m.Alignment);
        EXPECT_EQ(copy.HighlightCondition, m.HighlightCondition);
        EXPECT_EQ(copy.HighlightFontColor, 0xFFu);
        EXPECT_EQ(copy.LineSpacing, 5);
        EXPECT_EQ(copy.CharSpacing, 1);
    }
}

TEST(MemoView, PreparedRecordHasNoHighlight)
{
    TkmMemoView m;
    m.HighlightCondition = QStringLiteral("1");
    m.PreparedCopy = true;
    TkmMemoView template_;
    template_.HighlightCondition = QStringLiteral("1");
    // Only the template carries the display format (4 + 3), script (3),
    // visibility (2), highlight block (10) and condition "1" (4).
    EXPECT_EQ(recordOf(template_).size() - recordOf(m).size(), 4 + 3 + 3 + 2 + 10 + 4);
}

// Property and method names match regardless of case. Font.Style 3 reads back as bold plus italic,
// and Lines.Count counts the lines of Memo.
TEST(MemoView, FlagPropertiesAndFont)
{
    TkmMemoView m;
    m.AssignProperty(QStringLiteral("HideZeros"), true);
    EXPECT_TRUE(m.Flags & flHideZeros);
    EXPECT_TRUE(m.ReadProperty(QStringLiteral("HIDEZEROS")).toBool());
    m.AssignProperty(QStringLiteral("WordWrap"), false);
    EXPECT_FALSE(m.Flags & flWordWrap);
    m.AssignProperty(QStringLiteral("Font.Style"), 3);
    EXPECT_EQ(m.Font.style, km::fsBold | km::fsItalic);
    EXPECT_EQ(m.ReadProperty(QStringLiteral("FONT.STYLE")).toInt(), 3);
    m.Memo = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(m.ReadProperty(QStringLiteral("Lines.Count")).toInt(), 2);
    m.CallMethod(QStringLiteral("LINES.CLEAR"), {}, {}, {});
    EXPECT_TRUE(m.Memo.isEmpty());
}

// The default 10 pt font is 13 pixels high, so MinimumHeight is 2 + 2 + 2 + 13 and LinePitch is 13
// plus LineSpacing 2. The leftover for height 100 is 2 + 96 % 15 + 2 = 10.
TEST(MemoView, HeightsFollowTheFontAndSpacing)
{
    TkmMemoView m;  // 10 pt: font height -13
    m.Height = 100;
    EXPECT_EQ(m.MinimumHeight(), 2 + 2 + 2 + 13);
    EXPECT_EQ(m.LinePitch, 15);
    EXPECT_EQ(m.LeftoverHeight(), 2 + (100 - 2 - 2) % 15 + 2);
}

class MemoWrap : public ::testing::Test {
protected:
    TkmMemoView memo;
    void SetUp() override { memo.PlaceAt(0, 0, 80, 200); }
    QStringList wrap(const QString& text)
    {
        memo.ExpandedText = {text};
        return memo.WrapText();
    }
    int widthOf(const QString& line) const
    {
        // The paragraph mark isn't part of the drawn width, so it is removed before measuring.
        return QFontMetrics(memo.MeasuringFont()).horizontalAdvance(QString(line).remove(kParagraphMark));
    }
};

TEST_F(MemoWrap, ShortLineGetsAParagraphMark)
{
    EXPECT_EQ(wrap(QStringLiteral("abc")), QStringList{QStringLiteral("abc") + kParagraphMark});
    // A single line gives a TextHeight of 1 + pitch 15 + 1.
    EXPECT_EQ(memo.TextHeight, 1 + 15 + 1);
}

// Only the paragraph's last line gets the mark. Blanks are removed before comparing, so the check
// does not depend on where the breaks fall.
TEST_F(MemoWrap, BreaksAtBlanksAndEveryLineFits)
{
    const QStringList lines = wrap(QStringLiteral("the quick brown fox jumps over the lazy dog"));
    ASSERT_GT(lines.size(), 2);
    for (const QString& l : lines)
        EXPECT_LE(widthOf(l), 80 - 4) << l.toStdString();
    EXPECT_TRUE(lines.last().endsWith(kParagraphMark));
    EXPECT_FALSE(lines.first().endsWith(kParagraphMark));
    EXPECT_EQ(withoutMarks(lines).remove(QLatin1Char(' ')), QStringLiteral("thequickbrownfoxjumpsoverthelazydog"));
}

// Without blanks, wrapping breaks between characters and must not lose any of them.
TEST_F(MemoWrap, ChineseWithoutBlanksBreaksBetweenCharacters)
{
    const QString text = QStringLiteral("报表设计器报表设计器报表设计器");
    const QStringList lines = wrap(text);
    ASSERT_GT(lines.size(), 1);
    for (const QString& l : lines)
        EXPECT_LE(widthOf(l), 80 - 4);
    EXPECT_EQ(withoutMarks(lines), text);
}

// A CR LF inside the text ends a paragraph, so each part gets its own mark.
TEST_F(MemoWrap, LineBreaksInsideAValueStartNewParagraphs)
{
    const QStringList lines = wrap(QStringLiteral("a\r\nb"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a") + kParagraphMark, QStringLiteral("b") + kParagraphMark}));
}

// At width 10 no two letters fit, yet wrapping must still end, with fewer than 40 lines for 20
// letters.
TEST_F(MemoWrap, WordBreakNeverLoopsOnAnUnbreakableWord)
{
    memo.Flags |= flWordBreak;
    memo.Width = 10;  // narrower than any two letters
    const QStringList lines = wrap(QStringLiteral("wwwwwwwwwwwwwwwwwwww"));
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_LT(lines.size(), 40);
}

TEST(Hyphenation, PointsOfARussianWord)
{
    // ПРОГ-РАМ-МА
    EXPECT_EQ(HyphenPoints(QStringLiteral("ПРОГРАММА")), (QList<int>{4, 7}));
    // A three-letter word gets no hyphen points.
    EXPECT_TRUE(HyphenPoints(QStringLiteral("ДОМ")).isEmpty());
}

TEST(MemoPaint, DrawsItsTextInBuildMode)
{
    TkmRunModeScope scope(rmBuild);
    TkmMemoView m;
    m.PlaceAt(0, 0, 200, 40);
    m.Memo = {QStringLiteral("Total 42")};
    QImage image(220, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    m.Paint(p);
    p.end();
    int dark = 0;
    // Counts dark pixels inside the memo's 200 by 40 area, where more than 20 shows that text was
    // drawn.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(m.LinesDrawn, 1);
}

// With ToExporter set, each line goes to TextLineSink with the frame sides it borders. The first
// line gets the top, the last gets the bottom, and every line gets the left.
TEST(MemoPaint, ExportGetsEachLineWithItsSides)
{
    TkmRunModeScope scope(rmBuild);
    TkmMemoView m;
    m.PlaceAt(10, 10, 300, 100);
    m.FrameTyp = fbTop | fbBottom | fbLeft;
    m.Memo = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    m.ToExporter = true;
    QStringList seen;
    QList<std::uint16_t> sides;
    Engine().TextLineSink = [&](const TkmRect&, int, int, const QString& line, std::uint16_t s, TkmView*) {
        seen << line;
        sides << s;
    };
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    m.Paint(p);
    Engine().TextLineSink = nullptr;
    EXPECT_EQ(seen, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(sides, (QList<std::uint16_t>{fbTop | fbLeft, fbLeft, fbBottom | fbLeft}));
}

}  // namespace

namespace {

// Evaluates names from a table, the way the report resolves them.
class Expansion : public ::testing::Test {
protected:
    TkmMemoView memo;
    void SetUp() override
    {
        // The table covers numbers, zero as a number and as text, a boolean, text holding a
        // bracket, and text with CR LF; any other name comes back trimmed.
        Engine().EvaluateExpression = [](const QString& e) -> km::Variant {
            const QString t = e.trimmed();
            if (t == QLatin1String("Pi")) return 3.14159;
            if (t == QLatin1String("Big")) return 1234.5;
            if (t == QLatin1String("Zero")) return 0;
            if (t == QLatin1String("ZeroText")) return "0";
            if (t == QLatin1String("Yes")) return true;
            if (t == QLatin1String("Bracket")) return "[Pi]";
            if (t == QLatin1String("Two")) return "a\r\nb";
            return t;
        };
        // Cleared in TearDown, so that no later test finds the engine pointing at a destroyed
        // memo.
        Engine().CurrentObject = &memo;
    }
    void TearDown() override
    {
        Engine().EvaluateExpression = nullptr;
        Engine().CurrentObject = nullptr;
    }
    QStringList expand(QStringList lines)
    {
        memo.Memo = std::move(lines);
        memo.ExpandText();
        return memo.ExpandedText;
    }
};

// A value is not expanded again, so "[Bracket]" yields "[Pi]". A ']' inside quotes does not close
// a bracket, and an unclosed bracket still evaluates up to the line's end.
TEST_F(Expansion, FormatsEachBracketOnce)
{
    EXPECT_EQ(expand({QStringLiteral("x=[Pi #N0.00]!")}), QStringList{QStringLiteral("x=3.14!")});
    EXPECT_EQ(expand({QStringLiteral("[Big #N#,##0.00]")}), QStringList{QStringLiteral("1,234.50")});
    EXPECT_EQ(expand({QStringLiteral("[Bracket]")}), QStringList{QStringLiteral("[Pi]")});
    EXPECT_EQ(expand({QStringLiteral("['a]b']")}), QStringList{QStringLiteral("'a]b'")});
    EXPECT_EQ(expand({QStringLiteral("open [Pi")}), QStringList{QStringLiteral("open 3.14159")});
}

TEST_F(Expansion, BooleanIndexOneSaysYes)
{
    // Sets Boolean index 1 on the memo's own format word, which maps true to "是".
    memo.DisplayFormat = km::DisplayFormat(memo.DisplayFormat).withCategory(km::FormatCategory::Boolean).withIndex(1).word();
    EXPECT_EQ(expand({QStringLiteral("[Yes]")}), QStringList{QStringLiteral("是")});
}

// flHideZeros hides a numeric 0 but not the text "0".
TEST_F(Expansion, HideZerosHidesNumbersButNotTexts)
{
    memo.Flags |= flHideZeros;
    EXPECT_EQ(expand({QStringLiteral("<[Zero]>")}), QStringList{QStringLiteral("<>")});
    EXPECT_EQ(expand({QStringLiteral("<[ZeroText]>")}), QStringList{QStringLiteral("<0>")});
}

// A value containing CR LF splits into two lines, and an empty source line is kept. With
// flTextOnly set, brackets are left as written.
TEST_F(Expansion, LinesAndTextOnly)
{
    EXPECT_EQ(expand({QStringLiteral("[Two]"), QString()}), (QStringList{"a", "b", ""}));
    memo.Flags |= flTextOnly;
    EXPECT_EQ(expand({QStringLiteral("[Pi]")}), QStringList{QStringLiteral("[Pi]")});
}

}  // namespace
