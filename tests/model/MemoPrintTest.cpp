/*
 * Prints a memo view into an in-memory page and reads the records back to check what printing
 * writes. The fixture puts the memo in build mode, sizes it, and installs a small expression
 * evaluator in the engine. printedTexts reopens the page for reading and expects each record to
 * start with the okMemo kind byte, followed by a prepared record. The tests cover bracket
 * expansion, suppressed repeats, splitting text that overflows, highlighting and invisible
 * objects.
 */
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "platform/Error.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>

namespace {

// A memo printed into an in-memory prepared page, with a tiny evaluator.
class MemoPrint : public ::testing::Test {
protected:
    TkmMemoView memo;
    QByteArray page;
    // Members are built in declaration order, so page exists before buffer wraps it, and buffer
    // exists before writer uses it.
    QBuffer buffer{&page};
    km::StreamWriter writer{buffer};
    // Holds build run mode for the whole lifetime of each test.
    TkmRunModeScope build{rmBuild};

    void SetUp() override
    {
        buffer.open(QIODevice::WriteOnly);
        memo.Name = QStringLiteral("Memo1");
        memo.PlaceAt(0, 0, 200, 100);
        // "Big" gives 1, a true highlight condition, and "Broken" throws so that error handling
        // can be tested. Any other text comes back trimmed, so "[World]" prints as "World".
        Engine().EvaluateExpression = [](const QString& e) -> km::Variant {
            if (e.trimmed() == QLatin1String("Big")) return 1;
            if (e.trimmed() == QLatin1String("Broken")) throw km::Error(QStringLiteral("no such name"));
            return e.trimmed();
        };
    }
    // The engine's evaluator is global and outlives the fixture, so it is cleared before the next
    // test.
    void TearDown() override { Engine().EvaluateExpression = nullptr; }

    // Reads back the records written so far.
    QList<QStringList> printedTexts()
    {
        QList<QStringList> texts;
        QBuffer in(&page);
        in.open(QIODevice::ReadOnly);
        km::StreamReader r(in);
        while (!r.atEnd()) {
            EXPECT_EQ(r.ReadByte(), okMemo);
            TkmMemoView copy;
            // Setting PreparedCopy makes ReadRecord use the prepared layout, which has no
            // highlight block.
            copy.PreparedCopy = true;
            copy.ReadRecord(r);
            texts << copy.Memo;
        }
        return texts;
    }
};

TEST_F(MemoPrint, WritesTheExpandedText)
{
    memo.Memo = {QStringLiteral("Hello [World]")};
    memo.PrintTo(writer);
    EXPECT_EQ(printedTexts(), QList<QStringList>{QStringList{QStringLiteral("Hello World")}});
}

TEST_F(MemoPrint, SuppressedRepeatWritesNothingAndMeasuresZero)
{
    // With flSuppress, the second print of unchanged text writes no record and MeasureHeight gives
    // 0, while new text measures again.
    memo.Flags |= flSuppress;
    memo.Memo = {QStringLiteral("same")};
    memo.PrintTo(writer);
    memo.PrintTo(writer);
    EXPECT_EQ(printedTexts().size(), 1);
    EXPECT_EQ(memo.MeasureHeight(), 0);
    memo.Memo = {QStringLiteral("other")};
    EXPECT_GT(memo.MeasureHeight(), 0);
}

TEST_F(MemoPrint, SplitsTextThatDoesNotFit)
{
    for (int i = 0; i < 10; ++i)
        memo.Memo << QStringLiteral("line %1").arg(i);
    // A height of 49 fits three lines, and the full text measures 1 + 10 lines of pitch 15 + 1 =
    // 152.
    memo.Height = 3 * 15 + 2 + 2;  // three lines of pitch 15 plus gaps
    EXPECT_EQ(memo.MeasureHeight(), 1 + 10 * 15 + 1);
    memo.StretchPass = 2;
    memo.PrintTo(writer);
    const QList<QStringList> printed = printedTexts();
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed.first().size(), 3);
    EXPECT_EQ(printed.first().first(), QStringLiteral("line 0") + kParagraphMark);
    ASSERT_EQ(memo.ExpandedText.size(), 7);
    EXPECT_EQ(memo.ExpandedText.first(), QStringLiteral("line 3") + kParagraphMark);
    EXPECT_EQ(memo.StretchPass, 0);
}

// The highlight colour and style go into the written record, while the memo's own font stays
// black.
TEST_F(MemoPrint, HighlightAppliesWhilePrintingOnly)
{
    memo.Memo = {QStringLiteral("x")};
    memo.HighlightCondition = QStringLiteral("Big");
    memo.HighlightFontColor = 0xFF;
    memo.PrintTo(writer);
    EXPECT_EQ(memo.Font.color, km::kBlack);
    QBuffer in(&page);
    in.open(QIODevice::ReadOnly);
    km::StreamReader r(in);
    r.ReadByte();
    TkmMemoView copy;
    copy.PreparedCopy = true;
    copy.ReadRecord(r);
    EXPECT_EQ(copy.Font.color, 0xFFu);
    EXPECT_EQ(copy.Font.style, km::fsBold);  // highlight style 2 in the stored numbering
}

// An evaluator error in the condition is caught, and the memo still prints without the highlight.
TEST_F(MemoPrint, BrokenHighlightConditionPrintsUnhighlighted)
{
    memo.Memo = {QStringLiteral("x")};
    memo.HighlightCondition = QStringLiteral("Broken");
    memo.HighlightFontColor = 0xFF;
    EXPECT_NO_THROW(memo.PrintTo(writer));
    EXPECT_EQ(printedTexts().size(), 1);
}

TEST_F(MemoPrint, InvisibleObjectsWriteNothing)
{
    memo.Memo = {QStringLiteral("x")};
    memo.Visible = false;
    memo.PrintTo(writer);
    EXPECT_TRUE(page.isEmpty());
}

}  // namespace
