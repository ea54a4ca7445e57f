#pragma once

#include <cstdint>

namespace km {

// Size, unprintable margins and printable area of one paper on the current
// printer, in device pixels and in report units. Every report page keeps
// one; the twelve fields are stored in this order.
struct PageMetrics {
    std::int32_t DevicePageWidth = 0;
    std::int32_t DevicePageHeight = 0;
    std::int32_t PageWidth = 0;
    std::int32_t PageHeight = 0;
    std::int32_t DeviceOffsetX = 0;
    std::int32_t DeviceOffsetY = 0;
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;
    std::int32_t DevicePrintWidth = 0;
    std::int32_t DevicePrintHeight = 0;
    std::int32_t PrintWidth = 0;
    std::int32_t PrintHeight = 0;

    friend bool operator==(const PageMetrics&, const PageMetrics&) = default;
};

}  // namespace km
