/*
 * Saves a rebuilt sheet as a palette PNG through FreeImage, with one bit a dot when only black was
 * fired and four once red was used. writePagePng sets up the palette, clears the rows and then
 * lets one of the two fill functions OR in the fired dots, so the clearing has to come first.
 */
#include "headpass/HeadPassPng.h"

#include <FreeImage.h>

#include <memory>

namespace tq::vprinter::headpass {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

void setColour(RGBQUAD& q, uint8_t r, uint8_t g, uint8_t b)
{
    q.rgbRed = r;
    q.rgbGreen = g;
    q.rgbBlue = b;
    q.rgbReserved = 0;
}

// FreeImage keeps rows bottom-up: sheet row y is scan line height - 1 - y.
void fillMono(FIBITMAP* bmp, const InkSheet& sheet, uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, int(height - 1 - y));
        // The leftmost dot is the top bit: x = 10 sets 0x20 in byte 1.
        for (uint32_t x = 0; x < width; ++x)
            if (sheet.hits(Ink::Black, x, y))
                line[x >> 3] |= BYTE(0x80 >> (x & 7));
    }
}

void fillColour(FIBITMAP* bmp, const InkSheet& sheet, uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, int(height - 1 - y));
        for (uint32_t x = 0; x < width; ++x) {
            // The inks combine into a palette index: 1 black, 2 red, 3 both.
            const int index = (sheet.hits(Ink::Black, x, y) ? 1 : 0) | (sheet.hits(Ink::Red, x, y) ? 2 : 0);
            // Two dots share a byte, the even x in the high half: index 3 at x = 5 puts 0x03 into
            // byte 2.
            if (index)
                line[x >> 1] |= BYTE((x & 1) ? index : index << 4);
        }
    }
}

} // namespace

bool writePagePng(const HeadPassPage& page, const std::string& path)
{
    const uint32_t width = page.sheet.width();
    const uint32_t height = page.height();
    const bool colour = page.sheet.used(Ink::Red);
    Bitmap bmp(FreeImage_Allocate(int(width), int(height), colour ? 4 : 1));
    if (!bmp)
        return false;
    RGBQUAD* pal = FreeImage_GetPalette(bmp.get());
    setColour(pal[0], 255, 255, 255);
    setColour(pal[1], 0, 0, 0);
    // A one-bit bitmap has only two palette entries, so the rest are written for colour alone.
    if (colour) {
        setColour(pal[2], 220, 0, 0);
        setColour(pal[3], 80, 0, 0);
        for (int i = 4; i < 16; ++i)
            setColour(pal[i], 255, 255, 255);
    }
    // Index 0 is white, so zeroed rows are blank paper; the order of rows doesn't matter here.
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp.get(), int(y));
        std::fill(line, line + FreeImage_GetLine(bmp.get()), BYTE(0));
    }
    if (colour)
        fillColour(bmp.get(), page.sheet, width, height);
    else
        fillMono(bmp.get(), page.sheet, width, height);
    // Dots per metre from dots per inch.
    FreeImage_SetDotsPerMeterX(bmp.get(), unsigned(page.head.xres * 10000u / 254u));
    // Multiplying first keeps the precision: 1200 dpi gives 12000000 / 254 = 47244, fraction
    // dropped.
    FreeImage_SetDotsPerMeterY(bmp.get(), unsigned(page.head.yres * 10000u / 254u));
    return FreeImage_Save(FIF_PNG, bmp.get(), path.c_str(), PNG_Z_BEST_SPEED) != 0;
}

} // namespace tq::vprinter::headpass
