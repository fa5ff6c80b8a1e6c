#pragma once
// An image file read with FreeImage as 24-bit rows, top row first.
#include <DriverHost.h>

#include <memory>
#include <string>

struct FIBITMAP;

namespace tq::render {

// What an image file's header says, read without decoding its pixels.
struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool pnm = false; // read straight into the page by PnmReader
};

class ImagePage {
public:
    // The header of path; false with error set when the file cannot be read, is no image
    // FreeImage reads, or its header is damaged.
    static bool Probe(const std::string& path, ImageHeader& header, std::string& error);
    // Any depth or pixel type FreeImage reads; false with error set when it cannot.
    bool Load(const std::string& path, std::string& error);
    // Scales the image to fit within width x height, keeping its proportions.
    bool FitTo(std::uint32_t width, std::uint32_t height);
    engine::HostImage Rows() const;

private:
    // Takes image; an ordinary bitmap of 1 to 32 bits, null when the type cannot be converted.
    static FIBITMAP* ToStandardBitmap(FIBITMAP* image);
    // A 24-bit copy of an ordinary bitmap, transparent parts white.
    static FIBITMAP* FlattenOnPaper(FIBITMAP* image);

    struct Unload {
        void operator()(FIBITMAP* bitmap) const;
    };
    std::unique_ptr<FIBITMAP, Unload> m_bitmap;
};

} // namespace tq::render
