// The module's own one-bit reduction equals the image library's, bit for bit and byte for byte
// of every row, on the benchmark pages' crops, grey ramps, noise, odd sizes and pages whose
// white rows follow ink, at every depth the module takes, gamma on and off, dithered and at
// fixed thresholds; and the reduction of the black/red split equals the library's reduction of
// the split page.
#include "ReferenceMono.h"
#include "pass/MonoImage.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace tq::gfx;

struct TestPage {
    std::string name;
    std::vector<std::uint8_t> bits;
    PageImage page;
};

TestPage blank(const std::string& name, std::uint32_t w, std::uint32_t h, std::uint8_t bpp)
{
    TestPage t;
    t.name = name;
    t.page.width = w;
    t.page.height = h;
    t.page.bitsPerPixel = bpp;
    t.page.pitch = std::int32_t(((std::uint64_t(w) * bpp + 31) / 32) * 4);
    t.page.xdpi = t.page.ydpi = 600;
    t.bits.assign(std::size_t(t.page.pitch) * h, 0xFF);
    t.page.bits = t.bits.data();
    return t;
}

// A 24-bit page drawn by colour(x, y) -> 0xRRGGBB.
template <typename F> TestPage drawn(const std::string& name, std::uint32_t w, std::uint32_t h, F colour)
{
    TestPage t = blank(name, w, h, 24);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* p = t.page.Row(y) + x * 3;
            p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16);
        }
    return t;
}

TestPage fixture(const std::string& file)
{
    const char* dir = std::getenv("TQ_TEST_SOURCE_DIR");
    const auto path = std::filesystem::path(dir ? dir : ".") / "tests" / "data" / "golden" / file;
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str(), 0);
    if (!loaded)
        return {};
    FIBITMAP* image = FreeImage_ConvertTo24Bits(loaded);
    FreeImage_Unload(loaded);
    const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
    TestPage t = blank(file, w, h, 24);
    for (unsigned y = 0; y < h; ++y)
        std::memcpy(t.page.Row(y), FreeImage_GetScanLine(image, int(h - 1 - y)), std::size_t(w) * 3);
    FreeImage_Unload(image);
    return t;
}

// The same picture at another depth: 32 bits with a junk fourth byte, 8-bit grey levels, 4-bit
// levels (the reduction reads 8 and 4 bits as a grey ramp).
TestPage atDepth(const TestPage& source, std::uint8_t bpp)
{
    TestPage t = blank(source.name, source.page.width, source.page.height, bpp);
    for (std::uint32_t y = 0; y < t.page.height; ++y)
        for (std::uint32_t x = 0; x < t.page.width; ++x) {
            const std::uint8_t* s = source.page.Row(y) + x * 3;
            std::uint8_t* d = t.page.Row(y);
            const std::uint8_t level = std::uint8_t((s[0] + 2 * s[1] + s[2]) / 4);
            if (bpp == 32) {
                std::memcpy(d + x * 4, s, 3);
                d[x * 4 + 3] = std::uint8_t(x * 7 + y);
            } else if (bpp == 8) {
                d[x] = level;
            } else {
                const unsigned shift = (x & 1) ? 0 : 4;
                d[x / 2] = std::uint8_t((d[x / 2] & ~(0x0F << shift)) | ((level >> 4) << shift));
            }
        }
    return t;
}

std::vector<TestPage> pictures()
{
    std::vector<TestPage> pages;
    for (const char* file : {"invoice-total.png", "invoice-header.png", "receipt-head.png"})
        pages.push_back(fixture(file));
    pages.push_back(drawn("ramp across", 256, 12, [](std::uint32_t x, std::uint32_t) { return x * 0x010101u; }));
    pages.push_back(drawn("ramp down", 9, 256, [](std::uint32_t, std::uint32_t y) { return y * 0x010101u; }));
    std::mt19937 random(7);
    pages.push_back(drawn("noise", 77, 41, [&](std::uint32_t, std::uint32_t) { return random() & 0xFFFFFFu; }));
    // Ink, then white rows long enough for the diffusion to settle, then ink at the edges and
    // in the middle: the white rows that are passed over must leave the same errors.
    pages.push_back(drawn("white gaps", 150, 400, [](std::uint32_t x, std::uint32_t y) {
        if (y < 30)
            return ((x * 5 + y * 3) % 256) * 0x010101u;
        if (y == 200)
            return x == 0 || x == 149 ? 0x000000u : 0xFFFFFFu;
        if (y > 300 && y < 305)
            return x > 70 && x < 80 ? 0x404040u : 0xFFFFFFu;
        return 0xFFFFFFu;
    }));
    pages.push_back(drawn("dark edges", 40, 90,
                          [](std::uint32_t x, std::uint32_t) { return x == 0 || x == 39 ? 0x202020u : 0xFFFFFFu; }));
    // Paper with dots, blocks and edge pixels of any grey at random: the diffusion settles over
    // bytes of paper, is stirred up beside them and settles again.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 r(seed);
        const std::uint32_t w = 20 + r() % 80, h = 20 + r() % 30;
        std::vector<std::uint32_t> grid(std::size_t(w) * h, 0xFFFFFFu);
        for (unsigned spots = 1 + r() % 8; spots > 0; --spots) {
            const std::uint32_t x0 = r() % w, y0 = r() % h, sw = 1 + r() % 10, sh = 1 + r() % 4;
            const std::uint32_t level = r() % 256;
            for (std::uint32_t y = y0; y < std::min(h, y0 + sh); ++y)
                for (std::uint32_t x = x0; x < std::min(w, x0 + sw); ++x)
                    grid[y * w + x] = level * 0x010101u;
        }
        for (std::uint32_t y = 0; y < h; ++y)
            if (r() % 4 == 0)
                grid[y * w + (r() % 2 ? 0 : w - 1)] = (r() % 256) * 0x010101u;
        pages.push_back(drawn("sparse " + std::to_string(seed), w, h,
                              [&grid, w](std::uint32_t x, std::uint32_t y) { return grid[y * w + x]; }));
    }
    for (std::uint32_t w : {1u, 2u, 3u, 7u, 9u, 33u})
        pages.push_back(drawn("size " + std::to_string(w), w, 5, [w](std::uint32_t x, std::uint32_t y) {
            return ((x * 97 + y * 31 + w) % 256) * 0x010203u & 0xFFFFFFu;
        }));
    return pages;
}

struct Setting {
    double gamma;
    std::uint8_t threshold;
};
const Setting kSettings[] = {{1.0, 0}, {1.8, 0}, {0.45, 0}, {0.0, 255}, {1.0, 128}, {2.2, 1}, {0.7, 254}};

void expectSame(const PageImage& page, const Setting& s, const OwnedPage& mono, const std::string& what)
{
    std::vector<std::uint8_t> rows;
    std::uint32_t pitch = 0;
    MonoSettings settings;
    settings.gamma = s.gamma;
    settings.threshold = s.threshold;
    ASSERT_TRUE(test::ReferenceMono(page, settings, rows, pitch)) << what;
    ASSERT_EQ(std::uint32_t(mono.page.pitch), pitch) << what;
    const std::vector<std::uint8_t> ours(mono.bits.get(), mono.bits.get() + rows.size());
    if (ours == rows)
        return;
    std::size_t at = 0;
    while (ours[at] == rows[at])
        ++at;
    ADD_FAILURE() << what << ": first different byte in row " << at / pitch << ", byte " << at % pitch;
}

// Threads share the rows of a page between them whatever its size when told how many: the
// same bits on any number, more threads than rows among them.
const unsigned kThreads[] = {1, 2, 3, 5, 16};

MonoSettings settingsOf(const Setting& s, unsigned threads)
{
    MonoSettings settings;
    settings.gamma = s.gamma;
    settings.threshold = s.threshold;
    settings.threads = threads;
    return settings;
}

std::string caseName(const std::string& picture, std::uint8_t bpp, const Setting& s, unsigned threads)
{
    return picture + ", " + std::to_string(bpp) + " bits, gamma " + std::to_string(s.gamma) + ", threshold " +
           std::to_string(s.threshold) + ", " + std::to_string(threads) + " threads";
}

TEST(MonoReference, EqualsTheLibraryAtEveryDepthAndSetting)
{
    for (const TestPage& picture : pictures()) {
        ASSERT_NE(picture.page.bits, nullptr) << picture.name;
        for (std::uint8_t bpp : {24, 32, 8, 4}) {
            const TestPage page = bpp == 24 ? picture : atDepth(picture, bpp);
            for (const Setting& s : kSettings)
                for (const unsigned threads : kThreads) {
                    const std::string what = caseName(picture.name, bpp, s, threads);
                    OwnedPage mono;
                    ASSERT_TRUE(ConvertToMono(page.page, settingsOf(s, threads), mono)) << what;
                    expectSame(page.page, s, mono, what);
                }
        }
    }
}

TEST(MonoReference, SplitEqualsTheLibraryOnTheSplitPage)
{
    std::vector<TestPage> pages = pictures();
    pages.push_back(drawn("reds", 64, 64, [](std::uint32_t x, std::uint32_t y) {
        return (x + y) % 3 == 0 ? 0xE01010u : (x * y) % 5 == 0 ? 0x101010u : 0xFFFFFFu;
    }));
    for (const TestPage& picture : pages) {
        for (std::uint8_t bpp : {24, 32, 8}) {
            const TestPage page = bpp == 24 ? picture : atDepth(picture, bpp);
            const OwnedPage split = SplitBlackRed(page.page);
            for (const Setting& s : kSettings)
                for (const unsigned threads : kThreads) {
                    const std::string what = caseName("split " + picture.name, bpp, s, threads);
                    OwnedPage mono;
                    ASSERT_TRUE(ConvertSplitToMono(page.page, settingsOf(s, threads), mono)) << what;
                    expectSame(split.page, s, mono, what);
                }
        }
    }
}

} // namespace
