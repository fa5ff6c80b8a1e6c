#include "pass/InkCount.h"

#include <bit>
#include <cstring>

namespace tq::gfx {

namespace {

constexpr std::array<std::uint8_t, 256> MakeBitCount()
{
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint8_t((i & 1) + t[i / 2]);
    return t;
}

} // namespace

const std::array<std::uint8_t, 256> kBitCount = MakeBitCount();

std::uint32_t CountInk(const std::uint8_t* row, std::uint32_t from, std::uint32_t to)
{
    if (from >= to)
        return 0;
    const std::uint32_t firstByte = from / 8, lastByte = (to - 1) / 8;
    const std::uint8_t headMask = std::uint8_t(0xFF >> (from % 8));
    const std::uint8_t tailMask = std::uint8_t(0xFF << (7 - (to - 1) % 8));
    if (firstByte == lastByte)
        return kBitCount[row[firstByte] & headMask & tailMask];
    std::uint32_t n = kBitCount[row[firstByte] & headMask] + kBitCount[row[lastByte] & tailMask];
    std::uint32_t b = firstByte + 1;
    // Eight bytes at a time; rows are mostly paper, whose words are zero.
    for (; b + 8 <= lastByte; b += 8) {
        std::uint64_t word;
        std::memcpy(&word, row + b, 8);
        if (word != 0)
            n += std::uint32_t(std::popcount(word));
    }
    for (; b < lastByte; ++b)
        n += kBitCount[row[b]];
    return n;
}

InkCounts CountRows(const PageImage& mono)
{
    InkCounts c;
    c.rows.resize(mono.height);
    for (std::uint32_t y = 0; y < mono.height; ++y) {
        c.rows[y] = CountInk(mono.Row(y), 0, mono.width);
        c.left += c.rows[y];
    }
    return c;
}

InkCounts CountRowHalves(const PageImage& mono)
{
    InkCounts c;
    c.rows.resize(mono.height);
    const std::uint32_t half = mono.width / 2;
    for (std::uint32_t y = 0; y < mono.height; ++y) {
        const std::uint32_t black = CountInk(mono.Row(y), 0, half);
        const std::uint32_t red = CountInk(mono.Row(y), half, mono.width);
        c.rows[y] = black + red;
        c.left += black;
        c.right += red;
    }
    return c;
}

ContentRange FindContentRange(const std::vector<std::uint32_t>& rows)
{
    ContentRange r;
    r.last = std::uint32_t(rows.size());
    while (r.last > 1 && rows[r.last - 1] == 0)
        --r.last;
    while (r.first < r.last && rows[r.first] == 0)
        ++r.first;
    return r;
}

} // namespace tq::gfx
