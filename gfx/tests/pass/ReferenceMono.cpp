/*
 * Reduces a page to one-bit rows through a chain of FreeImage calls: wrap, grey palette, optional
 * gamma, threshold or dither, invert, copy out.
 */
#include "ReferenceMono.h"

#include <FreeImage.h>

namespace tq::gfx::test {

bool ReferenceMono(const PageImage& page, const MonoSettings& settings, std::vector<std::uint8_t>& rows,
                   std::uint32_t& pitch)
{
    FIBITMAP* wrapper = FreeImage_ConvertFromRawBitsEx(FALSE, page.bits, FIT_BITMAP, int(page.width), int(page.height),
                                                       page.pitch, page.bitsPerPixel, 0, 0, 0, FALSE);
    if (!wrapper)
        return false;
    if (page.bitsPerPixel <= 8) {
        RGBQUAD* pal = FreeImage_GetPalette(wrapper);
        const unsigned n = 1u << page.bitsPerPixel;
        for (unsigned i = 0; i < n; ++i) {
            // A 4-bit index is scaled by 16, so 15 becomes 240, not 255.
            const BYTE v = BYTE(page.bitsPerPixel == 8 ? i : i * 256 / n);
            pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
            pal[i].rgbReserved = 0;
        }
    }
    FIBITMAP* source = wrapper;
    FIBITMAP* adjusted = nullptr;
    if (settings.gamma > 0 && settings.gamma != 1.0) {
        // The wrapper shares the caller's pixels and gamma works in place, so it is applied to a
        // clone.
        adjusted = FreeImage_Clone(source);
        FreeImage_AdjustGamma(adjusted, settings.gamma);
        source = adjusted;
    }
    // Thresholds 0 and 255 select dithering.
    FIBITMAP* mono = settings.threshold != 0 && settings.threshold != 255
                         ? FreeImage_Threshold(source, settings.threshold)
                         : FreeImage_Dither(source, FID_FS);
    if (adjusted)
        FreeImage_Unload(adjusted);
    FreeImage_Unload(wrapper);
    if (!mono)
        return false;
    FreeImage_Invert(mono);
    pitch = FreeImage_GetPitch(mono);
    rows.assign(std::size_t(pitch) * page.height, 0);
    // FALSE for top-down here and in the wrapping call keeps the page's first row first.
    FreeImage_ConvertToRawBits(rows.data(), mono, int(pitch), 1, 0, 0, 0, FALSE);
    FreeImage_Unload(mono);
    return true;
}

} // namespace tq::gfx::test
