/*
 * Tests TkmRichView printing: expansion of bracketed expressions into a prepared copy, measuring,
 * splitting across pages, and painting. The RichPrint fixture installs a small evaluator on the
 * global engine and has PrintTo write into an in-memory page. printed() reads that page back so
 * prepared copies can be compared with the designed object. Splitting relies on state kept between
 * calls: StretchPass is set before each PrintTo, CharStart and CharEnd record progress, and
 * WorkEdit's length is the total CharStart must reach.
 */
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/RichView.h"
#include "platform/RichLayout.h"
#include "platform/Rounding.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "platform/RichTextProbe.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

namespace {

// Paragraph separators become '|' so that multi-paragraph text compares as one string.
QString shown(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('|'));
    return text;
}

// A rich-text object printed into an in-memory prepared page, with a tiny
// evaluator: "Sum" is 42, "Lines" a value of two lines, "Nested" a value
// holding brackets, anything else its own text.
class RichPrint : public ::testing::Test {
protected:
    TkmRichView rich;
    QByteArray page;
    // Members are constructed in declaration order and each takes the one before it, so page,
    // buffer and writer must stay in this order.
    QBuffer buffer{&page};
    km::StreamWriter writer{buffer};
    // As a member, the build run mode holds for the whole test, including MeasureHeight calls made
    // outside PrintTo.
    TkmRunModeScope build{rmBuild};

    void SetUp() override
    {
        buffer.open(QIODevice::WriteOnly);
        rich.Name = QStringLiteral("Rich1");
        rich.PlaceAt(0, 0, 300, 60);
        // Expressions are trimmed first, so "[ 'a]b' ]" asks for 'a]b' and gets that text back.
        Engine().EvaluateExpression = [](const QString& e) -> km::Variant {
            const QString name = e.trimmed();
            if (name == QLatin1String("Sum")) return 42;
            // The line break inside this value becomes a paragraph break in the print, as the
            // Lines case shows.
            if (name == QLatin1String("Lines")) return QStringLiteral("one\r\ntwo");
            if (name == QLatin1String("Nested")) return QStringLiteral("[Sum]");
            return name;
        };
    }
    void TearDown() override { Engine().EvaluateExpression = nullptr; }

    void load(const QByteArray& rtf) { rich.RichText.loadRtf(rtf); }

    // The prepared copies written so far.
    std::vector<std::unique_ptr<TkmRichView>> printed()
    {
        std::vector<std::unique_ptr<TkmRichView>> copies;
        QBuffer in(&page);
        in.open(QIODevice::ReadOnly);
        km::StreamReader r(in);
        while (!r.atEnd()) {
            // Each copy is framed by its object kind byte and class name, and anything else fails
            // here.
            EXPECT_EQ(r.ReadByte(), okAddIn);
            EXPECT_EQ(r.ReadString(), QStringLiteral("TkmRichView"));
            auto copy = std::make_unique<TkmRichView>();
            copy->PreparedCopy = true;
            copy->ReadRecord(r);
            copies.push_back(std::move(copy));
        }
        return copies;
    }

    QStringList printedTexts()
    {
        QStringList texts;
        for (const auto& copy : printed())
            texts << shown(copy->RichText.text());
        return texts;
    }
};

struct ExpansionCase {
    const char* rtf;
    std::uint16_t flags;
    const char* printed;
};

class RichExpansion : public RichPrint, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(RichExpansion, PrintsTheExpandedText)
{
    load(GetParam().rtf);
    rich.Flags = GetParam().flags;
    rich.PrintTo(writer);
    EXPECT_EQ(printedTexts(), QStringList{QString::fromUtf8(GetParam().printed)});
}

// Nested's value "[Sum]" is printed as it stands, so values are not expanded a second time. An
// unclosed bracket still expands to the end of the text, and flTextOnly copies brackets literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichExpansion,
    ::testing::Values(ExpansionCase{"{\\rtf1 Total: [Sum] yuan}", flStretched, "Total: 42 yuan"},
                      ExpansionCase{"{\\rtf1 [Sum][Sum]}", flStretched, "4242"},
                      ExpansionCase{"{\\rtf1 Total: [Sum]}", flStretched | flTextOnly, "Total: [Sum]"},
                      ExpansionCase{"{\\rtf1 [Nested]!}", flStretched, "[Sum]!"},
                      ExpansionCase{"{\\rtf1 <[Lines]>}", flStretched, "<one|two>"},
                      ExpansionCase{"{\\rtf1 a\\par [Sum]\\par b}", flStretched, "a|42|b"},
                      ExpansionCase{"{\\rtf1 [ 'a]b' ]}", flStretched, "'a]b'"},
                      ExpansionCase{"{\\rtf1 open [Sum}", flStretched, "open 42"},
                      ExpansionCase{"{\\rtf1\\ansicpg936 \\'ba\\'cf\\'bc\\'c6[Sum]}", flStretched, "合计42"}));

TEST_F(RichPrint, ValueTakesTheFormatOfItsBrackets)
{
    // In "Total: 42 end", positions 7 and 8 are the digits, which keep the bold of the bracket
    // group. Position 10 is the e of end, which is italic but not bold.
    load("{\\rtf1 Total: {\\b [Sum]} {\\i end}}");
    rich.PrintTo(writer);
    const auto copies = printed();
    ASSERT_EQ(copies.size(), 1u);
    const QTextDocument& doc = copies[0]->RichText.document();
    EXPECT_EQ(doc.toRawText(), QStringLiteral("Total: 42 end"));
    EXPECT_EQ(kmtest::propertyAt(doc, 7, QStringLiteral("bold")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(doc, 8, QStringLiteral("bold")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(doc, 10, QStringLiteral("italic")), QStringLiteral("1"));
    EXPECT_EQ(kmtest::propertyAt(doc, 10, QStringLiteral("bold")), QStringLiteral("0"));
}

TEST_F(RichPrint, OwnTextIsLeftAsDesigned)
{
    const QByteArray rtf = "{\\rtf1 Total: [Sum]}";
    load(rtf);
    rich.PrintTo(writer);
    // Expansion goes into the prepared copy, and the designed RTF saves back byte for byte.
    EXPECT_EQ(rich.RichText.saveRtf(), rtf);
}

TEST_F(RichPrint, TagBracketsAreExpandedForThePrintOnly)
{
    load("{\\rtf1 x}");
    rich.Tag = QStringLiteral("t[Sum]");
    rich.PrintTo(writer);
    const auto copies = printed();
    ASSERT_EQ(copies.size(), 1u);
    // The printed Tag is expanded while the designed Tag keeps its bracket.
    EXPECT_EQ(copies[0]->Tag, QStringLiteral("t42"));
    EXPECT_EQ(rich.Tag, QStringLiteral("t[Sum]"));
}

TEST_F(RichPrint, InvisibleObjectsWriteNothingAndMeasureZero)
{
    load("{\\rtf1 x}");
    rich.Visible = false;
    EXPECT_EQ(rich.MeasureHeight(), 0);
    rich.PrintTo(writer);
    // An invisible object writes not even the okAddIn frame.
    EXPECT_TRUE(page.isEmpty());
}

TEST_F(RichPrint, EmptyTextMeasuresTwoGapsAndEight)
{
    rich.GapY = 3;
    // With no text, the height is two vertical gaps plus the minimum of 8: with GapY 3 that is 14.
    EXPECT_EQ(rich.MeasureHeight(), 2 * 3 + 8);
    EXPECT_EQ(rich.MinimumHeight(), 8);
}

TEST_F(RichPrint, MeasuresTheExpandedText)
{
    load("{\\rtf1 [Lines]}");
    const int expanded = rich.MeasureHeight();
    rich.Flags |= flTextOnly;
    const int unexpanded = rich.MeasureHeight();
    // The two lines from Lines make the expanded text taller than the one line kept by flTextOnly,
    // and that one line is still taller than empty text.
    EXPECT_GT(expanded, unexpanded);
    EXPECT_GT(unexpanded, 2 * rich.GapY + 8);
}

TEST_F(RichPrint, NarrowerObjectsGrowTaller)
{
    load("{\\rtf1 many words that wrap inside a narrow box but not in a wide one}");
    const int wide = rich.MeasureHeight();
    rich.Width = 60;
    EXPECT_GT(rich.MeasureHeight(), wide);
}

// Splitting the way the band engine does: measure, cut the box to the room
// left on the page, print the part that fits, then print the rest at the
// top of the next page.
TEST_F(RichPrint, StretchesAndSplitsOverTwoParts)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 20; ++i)
        rtf += "Line " + QByteArray::number(i) + " = [Sum]\\par ";
    load(rtf + "}");
    rich.Top = 500;
    const int needed = rich.MeasureHeight();
    ASSERT_GT(needed, 200);

    const int room = 100;
    // Height is cut to the room left on the page before asking how much of that room stays unused.
    rich.Height = room;
    ASSERT_LT(rich.MinimumHeight(), rich.Height);
    const int leftover = rich.LeftoverHeight();
    // Gaps, a frame of width 1 and the room under the last whole line.
    EXPECT_GE(leftover, 2 * rich.GapY + 2);
    EXPECT_LT(leftover, 2 * rich.GapY + 2 + 30);
    EXPECT_EQ(rich.CharStart, 0);
    EXPECT_EQ(rich.CharEnd, 0);
    // With StretchPass 2, PrintTo prints the part that fits, resets StretchPass to 0 and moves
    // CharStart to where the part stopped.
    rich.StretchPass = 2;
    rich.PrintTo(writer);
    EXPECT_EQ(rich.StretchPass, 0);
    const int firstStop = rich.CharEnd;
    EXPECT_GT(firstStop, 0);
    EXPECT_EQ(rich.CharStart, firstStop);

    rich.Top = 0;
    // The second part starts at the top of a new page with the full measured height and resumes at
    // CharStart.
    rich.Height = needed;
    rich.StretchPass = 2;
    rich.PrintTo(writer);
    // The second CharEnd is the work text length plus the first stop, for example 400 + 150 = 550
    // for a stop at 150.
    EXPECT_EQ(rich.CharEnd, rich.WorkEdit.length() + firstStop);

    const auto copies = printed();
    ASSERT_EQ(copies.size(), 2u);
    const QString first = shown(copies[0]->RichText.text());
    const QString second = shown(copies[1]->RichText.text());
    EXPECT_TRUE(first.startsWith(QStringLiteral("Line 0 = 42|")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("Line ")));
    EXPECT_FALSE(second.startsWith(QStringLiteral("Line 0 ")));
    QString all;
    for (int i = 0; i < 20; ++i)
        all += QStringLiteral("Line %1 = 42").arg(i) + (i < 19 ? QStringLiteral("|") : QString());
    // Rejoining the two parts with one separator gives all 20 lines, so the cut neither loses nor
    // repeats a line.
    EXPECT_EQ(first + QLatin1Char('|') + second, all);
    // The first part fits the room it was given.
    EXPECT_LE(km::RichLayout(copies[0]->RichText.document(), 300 - 2 * rich.GapX).heightFrom(0), room - 2 * rich.GapY);
}

TEST_F(RichPrint, ContinuationThatStillDoesNotFitStopsAgain)
{
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 30; ++i)
        rtf += "Row " + QByteArray::number(i) + "\\par ";
    load(rtf + "}");
    // MeasureHeight fills WorkEdit, whose length is the target for CharStart.
    rich.MeasureHeight();
    const int total = rich.WorkEdit.length();
    // At most 20 parts are tried, so a stall fails instead of looping. Each part gets 80 units at
    // the top of a page.
    for (int part = 0; part < 20 && rich.CharStart < total; ++part) {
        rich.Top = 0;
        rich.Height = 80;
        rich.StretchPass = 2;
        const int before = rich.CharStart;
        rich.PrintTo(writer);
        ASSERT_GT(rich.CharStart, before) << "no progress on part " << part;
    }
    EXPECT_EQ(rich.CharStart, total);
    const QStringList texts = printedTexts();
    EXPECT_GT(texts.size(), 2);
    // Joining and splitting on the separator gives 30 pieces, one per row, across all parts.
    EXPECT_EQ(texts.join(QLatin1Char('|')).split(QLatin1Char('|')).size(), 30);
}

// Drawing into a picture: text appears inside the object's box only.
struct PaintCase {
    const char* rtf;
    double zoom;
};

class RichPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(RichPaint, DrawsTextInsideTheBox)
{
    const TkmRunModeScope build(rmBuild);
    TkmRichView rich;
    rich.RichText.loadRtf(GetParam().rtf);
    rich.PlaceAt(40, 30, 150, 60);
    rich.ZoomX = rich.ZoomY = GetParam().zoom;
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        rich.Paint(p);
    }
    // This is the zoomed box with the far edges one pixel further out: at zoom 1.5 it is (60, 45),
    // 226 wide and 91 tall.
    const QRect box(km::roundToInt(40 * GetParam().zoom), km::roundToInt(30 * GetParam().zoom),
                    km::roundToInt(150 * GetParam().zoom) + 1, km::roundToInt(60 * GetParam().zoom) + 1);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels darker than grey 160 count as ink. Ink outside the box would mean text
            // escaped the clip, which the overflowing third case tests.
            if (qGray(image.pixel(x, y)) < 160)
                ++(box.contains(x, y) ? inside : outside);
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(rich.Left, 40);  // geometry back unscaled
}

// The last case right-aligns text coloured through a colour table at zoom 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichPaint,
    ::testing::Values(PaintCase{"{\\rtf1\\fs28 Hello rich world}", 1.0}, PaintCase{"{\\rtf1\\fs28 Hello rich world}", 2.0},
                      PaintCase{"{\\rtf1\\fs48\\b far too much text for this small box, it goes on and on and on "
                                "and on and on and on and on and on and on and on and on}",
                                1.0},
                      PaintCase{"{\\rtf1\\qr\\fs28\\cf1{\\colortbl ;\\red0\\green0\\blue0;} right}", 1.5}));

}  // namespace

namespace {

TEST(RichPaintBackground, TextWithoutFillLeavesTheCanvasShowing)
{
    const TkmRunModeScope build(rmBuild);
    TkmRichView rich;
    rich.RichText.loadRtf("{\\rtf1\\fs28 Hello rich world}");
    rich.PlaceAt(10, 10, 200, 40);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::gray);
    {
        QPainter p(&image);
        rich.Paint(p);
    }
    // This counts pure white pixels on a grey canvas. None may appear, so the text is drawn
    // without a white fill behind it.
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(white, 0);
}

}  // namespace
