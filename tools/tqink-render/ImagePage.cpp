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
    // 16-bit, float and other pixel types first become ordinary bitmaps.
    if (FreeImage_GetImageType(loaded.get()) != FIT_BITMAP) {
        loaded.reset(FreeImage_ConvertToStandardType(loaded.get(), TRUE));
        if (!loaded) {
            error = path + ": pixel type not supported";
            return false;
        }
    }
    bitmap_.reset(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!bitmap_) {
        error = path + ": cannot be converted to 24 bits";
        return false;
    }
    return true;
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
