#pragma once
// Page resolution from the DEVMODE's print quality and y resolution.
#include <cstdint>

namespace tq::gfx {

struct PageResolution {
    std::uint16_t xdpi = 600;
    std::uint16_t ydpi = 600;
    std::uint16_t passMode = 0;
};

PageResolution ResolvePageResolution(short printQuality, short yResolution);

// For the head-pass printers a page resolution must divide the head's by 1, 2, 4 or 8;
// any other becomes half the head's. changed tells whether it was forced.
std::uint16_t FitToHead(std::uint16_t dpi, std::uint16_t deviceRes, bool& changed);

} // namespace tq::gfx
