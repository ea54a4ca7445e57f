#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace km {

// Splits a field reference "Dataset.Field" at the last dot outside double
// quotes into the dataset and the field; the field part loses its enclosing
// quotes. Nothing without such a dot.
std::optional<std::pair<QString, QString>> SplitFieldReference(const QString& text);

}  // namespace km
