/*
 * Converts property values between the text stored for a property and what the inspector shows or
 * assigns, picking a rule from the bits set in the kind word. Integers are read as decimal or "$"
 * hexadecimal by one helper that both directions share, and colours go through a name table built
 * once. DisplayText turns stored text into shown text and falls back to its input when it cannot
 * read it. TypedValue turns edited text into a km::Variant and throws km::ConversionError when a
 * number cannot be read.
 */
#include "designer/properties/PropertyText.h"

#include "model/KmObject.h"
#include "platform/Error.h"

#include <cmath>

namespace km::design {

namespace {

// Trims the text, then accepts decimal, "$" hexadecimal or "-$" negative hexadecimal: "12" gives
// 12, "$1F" gives 31 and "-$10" gives -16. Anything unreadable, the empty text included, gives no
// value.
std::optional<int> readInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value = 0;
    // Hexadecimal digits are read unsigned and then cast to int. So "$80000000" becomes
    // -2147483648, which DisplayText casts back to 0x80000000 and shows as clScrollBar.
    if (t.startsWith(QLatin1Char('$')))
        value = static_cast<int>(t.mid(1).toUInt(&ok, 16));
    else if (t.startsWith(QLatin1String("-$")))
        value = -static_cast<int>(t.mid(2).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// The throwing form of readInteger, used by TypedValue where an unreadable integer must stop the
// assignment. The message quotes the untrimmed text.
int integerOrError(const QString& text)
{
    if (const std::optional<int> value = readInteger(text))
        return *value;
    throw km::ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

const std::vector<std::pair<QString, std::uint32_t>>& ColorVocabulary()
{
    // Built on the first call only. The function-local static hands every later caller the same
    // list. ColorByName and DisplayText both return the first match, so an earlier entry wins.
    static const std::vector<std::pair<QString, std::uint32_t>> names = [] {
        std::vector<std::pair<QString, std::uint32_t>> list = {
            {QStringLiteral("clWhite"), 0xFFFFFF},  {QStringLiteral("clBlack"), 0},
            {QStringLiteral("clMaroon"), 0x80},     {QStringLiteral("clGreen"), 0x8000},
            {QStringLiteral("clOlive"), 0x8080},    {QStringLiteral("clNavy"), 0x800000},
            {QStringLiteral("clPurple"), 0x800080}, {QStringLiteral("clTeal"), 0x808000},
            {QStringLiteral("clGray"), 0x808080},   {QStringLiteral("clSilver"), 0xC0C0C0},
            {QStringLiteral("clRed"), 0xFF},        {QStringLiteral("clLime"), 0xFF00},
            {QStringLiteral("clYellow"), 0xFFFF},   {QStringLiteral("clBlue"), 0xFF0000},
            {QStringLiteral("clFuchsia"), 0xFF00FF}, {QStringLiteral("clAqua"), 0xFFFF00},
            {QStringLiteral("clTransparent"), 0x1FFFFFFF},
        };
        // System colours take consecutive values from 0x80000000 in array order: clScrollBar is
        // 0x80000000, clBackground 0x80000001, and clInfoBk, the 25th, 0x80000018. Inserting or
        // reordering a name shifts every later value and changes what stored numbers mean.
        const char* system[] = {"clScrollBar", "clBackground", "clActiveCaption", "clInactiveCaption", "clMenu",
                                "clWindow", "clWindowFrame", "clMenuText", "clWindowText", "clCaptionText",
                                "clActiveBorder", "clInactiveBorder", "clAppWorkSpace", "clHighlight",
                                "clHighlightText", "clBtnFace", "clBtnShadow", "clGrayText", "clBtnText",
                                "clInactiveCaptionText", "clBtnHighlight", "cl3DDkShadow", "cl3DLight",
                                "clInfoText", "clInfoBk"};
        std::uint32_t value = 0x80000000u;
        for (const char* name : system)
            list.emplace_back(QString::fromLatin1(name), value++);
        return list;
    }();
    return names;
}

// Linear, case-insensitive search for the trimmed name, so " clred " finds 0xFF. An unknown name
// gives nothing, so the caller can try the text as a number.
std::optional<std::uint32_t> ColorByName(const QString& name)
{
    for (const auto& [colorName, value] : ColorVocabulary()) {
        if (colorName.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Switches to exponent notation at an absolute value of 10000. For example, 9999.5 shows
// "9999.50", while 12345.678 and -10000 take the exponent form with three decimals.
QString FloatText(double value)
{
    if (std::fabs(value) >= 10000.0)
        return QString::number(value, 'E', 3);
    return QString::number(value, 'f', 2);
}

// A list holding a single unassigned value counts as having none, so such enumerations fall
// through to plain text.
bool HasEnumValues(const QList<km::Variant>& enumValues)
{
    return !enumValues.isEmpty() && !(enumValues.size() == 1 && enumValues.front().isUnassigned());
}

QString DisplayText(std::uint16_t kind, const QString& text, const QStringList& enumNames,
                    const QList<km::Variant>& enumValues)
{
    // A decimal comma is accepted, so "3,5" shows as "3.50". Text that still cannot be read is
    // shown as it stands.
    if (kind & pdFloat) {
        bool ok = false;
        const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? FloatText(value) : text;
    }
    // Only a number other than zero gives "True" here. "False", "0" and unreadable text such as
    // "yes" all show "False", because readInteger gives nothing for them.
    if (kind & pdBoolean) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("True");
        const std::optional<int> number = text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
                                              ? std::nullopt
                                              : readInteger(text);
        return number && *number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    // The int is cast to unsigned so that negative reads match system colour values. A value with
    // no name shows as "$" with at least six upper-case digits: 0x123456 gives "$123456" and
    // 0x1234 gives "$001234".
    if (kind & pdColor) {
        const std::optional<int> number = readInteger(text);
        if (!number)
            return text;
        const auto value = static_cast<std::uint32_t>(*number);
        for (const auto& [name, colorValue] : ColorVocabulary()) {
            if (colorValue == value)
                return name;
        }
        return QStringLiteral("$%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
    }
    // Compares the stored text with each value's string form, stopping at the shorter of the two
    // lists. Without a match the text is shown unchanged.
    if ((kind & pdEnum) && HasEnumValues(enumValues)) {
        for (int i = 0; i < enumValues.size() && i < enumNames.size(); ++i) {
            if (enumValues.at(i).toString() == text)
                return enumNames.at(i);
        }
    }
    return text;
}

// Tests the kind bits in a different order from DisplayText: enumeration, boolean, colour, float,
// then integer. A kind word with several bits set can therefore be read by a different rule than
// the one that showed it.
km::Variant TypedValue(std::uint16_t kind, const QString& text, const QStringList& enumNames,
                       const QList<km::Variant>& enumValues)
{
    if ((kind & pdEnum) && HasEnumValues(enumValues)) {
        // Names match case-insensitively after trimming, and a name with no value at its index is
        // skipped. If nothing matches, the text is read as an integer, so a raw value such as "2"
        // is also accepted.
        for (int i = 0; i < enumNames.size(); ++i) {
            if (enumNames.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0 && i < enumValues.size())
                return enumValues.at(i);
        }
        return integerOrError(text);
    }
    if (kind & pdBoolean) {
        const QString t = text.trimmed();
        // Everything except empty text, "0" and "false" in any case is true, including "no" and
        // "2".
        return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0);
    }
    if (kind & pdColor) {
        // Names take precedence over numbers. The uint32 value is cast to int, so system colours
        // come back as negative integers.
        if (const std::optional<std::uint32_t> value = ColorByName(text))
            return static_cast<int>(*value);
        return integerOrError(text);
    }
    if (kind & pdFloat) {
        bool ok = false;
        // Trims before replacing commas, so " 1,25 " gives 1.25. An unreadable text throws with
        // the untrimmed text in the message.
        const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw km::ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return value;
    }
    if (kind & pdInteger)
        return integerOrError(text);
    // Every other kind, plain strings included, keeps the text untrimmed.
    return text;
}

}  // namespace km::design
