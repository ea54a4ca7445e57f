#pragma once

#include "platform/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// How the object inspector shows a property's value and reads it back,
// by the property's kind word (pdString ... pdSingle).
namespace km::design {

// The colour names the inspector offers, with the values they stand for:
// sixteen plain colours, "clTransparent" (no colour) and the 25 system
// colours (42 in all).
const std::vector<std::pair<QString, std::uint32_t>>& ColorVocabulary();
std::optional<std::uint32_t> ColorByName(const QString& name);

// Numbers as the inspector shows them: fixed with two decimals, in
// exponent notation beyond four integer digits.
QString FloatText(double value);

// The display text of a value text of that kind: floats with two
// decimals, booleans "True" or "False", colours by name or "$" + six
// hexadecimal digits, enumerations with values by name.
QString DisplayText(std::uint16_t kind, const QString& text, const QStringList& enumNames,
                    const QList<km::Variant>& enumValues);

// The typed value of a row's text; a text that cannot be read as its type
// raises km::ConversionError.
km::Variant TypedValue(std::uint16_t kind, const QString& text, const QStringList& enumNames,
                       const QList<km::Variant>& enumValues);

// Whether the enumeration has values of its own (not just one empty value).
bool HasEnumValues(const QList<km::Variant>& enumValues);

}  // namespace km::design
