#pragma once
// The one-bit reduction done by the image library itself (wrap without a copy, grey palette for
// 4 and 8 bits, FreeImage_AdjustGamma, FreeImage_Threshold or FreeImage_Dither with FID_FS,
// FreeImage_Invert): what the module's own reduction must equal bit for bit.
#include "pass/MonoImage.h"

#include <vector>

namespace tq::gfx::test {

// Rows of pitch bytes, top row first, every byte as the library leaves it; false when the
// library gives no bitmap.
bool ReferenceMono(const PageImage& page, const MonoSettings& settings, std::vector<std::uint8_t>& rows,
                   std::uint32_t& pitch);

} // namespace tq::gfx::test
