// The stored record shared by every view, and its XML attributes.

#include "model/View.h"

#include "platform/Rounding.h"
#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <charconv>
#include <cmath>

namespace {

// Frame widths are stored as a whole number of pixels, or in thousandths.
// Codes of 10 or less read as whole pixels, so any width above 10 goes in
// thousandths too: a whole 20 stored as 20 would read back as 0.02.
std::int32_t frameWidthCode(float width)
{
    const double w = width;
    if (w != std::trunc(w) || w > 10)
        return km::roundToInt(w * 1000);
    return static_cast<std::int32_t>(w);
}

float frameWidthFromCode(std::int32_t code)
{
    // Code 1500 reads as 1.5 and code 3 as 3. A width of 20 was written as 20000 and reads back as
    // 20.
    return code <= 10 ? static_cast<float>(code) : static_cast<float>(code / 1000.0);
}

}  // namespace

void TkmView::WriteRecord(km::StreamWriter& s) const
{
    s.WriteString(Name);
    // The major version written is 2, which is what makes ReadRecord read BandAlign back at the
    // end.
    s.WriteByte(2);
    s.WriteByte(VersionMinor);
    s.WriteInteger(Left);
    s.WriteInteger(Top);
    s.WriteInteger(Width);
    s.WriteInteger(Height);
    s.WriteWord(Flags);
    s.WriteWord(FrameTyp);
    s.WriteInteger(frameWidthCode(FrameWidth));
    s.WriteInteger(static_cast<std::int32_t>(FrameColor));
    s.WriteWord(FrameStyle);
    s.WriteInteger(static_cast<std::int32_t>(FillColor));
    // A prepared copy puts the expanded text in the memo slot and leaves out the format, script
    // and visibility. ReadRecord skips the same fields when PreparedCopy is set, so writer and
    // reader must agree on the flag.
    if (!PreparedCopy) {
        s.WriteInteger(static_cast<std::int32_t>(DisplayFormat));
        s.WriteString(DisplayFormatText);
        s.WriteMemo(Memo);
        s.WriteMemo(Script);
        s.WriteWordBool(Visible);
    } else {
        s.WriteMemo(ExpandedText);
    }
    s.WriteWord(Restrictions);
    s.WriteString(Tag);
    s.WriteInteger(GapX);
    s.WriteInteger(GapY);
    s.WriteByte(BandAlign);
}

void TkmView::ReadRecord(km::StreamReader& s)
{
    const std::uint8_t version = s.version();
    // Only records of version 23 and later store a name, and a version 23 prepared copy does not.
    // Without a stored name, a unique one is made.
    if (version > 23 || (version == 23 && !PreparedCopy))
        Name = s.ReadVersionedString();
    else
        MakeUniqueName();
    VersionMajor = 0;
    VersionMinor = 0;
    // The version bytes, restrictions, tag and gaps exist only in records after version 23. Older
    // records get version 0.0.
    if (version > 23) {
        VersionMajor = s.ReadByte();
        VersionMinor = s.ReadByte();
    }
    Left = s.ReadInteger();
    Top = s.ReadInteger();
    Width = s.ReadInteger();
    Height = s.ReadInteger();
    Flags = s.ReadWord();
    FrameTyp = s.ReadWord();
    FrameWidth = frameWidthFromCode(s.ReadInteger());
    FrameColor = static_cast<km::Color>(s.ReadInteger());
    FrameStyle = s.ReadWord();
    FillColor = static_cast<km::Color>(s.ReadInteger());
    if (!PreparedCopy) {
        DisplayFormat = static_cast<std::uint32_t>(s.ReadInteger());
        DisplayFormatText = s.ReadVersionedString();
    }
    // The memo slot is read in every version. For a prepared copy it holds the expanded text,
    // which lands in Memo.
    s.ReadVersionedMemo(Memo);
    if (version > 22 && !PreparedCopy) {
        s.ReadVersionedMemo(Script);
        Visible = s.ReadWord() != 0;
    }
    if (version > 23) {
        Restrictions = s.ReadWord();
        Tag = s.ReadVersionedString();
        GapX = s.ReadInteger();
        GapY = s.ReadInteger();
    }
    // BandAlign is present only when the record's major version is above 1; otherwise the field
    // keeps its earlier value.
    if (VersionMajor > 1)
        BandAlign = s.ReadByte();
}

void TkmView::WriteXmlAttributes(QIODevice& stream) const
{
    // Only the opening part of the element is written here: no closing '>' follows the attributes.
    QString out = QLatin1Char('<') + XmlElementName() + QLatin1Char(' ');
    QStringList attributes;
    auto add = [&attributes](const QString& name, const QString& value) {
        attributes << name + QStringLiteral("=\"") + value + QLatin1Char('"');
    };
    add(QStringLiteral("Name"), km::EscapeXml(Name));
    add(QStringLiteral("Left"), QString::number(Left));
    add(QStringLiteral("Top"), QString::number(Top));
    add(QStringLiteral("Width"), QString::number(Width));
    add(QStringLiteral("Height"), QString::number(Height));
    add(QStringLiteral("Color"), QString::number(static_cast<std::int32_t>(XmlColor())));
    if (!Visible)
        add(QStringLiteral("Visible"), QStringLiteral("False"));
    // The frame sides map to bit 1 for left, 2 for right, 4 for top and 8 for bottom. A frame on
    // the left and bottom gives 9.
    int typ = 0;
    if (FrameTyp & fbLeft) typ |= 1;
    if (FrameTyp & fbRight) typ |= 2;
    if (FrameTyp & fbTop) typ |= 4;
    if (FrameTyp & fbBottom) typ |= 8;
    add(QStringLiteral("Frame.Typ"), QString::number(typ));
    char buf[32];
    // to_chars writes the shortest form that reads back as the same float, so 1.5 stays 1.5 with
    // no trailing zeros.
    const auto res = std::to_chars(buf, buf + sizeof buf, FrameWidth);
    add(QStringLiteral("Frame.Width"), QString::fromLatin1(buf, res.ptr - buf));
    add(QStringLiteral("Frame.Color"), QString::number(static_cast<std::int32_t>(FrameColor)));
    add(QStringLiteral("Frame.Style"), QString::number(FrameStyle));
    add(QStringLiteral("GapX"), QString::number(GapX));
    add(QStringLiteral("GapY"), QString::number(GapY));
    add(QStringLiteral("TagStr"), km::EscapeXml(Tag));
    add(QStringLiteral("Memo.text"), km::EscapeXml(km::JoinLines(Memo)));
    // baRest is written as 4 and baTop as 0; every other alignment keeps its own number.
    const int align = BandAlign == baRest ? 4 : BandAlign == baTop ? 0 : BandAlign;
    add(QStringLiteral("Align"), QString::number(align));
    // A view with a script names one handler, Name followed by OnBeforePrint, for all three
    // events.
    if (!Script.isEmpty()) {
        const QString handler = Name + QStringLiteral("OnBeforePrint");
        add(QStringLiteral("OnBeforePrint"), handler);
        add(QStringLiteral("OnClick"), handler);
        add(QStringLiteral("OnActivate"), handler);
    }
    int restrictions = 0;
    // Any one of the edit restrictions sets bit 1; size, move and delete map to bits 2, 4 and 8.
    if (Restrictions & (rsDontEditMemo | rsDontEditScript | rsDontEditContents | rsDontModify)) restrictions |= 1;
    if (Restrictions & rsDontSize) restrictions |= 2;
    if (Restrictions & rsDontMove) restrictions |= 4;
    if (Restrictions & rsDontDelete) restrictions |= 8;
    add(QStringLiteral("Restrictions"), QString::number(restrictions));
    out += attributes.join(QLatin1Char(' '));
    // The text is encoded with the current codec before it is written.
    stream.write(km::TextCodec::current().encode(out));
}
