/*
 * Tests the engine helpers FindObjectProperty and ReportError against a report of two pages whose
 * second page holds Memo1, and the shared text helpers. SetUp makes that report the engine's
 * current report. TearDown clears the current report, current object and error state, because
 * these live in process-wide engine state that later tests would otherwise see.
 */
#include "app/Report.h"
#include "engine/ReportUtils.h"
#include "model/EngineState.h"
#include "model/TestView.h"
#include "platform/Error.h"
#include "stream/TextUtils.h"
#include "support/TestSupport.h"

#include <QBuffer>

namespace {

class ReportFixture : public ::testing::Test {
protected:
    TkmReport report;
    TkmView* memo = nullptr;
    void SetUp() override
    {
        report.Pages.AddPage();
        report.Pages.AddPage();
        auto v = std::make_unique<TestView>();
        v->Name = QStringLiteral("Memo1");
        // This text reappears in the error message as the expression being evaluated.
        v->Memo = {QStringLiteral("[Qty] * 2")};
        memo = report.Pages[1]->Add(std::move(v));
        Engine().CurrentReport = &report;
        Engine().CurrentObject = nullptr;
    }
    void TearDown() override
    {
        Engine().CurrentReport = nullptr;
        Engine().CurrentObject = nullptr;
        Engine().ErrorFlag = false;
        Engine().ErrorText.clear();
    }
};

TEST_F(ReportFixture, FindObjectPropertyAddressesPagesObjectsAndTheCurrentObject)
{
    // Page numbers count from 1, so "Page2" is Pages[1].
    TkmPropertyRef ref = FindObjectProperty(QStringLiteral("Page2.Left"));
    EXPECT_EQ(ref.Object, report.Pages[1]);
    EXPECT_EQ(ref.Property, QStringLiteral("Left"));
    // The object name matches regardless of case.
    ref = FindObjectProperty(QStringLiteral("memo1.Visible"));
    EXPECT_EQ(ref.Object, memo);
    EXPECT_EQ(ref.Property, QStringLiteral("Visible"));
    Engine().CurrentObject = memo;
    // "Memo" names no object, so the whole text stays the property and the current object is
    // taken.
    ref = FindObjectProperty(QStringLiteral("Memo.Count"));
    EXPECT_EQ(ref.Object, memo);
    EXPECT_EQ(ref.Property, QStringLiteral("Memo.Count"));
    // A bare property name also falls to the current object.
    ref = FindObjectProperty(QStringLiteral("Width"));
    EXPECT_EQ(ref.Object, memo);
    // A page beyond the count gives no object.
    EXPECT_EQ(FindObjectProperty(QStringLiteral("Page9.Left")).Object, nullptr);
}

TEST_F(ReportFixture, ReportErrorComposesTheMessageAndStops)
{
    Engine().CurrentObject = memo;
    // The message is built from the object's text, the report name, the object name and the error
    // text, separated by CR; the flag and Terminated stop the run.
    ReportError(km::Error(QStringLiteral("boom")));
    EXPECT_TRUE(Engine().ErrorFlag);
    EXPECT_TRUE(report.Terminated);
    EXPECT_EQ(Engine().ErrorText, QStringLiteral("计算时发生错误\r[Qty] * 2\r\r报表: kmReport1\r对象: Memo1\r\rboom"));
}

TEST(TextUtils, Helpers)
{
    EXPECT_EQ(km::EscapeXml(QStringLiteral("a\"<b>&\r\n")), QStringLiteral("a&#34;&#60;b&#62;&#38;&#13;&#10;"));
    // Control characters XML cannot hold are left out; tabs stay.
    EXPECT_EQ(km::EscapeXml(QStringLiteral("a\x01\tb\x1f")), QStringLiteral("a\tb"));
    // The expected digits hold for the code page the tests run with; HexDecode below must turn the
    // lower-case form back into the same text.
    EXPECT_EQ(km::HexEncode(QStringLiteral("A报")), QStringLiteral("41B1A8"));
    EXPECT_EQ(km::HexDecode(QStringLiteral("41b1a8")), QStringLiteral("A报"));
    EXPECT_THROW(km::HexDecode(QStringLiteral("4G")), km::ConversionError);
    EXPECT_EQ(km::StripQuotes(QStringLiteral("\"Order No\"")), QStringLiteral("Order No"));
    // Exactly two quotes are kept, as StripQuotes needs more than two characters.
    EXPECT_EQ(km::StripQuotes(QStringLiteral("\"\"")), QStringLiteral("\"\""));
    // An empty item between two ";" is kept.
    EXPECT_EQ(km::SplitItems(QStringLiteral("a;b;;c")), (QStringList{"a", "b", "", "c"}));
    EXPECT_DOUBLE_EQ(km::ToFloat(QStringLiteral(" 1,5 ")), 1.5);
    EXPECT_THROW(km::ToFloat(QStringLiteral("x")), km::ConversionError);
    EXPECT_EQ(km::SplitLines(QStringLiteral("a\r\nb\nc\r")), (QStringList{"a", "b", "c"}));
    // The length is passed so the array holds exactly these two bytes.
    QByteArray data("\x01\xAB", 2);
    QBuffer b(&data);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(km::StreamToHex(b), QStringLiteral("01AB"));
}

}  // namespace
