/*
 * Implements the text object's scripting properties, its binary and XML serialisation, and its
 * height arithmetic. Property names are compared upper-cased. The flag-bit properties share one
 * name table, which both AssignProperty and ReadProperty search. Every property and method call
 * reaches the base class before this class's own handling. WriteRecord and ReadRecord must stay
 * field-for-field in the same order, and the highlight block is present in both only when
 * PreparedCopy is false. LeftoverHeight relies on MinimumHeight to refresh LinePitch before it
 * divides by it.
 */
#include "model/MemoView.h"

#include "platform/Rounding.h"
#include "platform/TextCodec.h"
#include "platform/Units.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QIODevice>

namespace {

// Pairs an upper-case property name with the bit it sets or clears in Flags.
struct FlagName {
    const char* name;
    std::uint16_t bit;
};

// Names are upper-case because findFlag compares them against a name already passed through
// toUpper. flStretched is absent from this table.
constexpr FlagName kFlagNames[] = {
    {"WORDWRAP", flWordWrap},     {"WORDBREAK", flWordBreak}, {"AUTOWIDTH", flAutoWidth},
    {"TEXTONLY", flTextOnly},     {"SUPPRESS", flSuppress},   {"HIDEZEROS", flHideZeros},
    {"UNDERLINES", flUnderlines}, {"RTLREADING", flRTLReading},
};

// Linear search over the eight entries. It returns nullptr for an unknown name, and callers then
// do nothing.
const FlagName* findFlag(const QString& upperName)
{
    for (const FlagName& f : kFlagNames) {
        if (upperName == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}

}  // namespace

// Defaults are stretched, word-wrapped and charset 1; ReadRecord also falls back to charset 1 for
// streams before version 23.
TkmMemoView::TkmMemoView()
{
    NamePrefix = QStringLiteral("Memo");
    ObjKind = okMemo;
    Flags = flStretched | flWordWrap;
    Font.charset = 1;
}

void TkmMemoView::RegisterProperties()
{
    TkmView::RegisterProperties();
    for (const char* n : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"})
        AddProperty(QString::fromLatin1(n), 0);
    AddProperty(QStringLiteral("Font"), pdEditor, QStringLiteral("FontEditor"));
    AddProperty(QStringLiteral("Alignment"), 0);
    AddProperty(QStringLiteral("DisplayFormat"), pdEditor, QStringLiteral("DisplayFormatEditor"));
    AddProperty(QStringLiteral("Highlight"), pdEditor, QStringLiteral("HighlightEditor"));
    for (const char* n : {"LineSpacing", "CharSpacing", "GapX", "GapY"})
        AddProperty(QString::fromLatin1(n), pdInteger);
    for (const char* n : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
        AddProperty(QString::fromLatin1(n), pdBoolean);
    AddProperty(QStringLiteral("Lines.Count"), 0);
    AddProperty(QStringLiteral("Underlines"), pdBoolean);
    AddProperty(QStringLiteral("RTLReading"), pdBoolean);
}

// The base class sees every assignment before this one, and a name it also knows still falls
// through to the checks below. Font sub-properties are tried first and end the call when
// AssignFontProperty reports them handled. For a flag name, true sets the bit and false clears it:
// WORDBREAK set to false turns Flags 6 into 2.
void TkmMemoView::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmView::AssignProperty(name, value);
    const QString n = name.toUpper();
    if (AssignFontProperty(Font, n, value))
        return;
    if (n == QLatin1String("ALIGNMENT"))
        Alignment = static_cast<std::uint32_t>(value.toInt());
    else if (n == QLatin1String("LINESPACING"))
        LineSpacing = value.toInt();
    else if (n == QLatin1String("CHARSPACING"))
        CharSpacing = value.toInt();
    else if (const FlagName* flag = findFlag(n))
        Flags = value.toBool() ? (Flags | flag->bit) : (Flags & ~flag->bit);
}

// Returns the first assigned result, in the order base class, font, own fields, flag bits. An
// unknown name yields an unassigned Variant so callers can tell it apart. LINES.COUNT counts the
// lines of Memo, not the expanded or wrapped text.
km::Variant TkmMemoView::ReadProperty(const QString& name)
{
    km::Variant result = TkmView::ReadProperty(name);
    if (!result.isUnassigned())
        return result;
    const QString n = name.toUpper();
    result = ReadFontProperty(Font, n);
    if (!result.isUnassigned())
        return result;
    if (n == QLatin1String("ALIGNMENT")) return static_cast<int>(Alignment);
    if (n == QLatin1String("LINESPACING")) return LineSpacing;
    if (n == QLatin1String("CHARSPACING")) return CharSpacing;
    if (n == QLatin1String("LINES.COUNT")) return static_cast<int>(Memo.size());
    if (const FlagName* flag = findFlag(n))
        return (Flags & flag->bit) != 0;
    return {};
}

// Both the base method and the LINES list method are called for every name. The list result is
// returned when it is assigned; otherwise the base result is returned.
km::Variant TkmMemoView::CallMethod(const QString& name, const km::Variant& arg1, const km::Variant& arg2,
                                    const km::Variant& arg3)
{
    km::Variant result = TkmStretcheable::CallMethod(name, arg1, arg2, arg3);
    const km::Variant lines = CallListMethod(Memo, QStringLiteral("LINES"), name, arg1, arg2, arg3);
    return lines.isUnassigned() ? result : lines;
}

// The field order here is the stream format and must match ReadRecord exactly. Prepared copies
// leave out the highlight settings. The charset goes out as a whole word, but only its low byte is
// kept on reading.
void TkmMemoView::WriteRecord(km::StreamWriter& s) const
{
    TkmView::WriteRecord(s);
    s.WriteString(Font.name);
    s.WriteInteger(Font.size);
    s.WriteWord(Font.styleWord());
    s.WriteInteger(static_cast<std::int32_t>(Font.color));
    s.WriteInteger(static_cast<std::int32_t>(Alignment));
    s.WriteWord(Font.charset);
    if (!PreparedCopy) {
        s.WriteWord(HighlightFontStyle);
        s.WriteInteger(static_cast<std::int32_t>(HighlightFontColor));
        s.WriteInteger(static_cast<std::int32_t>(HighlightFillColor));
        s.WriteString(HighlightCondition);
    }
    s.WriteInteger(LineSpacing);
    s.WriteInteger(CharSpacing);
}

// Mirrors WriteRecord, with version rules. Below version 23 the stored charset word is read but
// replaced by 1. The spacing values are read only above version 23, so older streams keep the
// current values. Exactly version 21 also turns word wrap on.
void TkmMemoView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    Font.name = s.ReadVersionedString();
    Font.size = s.ReadInteger();
    Font.setStyleWord(s.ReadWord());
    Font.color = static_cast<km::Color>(s.ReadInteger());
    Alignment = static_cast<std::uint32_t>(s.ReadInteger());
    const std::uint16_t charset = s.ReadWord();
    Font.charset = s.version() < 23 ? 1 : static_cast<std::uint8_t>(charset & 0xFF);
    if (!PreparedCopy) {
        HighlightFontStyle = s.ReadWord();
        HighlightFontColor = static_cast<km::Color>(s.ReadInteger());
        HighlightFillColor = static_cast<km::Color>(s.ReadInteger());
        HighlightCondition = s.ReadVersionedString();
    }
    if (s.version() > 23) {
        LineSpacing = s.ReadInteger();
        CharSpacing = s.ReadInteger();
    }
    if (s.version() == 21)
        Flags |= flWordWrap;
}

// Base attributes go to the device first. This object's attributes are then gathered into one
// string and encoded with the current codec in a single write. Most flag attributes appear only
// when set, but WordWrap appears only when cleared. VAlign gives bottom priority over centre:
// Alignment 26 yields HAlign 2 and VAlign 2.
void TkmMemoView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    QString out;
    // Appends ` name="value"` with a leading space. The value is inserted as given, so text fields
    // are escaped at the call.
    auto add = [&out](const char* name, const QString& value) {
        out += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
    };
    if (Flags & flStretched) add("StretchMode", QStringLiteral("smMaxHeight"));
    if (!(Flags & flWordWrap)) add("WordWrap", QStringLiteral("False"));
    if (Flags & flAutoWidth) add("AutoWidth", QStringLiteral("True"));
    if (Flags & flTextOnly) add("AllowExpressions", QStringLiteral("False"));
    if (Flags & flSuppress) add("SuppressRepeated", QStringLiteral("True"));
    if (Flags & flHideZeros) add("HideZeros", QStringLiteral("True"));
    if (Flags & flUnderlines) add("Underlines", QStringLiteral("True"));
    if (Flags & flRTLReading) add("RTLReading", QStringLiteral("True"));
    add("Font.Name", km::EscapeXml(Font.name));
    add("Font.Height", QString::number(FontHeight()));
    add("Font.Color", QString::number(static_cast<std::int32_t>(Font.color)));
    add("Font.Style", QString::number(Font.style));
    add("Highlight.Condition", km::EscapeXml(HighlightCondition));
    add("Highlight.Font.Style", QString::number(HighlightFontStyle));
    add("Highlight.Font.Color", QString::number(static_cast<std::int32_t>(HighlightFontColor)));
    add("Highlight.Color", QString::number(static_cast<std::int32_t>(HighlightFillColor)));
    add("LineSpacing", QString::number(LineSpacing));
    add("CharSpacing", QString::number(CharSpacing));
    add("HAlign", QString::number(Alignment & taHorizontalMask));
    add("VAlign", QString::number((Alignment & taVBottom) ? 2 : (Alignment & taVCenter) ? 1 : 0));
    if (Alignment & taRotated)
        add("Rotation", QStringLiteral("90"));
    stream.write(km::TextCodec::current().encode(out));
}

// Replaces ExpandedText with the blob, decoded by the current codec and split into lines. Memo is
// left unchanged.
void TkmMemoView::LoadFromBlob(const QByteArray& data)
{
    ExpandedText = km::SplitLines(km::TextCodec::current().decode(data));
}

// Negates the pixel size, so subtracting FontHeight adds the font's pixels, as MinimumHeight does.
int TkmMemoView::FontHeight() const { return -km::units::fontPixelSize(Font.size); }

// Returns one line's height plus the frame and both vertical gaps, and refreshes LinePitch as a
// side effect. With FrameWidth 1, LineSpacing 2, GapY 3 and a pixel size of 13, FontHeight is -13,
// LinePitch is 15 and the result is 2 + 2 + 6 + 13 = 23.
int TkmMemoView::MinimumHeight()
{
    LinePitch = LineSpacing - FontHeight();
    return km::roundToInt(2.0 * FrameWidth) + LineSpacing + 2 * GapY - FontHeight();
}

// Returns the space inside Height that whole line pitches cannot fill, plus the frame and gaps.
// MinimumHeight is called only to refresh LinePitch. With Height 100, frame 2, GapY 3 and
// LinePitch 15, the rest is (100 - 2 - 6) % 15 = 2, and the result is 6 + 2 + 2 = 10.
int TkmMemoView::LeftoverHeight()
{
    MinimumHeight();
    const int frame = km::roundToInt(2.0 * FrameWidth);
    // A pitch of zero or less holds no line at all; nothing is left over.
    const int rest = LinePitch > 0 ? (Height - frame - 2 * GapY) % LinePitch : 0;
    return 2 * GapY + rest + frame;
}
