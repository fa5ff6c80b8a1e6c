#pragma once
// A page handed to a document processor, and the header of a stored page.
#include "common/JobParams.h"

#include <cstdint>

namespace tq::gfx {

struct PageImage {
    std::uint8_t* bits = nullptr; // first row (the top of the page)
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0; // bytes from one row to the next
    std::uint16_t xdpi = 0;
    std::uint16_t ydpi = 0;
    std::uint8_t bitsPerPixel = 24;  // 1, 4, 8, 24 or 32
    std::uint32_t palette[256] = {}; // blue, green, red, 0; for 4 and 8 bits per pixel

    // Bytes covered by the rows: height x pitch (pitch taken as positive).
    std::uint64_t ByteSize() const;
    // Start of row y.
    std::uint8_t* Row(std::uint32_t y) const { return bits + std::int64_t(y) * pitch; }
};

// Logs the page as the processor's page rendering (named by `who`) receives it; false, and
// logged, for a page without a resolution or without rows, which no rendering can print.
bool AcceptPage(const char* who, const PageImage& page, const JobParams& params);

} // namespace tq::gfx
