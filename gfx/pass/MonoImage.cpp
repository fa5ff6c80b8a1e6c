/*
 * Turns page images into one-bit ink pages, and makes the blank, copied, half-turned and black/red
 * split pages used alongside them. Both conversions describe their input as a GreySource, whose
 * row function fills one grey row on request and returns true when that row is entirely white;
 * Reduce then allocates the result and hands source and buffer to DitherRows. PageGrey holds the
 * gamma and grey tables and is only read once built, so a row call writes nothing but the caller's
 * buffer. The split conversion tests each pixel with IsRed while reading, so no double-width
 * colour page has to be built.
 */
#include "pass/MonoImage.h"

#include "common/GfxLog.h"
#include "common/PrivateFile.h"
#include "system/System.h"
#include "pass/Dither.h"

#include <FreeImage.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace tq::gfx {

namespace {

// Ties the library's own release call to the smart pointer, so the bitmap is freed on every way
// out of the dump.
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// An unset variable and text that does not start with a number both give 0, which leaves the dump
// off; "1" turns it on.
int DumpMonoLevel()
{
    const char* v = std::getenv("DUMP_MONO");
    return v ? std::atoi(v) : 0;
}

// Saves an upright copy of a mono page (bit 1 = ink) for diagnosis.
void SaveTempImage(const PageImage& mono)
{
    const std::string path = sys::tempPath() + "/" + "ConvertColorToMono-2" + ".png";
    log::Write("%s: %s\n", "save_temp_image", path.c_str());
    Bitmap copy(FreeImage_Allocate(int(mono.width), int(mono.height), 1));
    if (!copy)
        return;
    const std::size_t rowBytes = (std::size_t(mono.width) + 7) / 8;
    for (std::uint32_t y = 0; y < mono.height; ++y)
        std::memcpy(FreeImage_GetScanLine(copy.get(), int(mono.height - 1 - y)), mono.Row(y), rowBytes);
    // Bit 1 is ink, so entry 1 has to be black and entry 0 white for the picture to look like the
    // print.
    RGBQUAD* pal = FreeImage_GetPalette(copy.get());
    pal[0].rgbRed = pal[0].rgbGreen = pal[0].rgbBlue = 255;
    pal[1].rgbRed = pal[1].rgbGreen = pal[1].rgbBlue = 0;
    SaveImagePrivately(FIF_PNG, copy.get(), path, PNG_DEFAULT);
}

// The image library's gamma table: 255 x (i / 255) ^ (1 / gamma), rounded.
void GammaTable(double gamma, std::uint8_t table[256])
{
    const double exponent = 1 / gamma;
    // Scales the curve so that 255 maps to 255 again. With gamma 2 the exponent is 0.5 and v about
    // 15.97, so level 64 becomes 8 x 15.97 = 127.7, stored as 128.
    const double v = 255.0 * std::pow(255.0, -exponent);
    for (int i = 0; i < 256; ++i) {
        double colour = std::pow(double(i), exponent) * v;
        if (colour > 255)
            colour = 255;
        table[i] = std::uint8_t(std::floor(colour + 0.5));
    }
}

// The grey rows of a page as the library's reduction sees them: gamma on the colour bytes of
// 24- and 32-bit pixels and on the values of 8-bit pixels (4-bit pixels take none), 8 and 4
// bits read through a grey ramp rather than the page's palette.
class PageGrey {
public:
    // Builds every table once, so that a pixel later costs only lookups. The page is held by
    // reference and must outlive this object.
    PageGrey(const PageImage& page, double gamma)
        : m_page(page)
    {
        for (int i = 0; i < 256; ++i)
            m_gamma[i] = std::uint8_t(i);
        const unsigned bpp = page.bitsPerPixel;
        if (gamma > 0 && gamma != 1.0 && bpp != 4)
            GammaTable(gamma, m_gamma);
        // A 4-bit value is spread over the ramp in steps of 16, so 15 becomes 240 and not 255.
        // Masking with 15 fills all 256 entries, though only the first 16 are reached for such
        // pages.
        for (unsigned i = 0; i < 256; ++i) {
            const auto v = std::uint8_t(bpp == 4 ? (i & 15) * 16 : i);
            m_index[i] = bpp == 8 ? m_gamma[i] : GreyOf(v, v, v);
        }
        for (unsigned i = 0; i < 256; ++i)
            m_level[i] = GreyOf(m_gamma[i], m_gamma[i], m_gamma[i]);
        // Kept apart because the shortcuts for paper hold only when white is still 255 after gamma
        // and weighting.
        m_white = m_level[255];
    }

    // Blue, green and red of pixel x in row r, before gamma; for the black/red split.
    void Colour(const std::uint8_t* r, std::uint32_t x, std::uint8_t bgr[3]) const
    {
        const unsigned bpp = m_page.bitsPerPixel;
        if (bpp == 24 || bpp == 32) {
            std::memcpy(bgr, r + std::size_t(x) * (bpp / 8), 3);
        } else if (bpp == 8 || bpp == 4) {
            // Two 4-bit pixels share a byte with the even one in the high half: pixel 5 is the low
            // half of byte 2. Unlike Row, this goes through the page's palette, since the red test
            // needs the real colour.
            const unsigned index = bpp == 8 ? r[x] : (r[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
            const std::uint32_t entry = m_page.palette[index];
            bgr[0] = std::uint8_t(entry);
            bgr[1] = std::uint8_t(entry >> 8);
            bgr[2] = std::uint8_t(entry >> 16);
        } else {
            const bool ink = r[x >> 3] & (0x80 >> (x & 7));
            bgr[0] = bgr[1] = bgr[2] = ink ? 0 : 255;
        }
    }
    // The grey value of colour bytes after gamma.
    std::uint8_t GreyOfColour(const std::uint8_t bgr[3]) const { return GreyOfBytes(bgr[0], bgr[1], bgr[2]); }
    std::uint8_t White() const { return m_white; }

    // The grey value of the blue, green and red bytes of a pixel after gamma; grey levels
    // (paper among them) from a table of the same values.
    std::uint8_t GreyOfBytes(std::uint8_t blue, std::uint8_t green, std::uint8_t red) const
    {
        if (blue == green && green == red)
            return m_level[blue];
        return GreyOf(m_gamma[blue], m_gamma[green], m_gamma[red]);
    }

    // Fills grey with row y and returns true when every value is 255. The early return for a white
    // 24-bit row leaves grey unwritten, so after true the caller must treat the row as white and
    // not read the buffer.
    bool Row(std::uint32_t y, std::uint8_t* grey) const
    {
        const std::uint8_t* r = m_page.Row(y);
        const std::uint32_t w = m_page.width;
        const unsigned bpp = m_page.bitsPerPixel;
        if (bpp == 24 && m_white == 255 && AllOnes(r, std::size_t(w) * 3))
            return true;
        // Collects the AND of all grey values; it stays 0xFF only if each of them is 255, which
        // saves a comparison per pixel.
        unsigned all = 0xFF;
        if (bpp == 24 || bpp == 32) {
            const unsigned step = bpp / 8;
            std::uint32_t x = 0;
            for (; x < w; ++x, r += step) {
                // Eight paper pixels at once.
                if (bpp == 24 && (x & 7) == 0 && x + 8 <= w && AllOnes(r, 24)) {
                    std::memset(grey + x, m_white, 8);
                    all &= m_white;
                    // The loop step adds the eighth pixel and its 3 bytes, so 7 and 21 here make 8
                    // pixels and 24 bytes in total.
                    x += 7;
                    r += 21;
                    continue;
                }
                const std::uint8_t g = GreyOfBytes(r[0], r[1], r[2]);
                grey[x] = g;
                all &= g;
            }
        } else {
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t g = bpp == 8 ? m_index[r[x]] : m_index[(r[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
                grey[x] = g;
                all &= g;
            }
        }
        return all == 0xFF;
    }

    // True when all n bytes are 0xFF, also for n = 0. Words are loaded with memcpy because p may
    // have any alignment. For n = 100 one block covers 64 bytes, four words the next 32, and the
    // last 4 are tested singly.
    static bool AllOnes(const std::uint8_t* p, std::size_t n)
    {
        std::size_t i = 0;
        // Blocks of 64 bytes, tested once each: the page's white rows are read at memory speed.
        for (; i + 64 <= n; i += 64) {
            std::uint64_t all = ~std::uint64_t(0);
            for (unsigned k = 0; k < 8; ++k) {
                std::uint64_t v;
                std::memcpy(&v, p + i + 8 * k, 8);
                all &= v;
            }
            if (all != ~std::uint64_t(0))
                return false;
        }
        for (; i + 8 <= n; i += 8) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            if (v != ~std::uint64_t(0))
                return false;
        }
        for (; i < n; ++i)
            if (p[i] != 0xFF)
                return false;
        return true;
    }

private:
    const PageImage& m_page;
    std::uint8_t m_gamma[256];
    // Grey of a stored 8- or 4-bit pixel value.
    std::uint8_t m_index[256];
    std::uint8_t m_level[256]; // grey of the grey levels (equal bytes)
    std::uint8_t m_white = 255;
};

// Accepts only depths that Row can read. One-bit pages are turned down without a log line because
// callers print them as they are; other unknown depths are logged.
bool Convertible(const PageImage& page, const MonoSettings& settings)
{
    const unsigned bpp = page.bitsPerPixel;
    if (bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32)
        return page.bits && page.width > 0 && page.height > 0;
    if (bpp != 1)
        log::Write("%s: failed to assemble to bitmap\n", settings.who);
    return false;
}

// A one-bit page of width x height in the library's row length, its rows not yet written.
bool AllocateMono(const PageImage& page, std::uint32_t width, OwnedPage& out)
{
    out.page = page;
    out.page.width = width;
    out.page.bitsPerPixel = 1;
    // Rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, a width of 33 takes 8.
    out.page.pitch = std::int32_t(((std::uint64_t(width) + 31) / 32) * 4);
    const std::size_t size = std::size_t(out.page.pitch) * page.height;
    // The non-throwing form turns lack of memory into a false result, which Reduce logs, instead
    // of an exception.
    out.bits.reset(new (std::nothrow) std::uint8_t[size]);
    out.page.bits = out.bits.get();
    if (out.bits)
        sys::adviseLargePages(out.bits.get(), size);
    return out.bits != nullptr;
}

// Shared end of both conversions. The result takes its width from the source, which is twice the
// page's for a split, but its height from the page, so source.height must equal page.height. On
// failure out.page has already been overwritten.
bool Reduce(const GreySource& source, const PageImage& page, const MonoSettings& settings, OwnedPage& out)
{
    if (settings.gamma > 0 && settings.gamma != 1.0)
        log::Write("adjust gamma %f\n", settings.gamma);
    GFX_CHECKPOINT();
    // 0 and 255 both select the dither, so only a real fixed threshold is logged.
    if (settings.threshold != 0 && settings.threshold != 255)
        log::Write("use threshold %u\n", unsigned(settings.threshold));
    if (!AllocateMono(page, source.width, out)) {
        log::Write("%s: failed to reduce colors\n", settings.who);
        return false;
    }
    DitherRows(source, settings.threshold, out.bits.get(), std::uint32_t(out.page.pitch), settings.threads);
    GFX_CHECKPOINT();
    if (DumpMonoLevel() > 0)
        SaveTempImage(out.page);
    GFX_CHECKPOINT();
    return true;
}

} // namespace

bool ConvertToMono(const PageImage& page, const MonoSettings& settings, OwnedPage& out)
{
    if (!Convertible(page, settings))
        return false;
    // The row function refers to this object, so it has to live until Reduce returns.
    const PageGrey grey(page, settings.gamma);
    GreySource source;
    source.width = page.width;
    source.height = page.height;
    source.row = [&grey](std::uint32_t y, std::uint8_t* row) { return grey.Row(y, row); };
    return Reduce(source, page, settings, out);
}

// Also takes one-bit pages, which ConvertToMono refuses: their ink is read as black and lands on
// the left half.
bool ConvertSplitToMono(const PageImage& page, const MonoSettings& settings, OwnedPage& out)
{
    if (page.bitsPerPixel != 1 && !Convertible(page, settings))
        return false;
    // The width is doubled below, and 0x7FFFFFFF is the largest value whose double still fits 32
    // bits.
    if (!page.bits || page.width == 0 || page.height == 0 || page.width > 0x7FFFFFFFu)
        return false;
    // The split page is 24 bits whatever the page's depth: grey as for 24-bit pixels.
    PageImage split = page;
    split.bitsPerPixel = 24;
    // Only the tables of this object are used. Its page claims 24 bits over pixels that may have
    // another depth, so its Row must not be called.
    const PageGrey weights(split, settings.gamma);
    // Used only to fetch colours, which are taken before gamma; the gamma comes from weights
    // afterwards.
    const PageGrey colours(page, 1.0);
    const std::uint32_t w = page.width;
    GreySource source;
    source.width = w * 2;
    source.height = page.height;
    source.row = [&](std::uint32_t y, std::uint8_t* row) {
        const std::uint8_t* r = page.Row(y);
        if (page.bitsPerPixel == 24 && weights.White() == 255 && PageGrey::AllOnes(r, std::size_t(w) * 3))
            return true;
        const std::uint8_t white = weights.White();
        bool allWhite = white == 255;
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t bgr[3];
            colours.Colour(r, x, bgr);
            const std::uint8_t g = weights.GreyOfColour(bgr);
            const bool red = IsRed(bgr[0], bgr[1], bgr[2]);
            // Each pixel goes to one half and leaves paper in the other. With w = 100 a red pixel
            // at x = 3 puts white in row[3] and its grey in row[103]. The red test sees the bytes
            // before gamma, so the gamma setting cannot move a pixel between halves.
            row[x] = red ? white : g;
            row[w + x] = red ? g : white;
            // Testing g alone is enough, because the other half received white, and allWhite
            // started false unless white is 255.
            allWhite = allWhite && g == 255;
        }
        return allWhite;
    };
    return Reduce(source, page, settings, out);
}

OwnedPage BlankMono(const PageImage& page)
{
    OwnedPage o;
    o.page = page;
    o.page.bitsPerPixel = 1;
    o.page.pitch = std::int32_t(((page.width + 31) / 32) * 4);
    // The trailing parentheses zero the buffer, and zero bits mean no ink. Unlike AllocateMono
    // this throws when memory runs out.
    o.bits.reset(new std::uint8_t[std::size_t(o.page.pitch) * page.height]());
    o.page.bits = o.bits.get();
    return o;
}

OwnedPage CopyPage(const PageImage& page)
{
    OwnedPage o;
    o.page = page;
    // A negative pitch marks rows stored in descending order. They are read through Row and stored
    // from the top down, so the copy's pitch is positive. Padding bytes are copied too.
    const std::size_t rowBytes = std::size_t(page.pitch < 0 ? -page.pitch : page.pitch);
    o.page.pitch = std::int32_t(rowBytes);
    o.bits.reset(new std::uint8_t[rowBytes * page.height]);
    for (std::uint32_t y = 0; y < page.height; ++y)
        std::memcpy(o.bits.get() + y * rowBytes, page.Row(y), rowBytes);
    o.page.bits = o.bits.get();
    return o;
}

// Swaps rows from both ends towards the middle and mirrors each on the way. Two row buffers
// suffice, and the page must be writable.
void TurnHalf(PageImage& mono)
{
    const std::uint32_t w = mono.width;
    const std::size_t rowBytes = (w + 7) / 8;
    std::unique_ptr<std::uint8_t[]> a(new std::uint8_t[rowBytes]), b(new std::uint8_t[rowBytes]);
    // Mirrors a row across its width into dst.
    auto mirror = [&](const std::uint8_t* src, std::uint8_t* dst) {
        // Starting from zero and setting only pixels below w also clears any stray bits after the
        // last column.
        std::memset(dst, 0, rowBytes);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (!src[x >> 3]) {
                // Jumps to the last pixel of an empty byte; the loop step then enters the next
                // one, so x = 8 goes to 15 and on to 16.
                x |= 7;
                continue;
            }
            if (src[x >> 3] & (0x80 >> (x & 7))) {
                // In a row 10 wide, pixel 0 moves to pixel 9, which is mask 0x40 of byte 1.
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
        // With an odd height the two ends meet: in 3 rows, row 1 is its own partner and is only
        // mirrored. Otherwise the top row is already saved in a, so it can be overwritten here.
        if (top != bottom) {
            mirror(rb, b.get());
            std::memcpy(rt, b.get(), rowBytes);
        }
        std::memcpy(rb, a.get(), rowBytes);
    }
}

bool IsRed(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    const int b = blue, g = green, r = red;
    // Blue and green must be close together and both clearly below a bright red. (60, 80, 200)
    // passes with differences of 20, 140 and 120; an orange of (0, 120, 255) fails because blue
    // and green are 120 apart. The limits are strict, so a red of exactly 160 fails.
    return std::abs(b - g) < 40 && r - b > 30 && r - g > 30 && r > 160;
}

OwnedPage SplitBlackRed(const PageImage& page)
{
    OwnedPage o;
    o.page = page;
    o.page.width = page.width * 2;
    o.page.bitsPerPixel = 24;
    // Rounds up to a multiple of 4: a page 5 wide gives 10 pixels or 30 bytes, stored as 32.
    o.page.pitch = std::int32_t((o.page.width * 3 + 3) & ~3u);
    const std::size_t size = std::size_t(o.page.pitch) * page.height;
    o.bits.reset(new std::uint8_t[size]);
    // Each pixel is written to one half only, so the other half must already be white.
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
            // Both halves use the same x, so a red pixel keeps its place relative to the black
            // ones.
            std::uint8_t* dst = IsRed(bgr[0], bgr[1], bgr[2]) ? right : left;
            std::memcpy(dst + std::size_t(x) * 3, bgr, 3);
        }
    }
    return o;
}

} // namespace tq::gfx
