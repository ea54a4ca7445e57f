/*
 * Tests the binary record that every view shares. It checks a full round trip, the record's exact
 * size, the coded frame width at its fixed offset, and the prepared-copy form that stores expanded
 * text in place of the memo. It also covers the old version-22 layout, truncated input, CopyFrom
 * through the record, and the common XML attributes. sampleView sets every common field to a value
 * that differs from its default, so a field dropped on the way shows up as a mismatch.
 */
#include "model/EngineState.h"
#include "model/TestView.h"
#include "platform/Error.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QtEndian>

namespace {

using kmtest::readInto;

using kmtest::recordOf;

std::unique_ptr<TestView> sampleView()
{
    auto owned = std::make_unique<TestView>();
    TestView& v = *owned;
    v.Name = QStringLiteral("Memo7");
    v.PlaceAt(10, 20, 300, 40);
    v.Flags = 3;
    v.FrameTyp = fbLeft | fbTop;
    v.FrameWidth = 1.5f;
    v.FrameColor = 0x0000FF;
    v.FrameStyle = psDash;
    v.FillColor = 0x00FF00;
    v.DisplayFormatText = QStringLiteral("#,##0.00");
    // The non-ASCII second line checks that text survives encoding and decoding.
    v.Memo = {QStringLiteral("[Price]"), QStringLiteral("元")};
    v.Script = {QStringLiteral("Memo7.Visible := True")};
    v.Visible = false;
    v.Restrictions = rsDontMove;
    v.Tag = QStringLiteral("tag");
    v.GapX = 4;
    v.GapY = 3;
    v.BandAlign = baRight;
    return owned;
}

TEST(ViewRecord, RoundTripsEveryField)
{
    auto owned = sampleView();
    TestView& original = *owned;
    TestView copy;
    readInto(copy, recordOf(original), 25);
    EXPECT_EQ(copy.Name, original.Name);
    // sampleView leaves VersionMajor unset, so the 2 read here comes from the record.
    EXPECT_EQ(copy.VersionMajor, 2);
    EXPECT_EQ(copy.Left, 10);
    EXPECT_EQ(copy.Height, 40);
    EXPECT_EQ(copy.Flags, 3);
    EXPECT_EQ(copy.FrameTyp, original.FrameTyp);
    EXPECT_FLOAT_EQ(copy.FrameWidth, 1.5f);
    EXPECT_EQ(copy.FrameColor, original.FrameColor);
    EXPECT_EQ(copy.FrameStyle, psDash);
    EXPECT_EQ(copy.FillColor, original.FillColor);
    EXPECT_EQ(copy.DisplayFormat, original.DisplayFormat);
    EXPECT_EQ(copy.DisplayFormatText, original.DisplayFormatText);
    EXPECT_EQ(copy.Memo, original.Memo);
    EXPECT_EQ(copy.Script, original.Script);
    EXPECT_FALSE(copy.Visible);
    EXPECT_EQ(copy.Restrictions, rsDontMove);
    EXPECT_EQ(copy.Tag, original.Tag);
    EXPECT_EQ(copy.GapX, 4);
    EXPECT_EQ(copy.GapY, 3);
    EXPECT_EQ(copy.BandAlign, baRight);
}

TEST(ViewRecord, FixedBlockIsThirtyBytes)
{
    TestView v;
    v.Name = QStringLiteral("A");
    // As a prepared copy, the record holds only the parts that the sum below counts.
    v.PreparedCopy = true;
    // name (1+2+1) + versions (2) + 30-byte block + fill (4) + text list (3)
    // + restrictions (2) + tag (3) + gaps (8) + alignment (1)
    EXPECT_EQ(recordOf(v).size(), 4 + 2 + 30 + 4 + 3 + 2 + 3 + 8 + 1);
}

struct FrameWidthCase {
    float width;
    std::int32_t code;
    // Lets gtest print a case as its width.
    friend void PrintTo(const FrameWidthCase& c, std::ostream* os) { *os << c.width; }
};

class FrameWidthCode : public ::testing::TestWithParam<FrameWidthCase> {};

TEST_P(FrameWidthCode, StoresAndReadsBack)
{
    TestView v;
    v.FrameWidth = GetParam().width;
    const QByteArray data = recordOf(v);
    // The code follows name (3), versions (2), geometry (16), flags and frame bits (4).
    const std::int32_t code = qFromLittleEndian<std::int32_t>(data.constData() + 3 + 2 + 16 + 4);
    EXPECT_EQ(code, GetParam().code);
    TestView copy;
    readInto(copy, data, 25);
    EXPECT_FLOAT_EQ(copy.FrameWidth, GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Widths, FrameWidthCode,
                         ::testing::Values(FrameWidthCase{0.5f, 500}, FrameWidthCase{10, 10}, FrameWidthCase{10.5f, 10500},
                                           FrameWidthCase{1, 1}, FrameWidthCase{20, 20000}, FrameWidthCase{0, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ViewRecord, PreparedRecordCarriesExpandedTextOnly)
{
    auto owned = sampleView();
    TestView& v = *owned;
    // ExpandedText is the text that a prepared copy writes in place of Memo.
    v.ExpandedText = {QStringLiteral("12.50"), QStringLiteral("元")};
    v.PreparedCopy = true;
    const QByteArray prepared = recordOf(v);
    TestView copy;
    // Both sides are marked prepared, because the prepared layout differs from the normal one.
    copy.PreparedCopy = true;
    readInto(copy, prepared, 25);
    EXPECT_EQ(copy.Memo, v.ExpandedText);
    EXPECT_TRUE(copy.Script.isEmpty());
    // Visibility is not carried, so the copy keeps its default of true even though the source was
    // hidden.
    EXPECT_TRUE(copy.Visible);
    EXPECT_TRUE(copy.DisplayFormatText.isEmpty());
    // The tag is still carried in the prepared form.
    EXPECT_EQ(copy.Tag, QStringLiteral("tag"));
}

TEST(ViewRecord, Version22HasNoLaterFieldsAndGetsAGeneratedName)
{
    // Old layout: geometry, frame, fill, display format, zero-ended texts.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter w(buffer);
    // Left 5, Top 6, Width 70 and Height 80.
    for (int v : {5, 6, 70, 80})
        w.WriteInteger(v);
    w.WriteWord(1);
    w.WriteWord(fbTop);
    // Frame width 2, which reads back as 2.0.
    w.WriteInteger(2);
    w.WriteInteger(0);
    w.WriteWord(0);
    w.WriteInteger(static_cast<std::int32_t>(km::kNoColor));
    w.WriteInteger(558);
    w.WriteByte(0);  // display format text
    // The texts are CR-separated and end with a zero byte, so a CR b becomes two memo lines.
    w.WriteBytes("a\rb");
    w.WriteByte(0);  // text lines
    TestView v;
    // The old layout has no name, so the reader builds one from NamePrefix and a number, which
    // gives Memo1 here.
    v.NamePrefix = QStringLiteral("Memo");
    readInto(v, data, 22);
    EXPECT_EQ(v.Name, QStringLiteral("Memo1"));
    EXPECT_EQ(v.Left, 5);
    EXPECT_FLOAT_EQ(v.FrameWidth, 2);
    EXPECT_EQ(v.Memo, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(v.Script.isEmpty());
    EXPECT_TRUE(v.Visible);
    // Gaps that are absent from the record default to 2 and 1.
    EXPECT_EQ(v.GapX, 2);
    EXPECT_EQ(v.GapY, 1);
    EXPECT_EQ(v.BandAlign, baNone);
    // VersionMajor stays 0 for the old layout.
    EXPECT_EQ(v.VersionMajor, 0);
}

TEST(ViewRecord, TruncatedRecordRaisesAndNeverHangs)
{
    const QByteArray full = recordOf(*sampleView());
    // Cuts the record at every third length, each one short of the full record. Each cut must
    // raise StreamError instead of looping or reading past the data.
    for (qsizetype cut = 0; cut < full.size(); cut += 3) {
        TestView v;
        kmtest::ReadBuffer in(full.left(cut));
        km::StreamReader r(in.device(), 25);
        EXPECT_THROW(v.ReadRecord(r), km::StreamError) << "cut at " << cut;
    }
}

TEST(ViewRecord, CopyFromTakesEverythingThroughTheRecord)
{
    auto owned = sampleView();
    TestView& original = *owned;
    // The source is marked prepared, yet the copy gets the full Script and Memo and is not
    // prepared itself. The source keeps its flag.
    original.PreparedCopy = true;
    TestView copy;
    copy.CopyFrom(original);
    EXPECT_EQ(copy.Name, original.Name);
    EXPECT_EQ(copy.Script, original.Script);
    EXPECT_EQ(copy.Memo, original.Memo);
    EXPECT_FALSE(copy.PreparedCopy);
    EXPECT_TRUE(original.PreparedCopy);
}

TEST(ViewXml, WritesTheCommonAttributes)
{
    auto owned = sampleView();
    TestView& v = *owned;
    // The quote and the ampersand in the tag must be written as numeric character references.
    v.Tag = QStringLiteral("a\"b&");
    // baRest is written as Align 4.
    v.BandAlign = baRest;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    v.WriteXmlAttributes(buffer);
    const QString xml = QString::fromUtf8(data);  // ASCII here
    // fbLeft | fbTop is written as Frame.Typ 5, and a frame width of 1.5 is written as 1.5.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<TestView Name=\"Memo7\" Left=\"10\" Top=\"20\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral(" Visible=\"False\" Frame.Typ=\"5\" Frame.Width=\"1.5\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("TagStr=\"a&#34;b&#38;\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Align=\"4\"")));
    // Both event handlers are named from the view's name.
    EXPECT_TRUE(xml.contains(QStringLiteral("OnBeforePrint=\"Memo7OnBeforePrint\" OnClick=\"Memo7OnBeforePrint\"")));
    // Restrictions comes last, with rsDontMove written as 4.
    EXPECT_TRUE(xml.endsWith(QStringLiteral("Restrictions=\"4\"")));
    // baTop is written as Align 0. The data is cleared and the buffer rewound so that only the
    // second write is checked.
    v.BandAlign = baTop;
    data.clear();
    buffer.seek(0);
    v.WriteXmlAttributes(buffer);
    EXPECT_TRUE(QString::fromUtf8(data).contains(QStringLiteral("Align=\"0\"")));
}

}  // namespace
