#pragma once

#include <cmath>
#include <cstdint>

namespace km {

// Rounds to the nearest integer with halves going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Every "round" of the system uses this.
inline double roundHalfEven(double x)
{
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff > 0.5)
        return fl + 1.0;
    if (diff < 0.5)
        return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

inline int roundToInt(double x) { return static_cast<int>(roundHalfEven(x)); }
inline std::int64_t roundToInt64(double x) { return static_cast<std::int64_t>(roundHalfEven(x)); }

}  // namespace km
