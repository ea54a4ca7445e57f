#pragma once

#include "platform/Rounding.h"

namespace km::units {

// Report units per inch: positions and sizes on report pages are integers
// in units of 1/91.6256157635468 inch (93 / 1.015).
inline constexpr double kUnitsPerInch = 91.6256157635468;
// Screen and measuring resolution.
inline constexpr double kScreenDpi = 96.0;
// The page properties WIDTH and HEIGHT use a flat 18/5 units per millimetre.
inline constexpr double kPagePropertyUnitsPerMm = 18.0 / 5.0;

// Tenths of a millimetre to report units.
inline int fromTenthMm(double tenths) { return roundToInt(tenths * kUnitsPerInch / 254.0); }
// Report units to tenths of a millimetre.
inline int toTenthMm(double units) { return roundToInt(units * 254.0 / kUnitsPerInch); }
// Device pixels at the given resolution to report units.
inline int fromDevice(double pixels, double dpi) { return roundToInt(pixels * kUnitsPerInch / dpi); }
// Report units to device pixels at the given resolution.
inline int toDevice(double units, double dpi) { return roundToInt(units * dpi / kUnitsPerInch); }
// Font size in points to the pixel height used for measuring and drawing.
inline int fontPixelSize(double points) { return roundToInt(points * kScreenDpi / 72.0); }

}  // namespace km::units
