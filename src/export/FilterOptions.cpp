/*
 * Binds named export options to fields of a filter through getter and setter closures, and
 * converts values to and from typed and textual forms. Each Add overload captures a reference to
 * the field, so the bound object must outlive the option list. Assign and AssignText look an
 * option up by name without regard to case and check the value against the option's type and
 * members. They raise km::Error, naming the expected form, when it does not fit. ReadText turns
 * the stored value back into the same textual forms.
 */
#include "export/FilterOptions.h"

#include "platform/Error.h"

#include <cmath>

namespace {

// Every parse failure ends here, so messages share one shape: the option name, the rejected text
// and what would have fitted.
[[noreturn]] void badValue(const TkmFilterOption& option, const QString& text, const QString& expected)
{
    throw km::Error(QStringLiteral("Option \"%1\" cannot take \"%2\": %3 expected").arg(option.Name, text, expected));
}

// Names are compared without case after trimming the input, and the result is the member's
// position: "center" among Left, Center, Right gives 1. An unknown name throws instead of
// returning.
int memberIndex(const TkmFilterOption& option, const QString& name)
{
    for (int i = 0; i < option.Members.size(); ++i) {
        if (option.Members.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    badValue(option, name, QStringLiteral("one of ") + option.Members.join(QStringLiteral(", ")));
}

// One bit per member: three members give 0b111 = 7.
unsigned allMembers(const TkmFilterOption& option) { return (1u << option.Members.size()) - 1; }

bool boolFromText(const TkmFilterOption& option, const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    badValue(option, text, QStringLiteral("true or false"));
}

double realFromText(const TkmFilterOption& option, const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        badValue(option, text, QStringLiteral("a number"));
    return value;
}

int integerFromText(const TkmFilterOption& option, const QString& text)
{
    bool ok = false;
    // Base 0 lets Qt choose the base from the prefix: "0x1F" gives 31 and "17" gives 17.
    const int value = text.trimmed().toInt(&ok, 0);
    if (!ok)
        badValue(option, text, QStringLiteral("a whole number"));
    return value;
}

// Colours are stored with red in the low byte, so "#102030" is reordered. It is read as 0x102030,
// then 0x10 | 0x2000 | 0x300000 = 0x302010. "none" gives kNoColor, and other text is taken as the
// stored number itself.
km::Color colorFromText(const TkmFilterOption& option, const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return km::kNoColor;
    bool ok = false;
    // Only exactly seven characters count as the hash form. "#FFF" falls to the number branch,
    // where toUInt rejects it and the error is raised.
    if (t.startsWith(QLatin1Char('#')) && t.size() == 7) {
        const unsigned rgb = t.mid(1).toUInt(&ok, 16);
        if (ok)
            return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    } else {
        const unsigned value = t.toUInt(&ok, 0);
        if (ok)
            return value;
    }
    badValue(option, text, QStringLiteral("a colour (#RRGGBB, a number or none)"));
}

}  // namespace

void TkmFilterOptions::Add(TkmFilterOption option) { options_.push_back(std::move(option)); }

void TkmFilterOptions::Add(const QString& name, bool& value)
{
    Add({name, TkmOptionType::Boolean, {}, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) { value = v.toBool(); }});
}

void TkmFilterOptions::Add(const QString& name, int& value)
{
    Add({name, TkmOptionType::Integer, {}, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) { value = v.toInt(); }});
}

void TkmFilterOptions::Add(const QString& name, QString& value)
{
    Add({name, TkmOptionType::Text, {}, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) { value = v.toString(); }});
}

void TkmFilterOptions::Add(const QString& name, QChar& value)
{
    Add({name, TkmOptionType::Char, {}, [&value] { return km::Variant(QString(value)); },
         [&value](const km::Variant& v) {
             const QString text = v.toString();
             if (!text.isEmpty())
                 value = text.at(0);
         }});
}

void TkmFilterOptions::AddScale(const QString& name, double& value)
{
    Add({name, TkmOptionType::Real, {}, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) {
             const double scale = v.toDouble();
             // NaN, infinities, zero and negatives all become 1.0. For example, -2 or 0 give 1.0,
             // while 0.5 is kept.
             value = std::isfinite(scale) && scale > 0 ? scale : 1.0;
         }});
}

void TkmFilterOptions::AddReal(const QString& name, double& value)
{
    Add({name, TkmOptionType::Real, {}, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) { value = v.toDouble(); }});
}

void TkmFilterOptions::AddColor(const QString& name, km::Color& value)
{
    Add({name, TkmOptionType::Color, {}, [&value] { return km::Variant::fromInt64(value); },
         [&value](const km::Variant& v) { value = static_cast<km::Color>(std::llround(v.toDouble())); }});
}

void TkmFilterOptions::AddEnum(const QString& name, int& value, const QStringList& members)
{
    Add({name, TkmOptionType::Enum, members, [&value] { return km::Variant(value); },
         [&value](const km::Variant& v) { value = v.toInt(); }});
}

void TkmFilterOptions::AddSet(const QString& name, unsigned& bits, const QStringList& members)
{
    Add({name, TkmOptionType::Set, members, [&bits] { return km::Variant::fromInt64(bits); },
         [&bits](const km::Variant& v) { bits = static_cast<unsigned>(v.toInt()); }});
}

// Returns the first case-insensitive match as a pointer into options_. A later Add may reallocate
// the vector and invalidate it.
const TkmFilterOption* TkmFilterOptions::Find(const QString& name) const
{
    for (const TkmFilterOption& option : options_) {
        if (option.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &option;
    }
    return nullptr;
}

// Unlike Find, never returns empty-handed: an unknown name throws, listing every known option
// name.
const TkmFilterOption& TkmFilterOptions::Get(const QString& name) const
{
    if (const TkmFilterOption* option = Find(name))
        return *option;
    QStringList names;
    for (const TkmFilterOption& option : options_)
        names << option.Name;
    throw km::Error(QStringLiteral("Unknown option \"%1\" (options: %2)").arg(name, names.join(QStringLiteral(", "))));
}

km::Variant TkmFilterOptions::Read(const QString& name) const { return Get(name).Get(); }

// A string value such as "true" aimed at a non-text option is handed to AssignText for parsing.
// Enumeration and set values are checked against the members before the setter runs. Other types
// go straight to the setter, which converts through the Variant.
void TkmFilterOptions::Assign(const QString& name, const km::Variant& value)
{
    const TkmFilterOption& option = Get(name);
    if (value.isString() && option.Type != TkmOptionType::Text && option.Type != TkmOptionType::Char) {
        AssignText(name, value.rawString());
        return;
    }
    const QString members = QStringLiteral("one of ") + option.Members.join(QStringLiteral(", "));
    switch (option.Type) {
    case TkmOptionType::Enum: {
        const int index = value.toInt();
        if (index < 0 || index >= option.Members.size())
            badValue(option, value.toString(), members);
        option.Set(km::Variant(index));
        return;
    }
    case TkmOptionType::Set: {
        const int bits = value.toInt();
        // Negative values and any bit beyond the members fail. With two members the mask is 3, so
        // 5 is rejected because bit 2 is set.
        if (bits < 0 || (static_cast<unsigned>(bits) & ~allMembers(option)))
            badValue(option, value.toString(), QStringLiteral("a set of ") + option.Members.join(QStringLiteral(", ")));
        option.Set(km::Variant(bits));
        return;
    }
    default:
        option.Set(value);
    }
}

void TkmFilterOptions::AssignText(const QString& name, const QString& text)
{
    const TkmFilterOption& option = Get(name);
    switch (option.Type) {
    case TkmOptionType::Boolean: option.Set(km::Variant(boolFromText(option, text))); return;
    case TkmOptionType::Integer: option.Set(km::Variant(integerFromText(option, text))); return;
    case TkmOptionType::Real: option.Set(km::Variant(realFromText(option, text))); return;
    case TkmOptionType::Char:
    case TkmOptionType::Text: option.Set(km::Variant(text)); return;
    case TkmOptionType::Color: option.Set(km::Variant::fromInt64(colorFromText(option, text))); return;
    case TkmOptionType::Enum: option.Set(km::Variant(memberIndex(option, text))); return;
    // Pieces are split on commas, and empty pieces are skipped. Each name sets bit 1 << its index,
    // so "Top, Bottom" gives 1 | 2 = 3, and a repeated name sets the same bit again. An unknown
    // name throws before the setter runs, so the field keeps its old value.
    case TkmOptionType::Set: {
        unsigned bits = 0;
        for (const QString& member : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!member.trimmed().isEmpty())
                bits |= 1u << memberIndex(option, member);
        }
        option.Set(km::Variant::fromInt64(bits));
        return;
    }
    }
}

// Produces the forms AssignText reads. Sets list member names in index order, joined by commas
// without spaces. An enumeration index outside the members gives an empty string, because
// QStringList::value returns a default string for it.
QString TkmFilterOptions::ReadText(const QString& name) const
{
    const TkmFilterOption& option = Get(name);
    const km::Variant value = option.Get();
    switch (option.Type) {
    case TkmOptionType::Boolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case TkmOptionType::Real: return QString::number(value.toDouble());
    case TkmOptionType::Enum: return option.Members.value(value.toInt());
    case TkmOptionType::Set: {
        QStringList members;
        const auto bits = static_cast<unsigned>(value.toDouble());
        for (int i = 0; i < option.Members.size(); ++i) {
            if (bits & (1u << i))
                members << option.Members.at(i);
        }
        return members.join(QLatin1Char(','));
    }
    default: return value.toString();
    }
}
