#pragma once

#include <cstdint>

// Size, printable offset and printable size of one paper, in device pixels
// and in report units. Every page keeps one.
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
};
