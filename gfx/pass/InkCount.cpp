/*
 * Counts the set bits of one-bit rows and trims blank rows off a list of such counts. CountInk
 * handles one range of columns: masks and kBitCount take the bytes at its two ends, a word counter
 * the bytes between. CountRows and CountRowHalves call it on each row, keeping the row's count and
 * running sums; FindContentRange works on row counts of that kind.
 */
#include "pass/InkCount.h"

#include <bit>
#include <cstring>

namespace tq::gfx {

namespace {

constexpr std::array<std::uint8_t, 256> MakeBitCount()
{
    std::array<std::uint8_t, 256> t{};
    // t[i / 2] is filled before t[i] needs it; 13 (1101) gives 1 + t[6] = 3.
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint8_t((i & 1) + t[i / 2]);
    return t;
}

std::uint64_t Word(const std::uint8_t* p)
{
    std::uint64_t word;
    // Copied because p may have any alignment; byte order does not change a bit count.
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Set bits of `words` 64-bit words from p. Rows are mostly paper, whose words are zero: four
// are looked at together.
template <typename Popcount>
[[gnu::always_inline]] inline std::uint32_t CountWordsWith(const std::uint8_t* p, std::size_t words, Popcount popcount)
{
    std::uint32_t n = 0;
    std::size_t i = 0;
    for (; i + 4 <= words; i += 4) {
        const std::uint64_t a = Word(p + 8 * i), b = Word(p + 8 * i + 8), c = Word(p + 8 * i + 16),
                            d = Word(p + 8 * i + 24);
        if ((a | b | c | d) != 0)
            n += popcount(a) + popcount(b) + popcount(c) + popcount(d);
    }
    for (; i < words; ++i)
        n += popcount(Word(p + 8 * i));
    return n;
}

using CountWordsFunction = std::uint32_t (*)(const std::uint8_t*, std::size_t);

std::uint32_t CountWordsPlain(const std::uint8_t* p, std::size_t words)
{
    return CountWordsWith(p, words, [](std::uint64_t w) { return std::uint32_t(std::popcount(w)); });
}

#if defined(__x86_64__) || defined(__i386__)
// The same with the processor's population count, where the build's baseline has none.
__attribute__((target("popcnt"))) std::uint32_t CountWordsPopcnt(const std::uint8_t* p, std::size_t words)
{
    return CountWordsWith(p, words, [](std::uint64_t w) { return std::uint32_t(__builtin_popcountll(w)); });
}
#endif

CountWordsFunction BestCountWords()
{
#if defined(__x86_64__) || defined(__i386__)
    // CountWordsPopcnt may run only where the processor has the instruction, hence the test at run
    // time.
    if (__builtin_cpu_supports("popcnt"))
        return &CountWordsPopcnt;
#endif
    return &CountWordsPlain;
}

} // namespace

const std::array<std::uint8_t, 256> kBitCount = MakeBitCount();

std::uint32_t CountInk(const std::uint8_t* row, std::uint32_t from, std::uint32_t to)
{
    if (from >= to)
        return 0;
    const std::uint32_t firstByte = from / 8, lastByte = (to - 1) / 8;
    // Columns 10 to 20 (to = 21) give a head mask of 0x3F and a tail mask of 0xF8.
    const std::uint8_t headMask = std::uint8_t(0xFF >> (from % 8));
    const std::uint8_t tailMask = std::uint8_t(0xFF << (7 - (to - 1) % 8));
    // Both masks apply to a single byte, which the sum below would count twice.
    if (firstByte == lastByte)
        return kBitCount[row[firstByte] & headMask & tailMask];
    std::uint32_t n = kBitCount[row[firstByte] & headMask] + kBitCount[row[lastByte] & tailMask];
    static const CountWordsFunction countWords = BestCountWords();
    std::uint32_t b = firstByte + 1;
    // lastByte is at least b here, so the difference cannot wrap. Columns 0 to 99 leave bytes 1 to
    // 11: one word, then three bytes by table.
    const std::size_t words = (lastByte - b) / 8;
    n += countWords(row + b, words);
    b += std::uint32_t(8 * words);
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
    // With an odd width the middle column falls to the right half.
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
    // Stops at 1, so rows that are all blank end with last = 1; an empty list keeps 0.
    while (r.last > 1 && rows[r.last - 1] == 0)
        --r.last;
    while (r.first < r.last && rows[r.first] == 0)
        ++r.first;
    return r;
}

} // namespace tq::gfx
