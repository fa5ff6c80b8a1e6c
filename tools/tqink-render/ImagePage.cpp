#include "ImagePage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>

namespace tq::render {

void ImagePage::Unload::operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }

bool ImagePage::Load(const std::string& path, std::string& error) {
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        error = path + ": not an image FreeImage can read";
        return false;
    }
    std::unique_ptr<FIBITMAP, Unload> loaded(FreeImage_Load(format, path.c_str(), 0));
    if (!loaded) {
        error = path + ": cannot be read";
        return false;
    }
    loaded.reset(ToStandardBitmap(loaded.release()));
    if (!loaded) {
        error = path + ": pixel type not supported";
        return false;
    }
    bitmap_.reset(FlattenOnPaper(loaded.get()));
    if (!bitmap_) {
        error = path + ": cannot be converted to 24 bits";
        return false;
    }
    return true;
}

FIBITMAP* ImagePage::ToStandardBitmap(FIBITMAP* image) {
    if (!image) return nullptr;
    FIBITMAP* converted = nullptr;
    switch (FreeImage_GetImageType(image)) {
    case FIT_BITMAP: return image;
    // 16-bit grey and colour keep their high bytes; alpha stays for the flattening.
    case FIT_UINT16: converted = FreeImage_ConvertTo8Bits(image); break;
    case FIT_RGB16: converted = FreeImage_ConvertTo24Bits(image); break;
    case FIT_RGBA16: converted = FreeImage_ConvertTo32Bits(image); break;
    // High dynamic range colour: tone-mapped to ordinary pixels.
    case FIT_RGBF:
    case FIT_RGBAF: converted = FreeImage_ToneMapping(image, FITMO_DRAGO03, 0, 0); break;
    // Other single-channel types: scaled linearly to 8 bits.
    default: converted = FreeImage_ConvertToStandardType(image, TRUE); break;
    }
    FreeImage_Unload(image);
    return converted;
}

namespace {

// A 32-bit image whose alpha bytes are all zero has no alpha channel, only padding.
bool allAlphaZero(FIBITMAP* image) {
    const unsigned width = FreeImage_GetWidth(image), height = FreeImage_GetHeight(image);
    for (unsigned y = 0; y < height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(image, int(y));
        for (unsigned x = 0; x < width; ++x)
            if (row[x * 4 + FI_RGBA_ALPHA] != 0) return false;
    }
    return true;
}

} // namespace

FIBITMAP* ImagePage::FlattenOnPaper(FIBITMAP* image) {
    // Transparent parts are paper: an image with alpha is laid on white, not on black.
    const bool padded = FreeImage_GetBPP(image) == 32 && allAlphaZero(image);
    if (FreeImage_IsTransparent(image) && !padded) {
        RGBQUAD white{255, 255, 255, 0};
        FIBITMAP* rgba = FreeImage_GetBPP(image) == 32 ? nullptr : FreeImage_ConvertTo32Bits(image);
        FIBITMAP* flat = FreeImage_Composite(rgba ? rgba : image, FALSE, &white, nullptr);
        if (rgba) FreeImage_Unload(rgba);
        if (flat) return flat;
    }
    return FreeImage_ConvertTo24Bits(image);
}

bool ImagePage::FitTo(std::uint32_t width, std::uint32_t height) {
    if (!bitmap_ || width == 0 || height == 0) return false;
    const double sx = double(width) / FreeImage_GetWidth(bitmap_.get());
    const double sy = double(height) / FreeImage_GetHeight(bitmap_.get());
    const double s = std::min(sx, sy);
    const int w = std::max(1, int(std::lround(FreeImage_GetWidth(bitmap_.get()) * s)));
    const int h = std::max(1, int(std::lround(FreeImage_GetHeight(bitmap_.get()) * s)));
    FIBITMAP* scaled = FreeImage_Rescale(bitmap_.get(), std::min(w, int(width)), std::min(h, int(height)),
                                         FILTER_BILINEAR);
    if (!scaled) return false;
    bitmap_.reset(scaled);
    return true;
}

engine::HostImage ImagePage::Rows() const {
    engine::HostImage image;
    if (!bitmap_) return image;
    image.width = FreeImage_GetWidth(bitmap_.get());
    image.height = FreeImage_GetHeight(bitmap_.get());
    // FreeImage keeps the bottom row first; walk its rows backwards.
    image.bits = FreeImage_GetScanLine(bitmap_.get(), int(image.height) - 1);
    image.pitch = -std::int32_t(FreeImage_GetPitch(bitmap_.get()));
    return image;
}

} // namespace tq::render
