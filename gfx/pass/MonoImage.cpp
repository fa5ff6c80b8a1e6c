#include "pass/MonoImage.h"

#include "common/GfxLog.h"
#include "common/PrivateFile.h"

#include <FreeImage.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tq::gfx {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// Page memory as a bitmap without a copy. Read bottom-up: scan line 0 of the bitmap is the
// page's first row (wrapping top-down would flip the caller's rows in place).
Bitmap Wrap(const PageImage& page) {
    return Bitmap(FreeImage_ConvertFromRawBitsEx(FALSE, page.bits, FIT_BITMAP, int(page.width),
                                                 int(page.height), page.pitch, page.bitsPerPixel,
                                                 0, 0, 0, FALSE));
}

void SetGreyPalette(FIBITMAP* bmp, unsigned bpp) {
    RGBQUAD* pal = FreeImage_GetPalette(bmp);
    if (!pal)
        return;
    const unsigned n = 1u << bpp;
    for (unsigned i = 0; i < n; ++i) {
        const BYTE v = BYTE(bpp == 8 ? i : i * 256 / n);
        pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = v;
        pal[i].rgbReserved = 0;
    }
}

int DumpMonoLevel() {
    const char* v = std::getenv("DUMP_MONO");
    return v ? std::atoi(v) : 0;
}

// Saves an upright copy of a mono bitmap (bit 1 = ink) for diagnosis.
void SaveTempImage(FIBITMAP* mono) {
    const std::string path = log::TempFolder() + "/" + "ConvertColorToMono-2" + ".png";
    log::Write("%s: %s\n", "save_temp_image", path.c_str());
    Bitmap copy(FreeImage_Clone(mono));
    if (!copy)
        return;
    RGBQUAD* pal = FreeImage_GetPalette(copy.get());
    pal[0].rgbRed = pal[0].rgbGreen = pal[0].rgbBlue = 255;
    pal[1].rgbRed = pal[1].rgbGreen = pal[1].rgbBlue = 0;
    FreeImage_FlipVertical(copy.get());
    SaveImagePrivately(FIF_PNG, copy.get(), path, PNG_DEFAULT);
}

} // namespace

bool ConvertToMono(const PageImage& page, const MonoSettings& settings, OwnedPage& out) {
    if (page.bitsPerPixel == 1)
        return false;
    Bitmap wrapper = Wrap(page);
    if (!wrapper) {
        log::Write("%s: failed to assemble to bitmap\n", settings.who);
        return false;
    }
    if (page.bitsPerPixel <= 8)
        SetGreyPalette(wrapper.get(), page.bitsPerPixel);
    FIBITMAP* source = wrapper.get();
    Bitmap adjusted;
    if (settings.gamma > 0 && settings.gamma != 1.0) {
        log::Write("adjust gamma %f\n", settings.gamma);
        // Gamma works in place; a copy keeps the caller's page as it was.
        adjusted.reset(FreeImage_Clone(source));
        if (adjusted) {
            FreeImage_AdjustGamma(adjusted.get(), settings.gamma);
            source = adjusted.get();
        }
    }
    GFX_CHECKPOINT();
    Bitmap mono;
    if (settings.threshold != 0 && settings.threshold != 255) {
        log::Write("use threshold %u\n", unsigned(settings.threshold));
        mono.reset(FreeImage_Threshold(source, settings.threshold));
    } else {
        mono.reset(FreeImage_Dither(source, FID_FS));
    }
    adjusted.reset();
    wrapper.reset();
    GFX_CHECKPOINT();
    if (!mono || FreeImage_GetBPP(mono.get()) != 1) {
        log::Write("%s: failed to reduce colors\n", settings.who);
        return false;
    }
    // The reduction gives bit 1 for paper; turned over, bit 1 is ink.
    FreeImage_Invert(mono.get());
    if (DumpMonoLevel() > 0)
        SaveTempImage(mono.get());
    GFX_CHECKPOINT();

    const unsigned pitch = FreeImage_GetPitch(mono.get());
    out.page = page;
    out.page.bitsPerPixel = 1;
    out.page.pitch = std::int32_t(pitch);
    out.bits.reset(new std::uint8_t[std::size_t(pitch) * page.height]());
    out.page.bits = out.bits.get();
    FreeImage_ConvertToRawBits(out.bits.get(), mono.get(), int(pitch), 1, 0, 0, 0, FALSE);
    return true;
}

OwnedPage BlankMono(const PageImage& page) {
    OwnedPage o;
    o.page = page;
    o.page.bitsPerPixel = 1;
    o.page.pitch = std::int32_t(((page.width + 31) / 32) * 4);
    o.bits.reset(new std::uint8_t[std::size_t(o.page.pitch) * page.height]());
    o.page.bits = o.bits.get();
    return o;
}

OwnedPage CopyPage(const PageImage& page) {
    OwnedPage o;
    o.page = page;
    const std::size_t rowBytes = std::size_t(page.pitch < 0 ? -page.pitch : page.pitch);
    o.page.pitch = std::int32_t(rowBytes);
    o.bits.reset(new std::uint8_t[rowBytes * page.height]);
    for (std::uint32_t y = 0; y < page.height; ++y)
        std::memcpy(o.bits.get() + y * rowBytes, page.Row(y), rowBytes);
    o.page.bits = o.bits.get();
    return o;
}

void TurnHalf(PageImage& mono) {
    const std::uint32_t w = mono.width;
    const std::size_t rowBytes = (w + 7) / 8;
    std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[rowBytes]), b(new std::uint8_t[rowBytes]);
    // Mirrors a row across its width into dst.
    auto mirror = [&](const std::uint8_t* src, std::uint8_t* dst) {
        std::memset(dst, 0, rowBytes);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (!src[x >> 3]) {
                x |= 7;
                continue;
            }
            if (src[x >> 3] & (0x80 >> (x & 7))) {
                const std::uint32_t m = w - 1 - x;
                dst[m >> 3] |= std::uint8_t(0x80 >> (m & 7));
            }
        }
    };
    for (std::uint32_t top = 0, bottom = mono.height; top < bottom; ++top) {
        --bottom;
        std::uint8_t* rt = mono.Row(top);
        std::uint8_t* rb = mono.Row(bottom);
        mirror(rt, a.get());
        if (top != bottom) {
            mirror(rb, b.get());
            std::memcpy(rt, b.get(), rowBytes);
        }
        std::memcpy(rb, a.get(), rowBytes);
    }
}

bool IsRed(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    const int b = blue, g = green, r = red;
    return std::abs(b - g) < 40 && r - b > 30 && r - g > 30 && r > 160;
}

OwnedPage SplitBlackRed(const PageImage& page) {
    OwnedPage o;
    o.page = page;
    o.page.width = page.width * 2;
    o.page.bitsPerPixel = 24;
    o.page.pitch = std::int32_t((o.page.width * 3 + 3) & ~3u);
    const std::size_t size = std::size_t(o.page.pitch) * page.height;
    o.bits.reset(new std::uint8_t[size]);
    std::memset(o.bits.get(), 0xFF, size);
    o.page.bits = o.bits.get();
    const unsigned bpp = page.bitsPerPixel;
    for (std::uint32_t y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.Row(y);
        std::uint8_t* left = o.page.Row(y);
        std::uint8_t* right = left + std::size_t(page.width) * 3;
        for (std::uint32_t x = 0; x < page.width; ++x) {
            std::uint8_t bgr[3];
            if (bpp == 24 || bpp == 32) {
                std::memcpy(bgr, src + std::size_t(x) * (bpp / 8), 3);
            } else if (bpp == 8 || bpp == 4) {
                const unsigned index = bpp == 8 ? src[x] : (src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
                const std::uint32_t entry = page.palette[index];
                bgr[0] = std::uint8_t(entry);
                bgr[1] = std::uint8_t(entry >> 8);
                bgr[2] = std::uint8_t(entry >> 16);
            } else {
                // One bit: bit 1 is ink, printed black.
                const bool ink = src[x >> 3] & (0x80 >> (x & 7));
                bgr[0] = bgr[1] = bgr[2] = ink ? 0 : 255;
            }
            std::uint8_t* dst = IsRed(bgr[0], bgr[1], bgr[2]) ? right : left;
            std::memcpy(dst + std::size_t(x) * 3, bgr, 3);
        }
    }
    return o;
}

} // namespace tq::gfx
