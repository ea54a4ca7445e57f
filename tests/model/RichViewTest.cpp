/*
 * Tests the rich-text view, whose binary record appends a tail to the common view record: a
 * has-text byte, a 32-bit little-endian end position, then the raw RTF bytes. The record tests
 * check a byte-exact round trip, the layout of that tail, a tail with no text, reading past
 * unknown bytes by way of the end position, and refusal of end positions outside the stream. Other
 * tests cover creation by class name as an add-in, the view's own properties, the TextOnly flag,
 * loading from a blob, CopyFrom and the hex Propdata XML attribute.
 */
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/RichView.h"
#include "platform/Error.h"
#include "stream/StreamReader.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QTextDocument>
#include <QtEndian>

namespace {

using kmtest::readInto;
using kmtest::recordOf;

// RTF as another program writes it, which this program would write otherwise.
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                        "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 \\'ba\\'cf\\'bc\\'c6: [Total]\\par\r\n}\r\n";

// Builds a fresh named and placed view holding kRtf, so each test starts from its own instance.
std::unique_ptr<TkmRichView> sampleRich()
{
    auto rich = std::make_unique<TkmRichView>();
    rich->Name = QStringLiteral("Rich1");
    rich->PlaceAt(10, 20, 300, 40);
    rich->RichText.loadRtf(kRtf);
    return rich;
}

// Offset of the has-text byte: after the common record.
qsizetype tailOffset(const TkmRichView& view)
{
    // Writes a view with the same variable-length common fields but no rich text. Its record ends
    // with the has-text byte and the 4-byte end position, so the size minus 5 is where the
    // has-text byte starts. Name, Memo and Tag are copied because their lengths move that offset.
    TkmRichView bare;
    bare.Name = view.Name;
    bare.Memo = view.Memo;
    bare.Tag = view.Tag;
    // Example: a 60-byte bare record puts the has-text byte at 55 and the end position in bytes 56
    // to 59.
    return recordOf(bare).size() - 5;
}

TEST(RichRecord, RoundTripsByteForByte)
{
    const auto rich = sampleRich();
    const QByteArray record = recordOf(*rich);
    TkmRichView copy;
    // Reads with stream version 25.
    readInto(copy, record, 25);
    EXPECT_EQ(copy.Name, QStringLiteral("Rich1"));
    EXPECT_EQ(copy.RichText.text(), QStringLiteral("合计: [Total]"));
    // Writing the copy again must give the same bytes, so nothing is lost or changed between
    // loadRtf and the record.
    EXPECT_EQ(recordOf(copy), record);
}

TEST(RichRecord, TailIsHasTextEndPositionAndTheRichText)
{
    const auto rich = sampleRich();
    const QByteArray record = recordOf(*rich);
    const qsizetype at = tailOffset(*rich);
    EXPECT_EQ(record.at(at), 1);
    // The end position is the offset just past the record, which is the whole record's size
    // because the record starts at 0.
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(record.constData() + at + 1), record.size());
    // The RTF follows the end position with no length of its own and runs to the end of the
    // record.
    EXPECT_EQ(record.mid(at + 5), kRtf);
}

TEST(RichRecord, WithoutTextStillCarriesTheEndPosition)
{
    TkmRichView empty;
    empty.Name = QStringLiteral("Rich2");
    const QByteArray record = recordOf(empty);
    const qsizetype at = tailOffset(empty);
    EXPECT_EQ(record.size(), at + 5);
    EXPECT_EQ(record.at(at), 0);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(record.constData() + at + 1), record.size());
    TkmRichView copy;
    // Loading RTF first shows that a has-text byte of 0 clears existing rich text instead of
    // leaving it in place.
    copy.RichText.loadRtf(kRtf);
    readInto(copy, record, 25);
    EXPECT_TRUE(copy.RichText.isEmpty());
}

TEST(RichRecord, ReadingResumesAtTheEndPosition)
{
    const auto rich = sampleRich();
    QByteArray record = recordOf(*rich);
    const qsizetype at = tailOffset(*rich);
    // Three bytes of something newer between the rich text and the end.
    record.append("xyz");
    // Points the end position past the three added bytes, so readInto must accept a record that
    // has unknown data after the RTF.
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(record.size()), record.data() + at + 1);
    TkmRichView copy;
    readInto(copy, record, 25);
}

TEST(RichRecord, EndPositionOutsideTheStreamIsRefused)
{
    const auto rich = sampleRich();
    const qsizetype at = tailOffset(*rich);
    // -1 and 0 lie before the record, at is the has-text byte itself, and 1 << 30 is far past the
    // stream's end. Each value must raise StreamError.
    for (const std::int32_t end : {-1, 0, static_cast<std::int32_t>(at), 1 << 30}) {
        QByteArray record = recordOf(*rich);
        qToLittleEndian<std::int32_t>(end, record.data() + at + 1);
        kmtest::ReadBuffer in(record);
        km::StreamReader r(in.device());
        TkmRichView copy;
        EXPECT_THROW(copy.ReadRecord(r), km::StreamError) << end;
    }
}

TEST(RichView, IsARegisteredAddIn)
{
    const std::unique_ptr<TkmView> view = CreateObject(okAddIn, QStringLiteral("TkmRichView"));
    ASSERT_NE(dynamic_cast<TkmRichView*>(view.get()), nullptr);
    EXPECT_EQ(view->ObjKind, okAddIn);
    EXPECT_EQ(view->NamePrefix, QStringLiteral("Rich"));
    const auto& addIns = AddInObjects();
    const auto it = std::find_if(addIns.begin(), addIns.end(),
                                 [](const TkmAddInObjectInfo& i) { return i.ClassName == QLatin1String("TkmRichView"); });
    ASSERT_NE(it, addIns.end());
    EXPECT_EQ(it->ButtonHint, QStringLiteral("55223"));
    EXPECT_FALSE(it->IsControl);
}

TEST(RichView, PropertiesAfterTheCommonOnes)
{
    TkmRichView rich;
    QStringList names;
    for (const TkmPropRec& p : rich.Properties())
        names << p.PropName;
    // Restrictions is the last common property, so the names after it are this view's own.
    const QStringList own = names.mid(names.indexOf(QStringLiteral("Restrictions")) + 1);
    EXPECT_EQ(own, (QStringList{"GapX", "GapY", "Lines", "Stretched", "TextOnly", "DataField"}));
    EXPECT_EQ(rich.FindProperty(QStringLiteral("Lines"))->PropType, 320);
    EXPECT_EQ(rich.FindProperty(QStringLiteral("DataField"))->PropType, 321);
    EXPECT_EQ(rich.FindProperty(QStringLiteral("TextOnly"))->PropType, 8);
}

TEST(RichView, TextOnlyIsFlagBitFour)
{
    TkmRichView rich;
    rich.AssignProperty(QStringLiteral("TextOnly"), true);
    // TextOnly is stored as the bit with value 16 in Flags. The mixed spellings show that property
    // names are matched regardless of case.
    EXPECT_EQ(rich.Flags & 16, 16);
    EXPECT_TRUE(rich.ReadProperty(QStringLiteral("TEXTONLY")).toBool());
    rich.AssignProperty(QStringLiteral("textonly"), false);
    EXPECT_EQ(rich.Flags & 16, 0);
    EXPECT_FALSE(rich.ReadProperty(QStringLiteral("TEXTONLY")).toBool());
}

TEST(RichView, BlobContentBecomesTheRichText)
{
    TkmRichView rich;
    rich.LoadFromBlob(kRtf);
    EXPECT_EQ(rich.RichText.text(), QStringLiteral("合计: [Total]"));
}

TEST(RichView, CopyFromTakesTheRichText)
{
    const auto rich = sampleRich();
    TkmRichView copy;
    copy.CopyFrom(*rich);
    // CopyFrom must carry the RTF so that saving it gives back the same bytes.
    EXPECT_EQ(copy.RichText.saveRtf(), kRtf);
}

TEST(RichView, XmlAttributesCarryTheRichTextBlock)
{
    auto rich = sampleRich();
    // The test expects these two flags to appear as StretchMode smMaxHeight and AllowExpressions
    // False.
    rich->Flags = flStretched | flTextOnly;
    QByteArray xml;
    QBuffer out(&xml);
    out.open(QIODevice::WriteOnly);
    rich->WriteXmlAttributes(out);
    // Builds the expected Propdata: a byte 8 followed by the 8 characters of RichEdit, a byte
    // 0x0A, the 32-bit little-endian RTF length and then the RTF, all compared as upper-case hex.
    QByteArray block = "\x08RichEdit\x0A";
    char length[4];
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(kRtf.size()), length);
    block.append(length, 4);
    block += kRtf;
    EXPECT_TRUE(xml.startsWith("<TkmRichView Name=\"Rich1\""));
    EXPECT_TRUE(xml.contains(" Propdata=\"" + block.toHex().toUpper() + "\" StretchMode=\"smMaxHeight\" AllowExpressions=\"False\""))
        << xml.toStdString();
}

}  // namespace
