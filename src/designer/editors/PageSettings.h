#pragma once

#include <QString>

#include <optional>

// Millimetres as the options dialogs show and read them.
namespace km::design {

// Pixels (report units) shown in millimetres: pixels × 5 ÷ 18, at most 2
// decimals, without trailing zeros ("10", "12.5").
QString PixelsAsMillimetres(int pixels);
// A typed length in millimetres (point or comma) in pixels, mm × 18 ÷ 5
// rounded; nothing when it is not a number or negative.
std::optional<int> MillimetresAsPixels(const QString& text);
// A typed paper side in millimetres in tenths of a millimetre, rounded;
// nothing when it is not a positive number.
std::optional<int> MillimetresAsTenths(const QString& text);
// A typed whole number from 0 to `most`; nothing otherwise.
std::optional<int> WholeNumber(const QString& text, int most);

}  // namespace km::design
