/*
 * Checks the functions that turn eight rows of packed bits into column bytes against a slow model
 * that moves one bit at a time. Rows holds the source bits, Expected builds the reference band
 * from them, and Transposed runs the function under test into a zeroed band of the same size.
 * Whole bands are compared, so a byte written in the wrong place fails as surely as a wrong bit.
 * The word version is run throughout, the SSE2 one only where its pointer is not null.
 */
#include "pass/BandTranspose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace tq::gfx;

namespace {

// With three bytes per column and group 1 in the middle, bytes 0 and 2 of a column must stay 0, so
// a write into a neighbouring group shows.
constexpr std::uint16_t kBytesPerColumn = 3;
constexpr std::uint16_t kGroup = 1;

struct Rows {
    std::uint32_t width;
    // Bytes per row, rounded up to a multiple of 16 so that a row is made of whole 16-byte blocks:
    // width 129 needs 17 bytes and gets 32.
    std::size_t stride;
    std::vector<std::uint8_t> bits; // eight rows

    explicit Rows(std::uint32_t w)
        : width(w)
        , stride(((w + 7) / 8 + 15) / 16 * 16)
        , bits(8 * stride, 0)
    {
    }
    // The leftmost pixel is the top bit of its byte: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
    void Set(std::uint32_t row, std::uint32_t x) { bits[row * stride + x / 8] |= std::uint8_t(0x80 >> (x % 8)); }
    bool Get(std::uint32_t row, std::uint32_t x) const { return bits[row * stride + x / 8] & (0x80 >> (x % 8)); }
};

// Bit by bit: column x's byte kGroup has row i in bit 7 - i.
std::vector<std::uint8_t> Expected(const Rows& rows)
{
    // Ink in row 2 at column 5 sets 0x20 in band byte 5 * 3 + 1 = 16.
    std::vector<std::uint8_t> band(std::size_t(rows.width) * kBytesPerColumn, 0);
    for (std::uint32_t x = 0; x < rows.width; ++x)
        for (std::uint32_t i = 0; i < 8; ++i)
            if (rows.Get(i, x))
                band[std::size_t(x) * kBytesPerColumn + kGroup] |= std::uint8_t(0x80 >> i);
    return band;
}

// The range is counted in row bytes, not columns, and excludes its end: 19 to 21 means columns 152
// to 167.
std::vector<std::uint8_t> Transposed(TransposeFunction transpose, const Rows& rows, std::uint32_t from,
                                     std::uint32_t to)
{
    std::vector<std::uint8_t> band(std::size_t(rows.width) * kBytesPerColumn, 0);
    transpose({rows.bits.data(), rows.stride, rows.width}, from, to, {band.data(), kBytesPerColumn, kGroup});
    return band;
}

} // namespace

// Every way of making columns gives the bit-by-bit result, whatever the width (the last row byte
// partly used, the last 16-byte block partly used) and wherever the ink lies.
TEST(BandTranspose, MatchesBitByBitOnPatternsAndWidths)
{
    std::vector<std::pair<std::string, TransposeFunction>> ways = {{"words", &TransposeWords}};
    if (kTransposeSse2)
        ways.emplace_back("sse2", kTransposeSse2);
    // The fixed seed repeats the same ink on every run. One generator serves all widths and
    // patterns, so adding a case changes the random ink of those after it.
    std::mt19937 random(5);
    using Fill = void (*)(Rows&, std::mt19937&);
    const std::pair<const char*, Fill> patterns[] = {
        {"all ink, bits past the width too",
         [](Rows& r, std::mt19937&) {
             // At width 5 this sets three bits past the last column. Expected ignores them, and
             // the band has no room for their columns.
             for (std::uint32_t i = 0; i < 8; ++i)
                 std::fill_n(r.bits.begin() + std::ptrdiff_t(i * r.stride), (r.width + 7) / 8, std::uint8_t(0xFF));
         }},
        {"diagonals",
         [](Rows& r, std::mt19937&) {
             for (std::uint32_t x = 0; x < r.width; ++x)
                 r.Set(x % 8, x);
         }},
        {"last column only", [](Rows& r, std::mt19937&) { r.Set(7, r.width - 1); }},
        {"first row only",
         [](Rows& r, std::mt19937&) {
             for (std::uint32_t x = 0; x < r.width; x += 3)
                 r.Set(0, x);
         }},
        {"random",
         [](Rows& r, std::mt19937& g) {
             for (std::uint32_t i = 0; i < 8; ++i)
                 for (std::uint32_t x = 0; x < r.width; ++x)
                     if (g() % 3 == 0)
                         r.Set(i, x);
         }},
        {"sparse",
         [](Rows& r, std::mt19937& g) {
             for (std::uint32_t x = 0; x < r.width; ++x)
                 if (g() % 97 == 0)
                     r.Set(g() % 8, x);
         }},
    };
    // Widths at, just below and just above multiples of 8, 16, 64 and 128, where a whole byte or
    // block gives way to a partly used one.
    for (const std::uint32_t width : {1u, 5u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 127u, 128u, 129u, 131u, 250u}) {
        for (const auto& [name, fill] : patterns) {
            Rows rows(width);
            fill(rows, random);
            const auto expected = Expected(rows);
            const std::uint32_t bytes = (width + 7) / 8;
            for (const auto& [way, transpose] : ways) {
                SCOPED_TRACE(std::string(way) + " " + name + " width " + std::to_string(width));
                EXPECT_EQ(Transposed(transpose, rows, 0, bytes), expected);
            }
        }
    }
}

// The range given is the only ink: a range starting inside a block and ending before the row's
// end gives its columns and leaves every other one 0.
TEST(BandTranspose, RangeOfInkInsideTheRow)
{
    std::vector<TransposeFunction> ways = {&TransposeWords};
    if (kTransposeSse2)
        ways.push_back(kTransposeSse2);
    for (const TransposeFunction transpose : ways) {
        Rows rows(300);
        // Byte 19 lies three bytes into the second 16-byte block, and byte 20 ends well before the
        // row's 38 bytes do.
        for (std::uint32_t x = 8 * 19; x < 8 * 21; ++x)
            rows.Set(x % 8, x);
        EXPECT_EQ(Transposed(transpose, rows, 19, 21), Expected(rows));
    }
}
