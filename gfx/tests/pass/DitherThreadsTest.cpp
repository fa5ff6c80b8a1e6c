// The reduction gives the same bits on any number of threads: the rows of the one-thread
// diffusion, which the reference tests hold to the image library's.
#include "pass/Dither.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace tq::gfx {
namespace {

struct Picture {
    std::string name;
    std::uint32_t width, height;
    std::function<std::uint8_t(std::uint32_t x, std::uint32_t y)> grey;
};

std::vector<std::uint8_t> reduce(const Picture& p, std::uint8_t threshold, unsigned threads, std::uint32_t pitch)
{
    GreySource source;
    source.width = p.width;
    source.height = p.height;
    source.row = [&](std::uint32_t y, std::uint8_t* row) {
        bool white = true;
        for (std::uint32_t x = 0; x < p.width; ++x)
            white = (row[x] = p.grey(x, y)) == 255 && white;
        return white;
    };
    std::vector<std::uint8_t> mono(std::size_t(pitch) * p.height, 0xA5);
    DitherRows(source, threshold, mono.data(), pitch, threads);
    return mono;
}

TEST(DitherRows, EveryThreadCountGivesTheSameBits)
{
    std::vector<std::uint8_t> noise(700 * 300);
    std::mt19937 random(11);
    for (auto& v : noise)
        v = std::uint8_t(random());
    const Picture pictures[] = {
        {"noise", 700, 300, [&](std::uint32_t x, std::uint32_t y) { return noise[y * 700 + x]; }},
        // Wide enough for a block of columns on each of eight threads.
        {"wide noise", 2100, 100,
         [&](std::uint32_t x, std::uint32_t y) { return noise[(y * 2100 + x) % noise.size()]; }},
        {"wide ink and white", 2050, 200,
         [](std::uint32_t x, std::uint32_t y) { return std::uint8_t(y % 50 < 10 ? (x * 7 + y) % 256 : 255); }},
        {"ramp", 517, 260, [](std::uint32_t x, std::uint32_t y) { return std::uint8_t((x + y) / 3); }},
        // Ink, white rows long enough to settle, a row inked at its edges, white, ink again:
        // rows passed over on one thread are passed over on many.
        {"white gaps", 300, 900,
         [](std::uint32_t x, std::uint32_t y) {
             if (y < 40)
                 return std::uint8_t((x * 5 + y * 3) % 256);
             if (y == 400)
                 return std::uint8_t(x == 0 || x == 299 ? 0 : 255);
             if (y > 700 && y < 710)
                 return std::uint8_t(x > 100 && x < 140 ? 60 : 255);
             return std::uint8_t(255);
         }},
        {"dark edges", 130, 400,
         [](std::uint32_t x, std::uint32_t) { return std::uint8_t(x == 0 || x == 129 ? 30 : 255); }},
        {"narrow", 3, 200, [](std::uint32_t x, std::uint32_t y) { return std::uint8_t(x * 90 + y); }},
        {"one row", 400, 1, [](std::uint32_t x, std::uint32_t) { return std::uint8_t(x); }},
        {"one column", 1, 300, [](std::uint32_t, std::uint32_t y) { return std::uint8_t(y * 37); }},
        // Fewer rows than threads.
        {"few rows", 90, 6, [](std::uint32_t x, std::uint32_t y) { return std::uint8_t(x * 3 + y * 50); }},
    };
    for (const Picture& p : pictures) {
        const std::uint32_t pitch = (p.width + 31) / 32 * 4;
        for (std::uint8_t threshold : {0, 128}) {
            const auto one = reduce(p, threshold, 1, pitch);
            for (unsigned threads : {2u, 3u, 5u, 8u, 16u}) {
                SCOPED_TRACE(p.name + ", threshold " + std::to_string(threshold) + ", " + std::to_string(threads) +
                             " threads");
                EXPECT_EQ(reduce(p, threshold, threads, pitch), one);
            }
        }
    }
}

} // namespace
} // namespace tq::gfx
