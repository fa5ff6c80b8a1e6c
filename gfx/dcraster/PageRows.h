#pragma once
// Reading a page's rows as the DCRASTER output needs them: one grey value or the three colour
// values of each pixel, packed as the encoder keeps them, straight from the page's layout.
#include "common/PageImage.h"

#include <cstdint>

namespace tq::gfx {

// Grey value of a pixel: weights that sum to 1 << 20, so white stays 255.
inline std::uint8_t GreyOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return static_cast<std::uint8_t>((red * 313524u + green * 615514u + blue * 119538u) >> 20);
}

// Writes the page.width pixels of row y into out as the encoder packs them: red in the low
// byte, green, blue above it; with grey, the grey value alone. 24- and 32-bit pixels are blue,
// green, red in memory; 4-bit (high nibble first) and 8-bit pixels go through the palette; any
// other depth reads as white.
void ReadPixelRow(const PageImage& page, std::uint32_t y, bool grey, std::uint32_t* out);

// Whether rows a and b hold the same bytes for their page.width pixels, so that they read the
// same; pages are mostly white rows one after the other.
bool SameRows(const PageImage& page, std::uint32_t a, std::uint32_t b);

} // namespace tq::gfx
