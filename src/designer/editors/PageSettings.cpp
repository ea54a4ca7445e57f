/*
 * Converts between report pixels and the millimetre texts of the options dialogs, and reads typed
 * whole numbers. Each reader returns nothing instead of a value it cannot accept. For example,
 * PixelsAsMillimetres(45) gives 45 × 5 ÷ 18 = "12.5", and MillimetresAsPixels("12,5") gives 45
 * back.
 */
#include "designer/editors/PageSettings.h"

#include "platform/Rounding.h"

#include <cmath>

namespace km::design {

namespace {

std::optional<double> number(const QString& text)
{
    QString t = text.trimmed();
    // A comma counts as the decimal point, so "12,5" and "12.5" both read as 12.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    // Text that is not a number, and values that are not finite, below 0 or above 100000, are
    // refused here before any conversion.
    if (!ok || !std::isfinite(value) || value < 0 || value > 100000)
        return std::nullopt;
    return value;
}

}  // namespace

QString PixelsAsMillimetres(int pixels)
{
    return QString::number(std::round(pixels * 5.0 / 18.0 * 100.0) / 100.0, 'g', 6);
}

std::optional<int> MillimetresAsPixels(const QString& text)
{
    const auto mm = number(text);
    if (!mm)
        return std::nullopt;
    return roundToInt(*mm * 18.0 / 5.0);
}

std::optional<int> MillimetresAsTenths(const QString& text)
{
    const auto mm = number(text);
    if (!mm || *mm <= 0)
        return std::nullopt;
    return roundToInt(*mm * 10.0);
}

std::optional<int> WholeNumber(const QString& text, int most)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > most)
        return std::nullopt;
    return value;
}

}  // namespace km::design
