#pragma once
// Ways to cut one input into the pieces a reader gets from successive reads. The cuts are
// derived from the input itself, so a finding replays from its file alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tq::fuzz {

// Piece lengths covering size bytes: 1 to 64 bytes, then and again a long run, chosen by a
// hash of the data.
inline std::vector<std::size_t> PieceLengths(std::span<const std::uint8_t> data)
{
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ data.size();
    for (std::uint8_t b : data)
        state = (state ^ b) * 0x100000001B3ull;
    std::vector<std::size_t> lengths;
    std::size_t left = data.size();
    while (left > 0) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::size_t n = (state & 7) == 0 ? 1 + (state >> 8) % 4096 : 1 + (state >> 8) % 64;
        n = n < left ? n : left;
        lengths.push_back(n);
        left -= n;
    }
    return lengths;
}

// Hands data to feed in the given pieces.
template <typename Feed>
void FeedInPieces(std::span<const std::uint8_t> data, const std::vector<std::size_t>& lengths, Feed feed)
{
    std::size_t at = 0;
    for (std::size_t n : lengths) {
        feed(data.data() + at, n);
        at += n;
    }
}

// One byte at a time, for inputs short enough that this stays quick.
inline std::vector<std::size_t> SingleBytes(std::size_t size)
{
    return std::vector<std::size_t>(size, 1);
}

inline constexpr std::size_t kSingleByteLimit = 4096;

} // namespace tq::fuzz
