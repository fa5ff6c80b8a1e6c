// Whole-buffer deflate streams, reopened and put one after the other, must inflate as one
// stream to all their inputs in order, whichever bit their last block ends on.
#include "EncodedImage.h"
#include "dcraster/RawDeflateJoiner.h"

#include <gtest/gtest.h>

#include <libdeflate.h>

#include <random>

using tq::gfx::RawDeflateJoiner;

namespace {

std::vector<std::uint8_t> RawDeflate(const std::vector<std::uint8_t>& input, int level)
{
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(c, input.size()));
    out.resize(libdeflate_deflate_compress(c, input.data(), input.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Raw deflate data wrapped as a zlib stream (header for level 9, Adler-32 of plain), so that
// the test's own inflater reads it.
std::vector<std::uint8_t> AsZlib(const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& plain)
{
    std::vector<std::uint8_t> z = {0x78, 0xDA};
    z.insert(z.end(), raw.begin(), raw.end());
    const uLong sum = adler32(adler32(0, Z_NULL, 0), plain.data(), static_cast<uInt>(plain.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        z.push_back(static_cast<std::uint8_t>(sum >> shift));
    return z;
}

// Runs of a few symbols with noise between them: small inputs end their blocks on every bit.
std::vector<std::uint8_t> Sample(std::mt19937& random, std::size_t size)
{
    std::vector<std::uint8_t> v(size);
    std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
    for (std::size_t i = 0; i < size; ++i)
        v[i] = kind(random) == 0 ? static_cast<std::uint8_t>(byte(random)) : static_cast<std::uint8_t>(i / 64 % 3);
    return v;
}

// Joins the pieces deflated at the level, all but the last reopened; expects one stream of
// all the pieces' bytes.
void ExpectJoined(const std::vector<std::vector<std::uint8_t>>& pieces, int level)
{
    RawDeflateJoiner joiner;
    ASSERT_TRUE(joiner.ok());
    std::vector<std::uint8_t> raw, plain;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<std::uint8_t> part = RawDeflate(pieces[i], level);
        ASSERT_FALSE(part.empty());
        if (i + 1 < pieces.size()) {
            ASSERT_TRUE(joiner.OpenEnd(part));
            // Ends like a sync flush: an empty stored block.
            ASSERT_GE(part.size(), 4u);
            EXPECT_EQ(std::vector<std::uint8_t>(part.end() - 4, part.end()),
                      (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}));
        }
        raw.insert(raw.end(), part.begin(), part.end());
        plain.insert(plain.end(), pieces[i].begin(), pieces[i].end());
    }
    const auto stream = AsZlib(raw, plain);
    const dcraster_test::Inflated z = dcraster_test::InflateStream(stream.data(), stream.size());
    EXPECT_TRUE(z.complete) << z.error;
    EXPECT_EQ(z.rest, 0u);
    EXPECT_TRUE(z.bytes == plain);
}

} // namespace

TEST(RawDeflateJoiner, JoinedStreamsInflateToTheirInputsInOrder)
{
    std::mt19937 random(15);
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> pieces;
        int level;
    };
    const std::vector<std::uint8_t> none, one = {7};
    const Case cases[] = {
        {"empty pieces", {none, none, none}, 9},
        {"one byte each", {one, one, one}, 9},
        {"stored blocks", {Sample(random, 70000), Sample(random, 3), Sample(random, 100)}, 0},
        {"fastest level", {Sample(random, 5000), Sample(random, 5000)}, 1},
        {"level 9, several blocks each", {Sample(random, 600000), Sample(random, 400000), Sample(random, 9)}, 9},
        {"densest level", {Sample(random, 20000), Sample(random, 20000)}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectJoined(c.pieces, c.level);
    }
}

// Many small pieces of random sizes: the last block ends on each of the eight bits of a byte,
// so the stored block's header both fits into the last byte and needs another one.
TEST(RawDeflateJoiner, JoinsWhereverTheLastBlockEnds)
{
    std::mt19937 random(1);
    std::uniform_int_distribution<std::size_t> size(1, 400);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::vector<std::uint8_t>> pieces;
        for (int i = 0; i < 10; ++i)
            pieces.push_back(Sample(random, size(random)));
        ExpectJoined(pieces, round % 2 == 0 ? 9 : 6);
    }
}

TEST(RawDeflateJoiner, RefusesWhatIsNotOneCompleteStream)
{
    const std::vector<std::uint8_t> good = RawDeflate(std::vector<std::uint8_t>(5000, 'a'), 9);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> raw;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"an invalid block type", {0x07, 0x00}},
        {"a stored block whose length check fails", {0x00, 0x05, 0x00, 0x00, 0x00}},
        {"an open stream only", {0x00, 0x00, 0x00, 0xFF, 0xFF}},
    };
    RawDeflateJoiner joiner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> raw = c.raw;
        EXPECT_FALSE(joiner.OpenEnd(raw));
        EXPECT_TRUE(raw == c.raw);
    }
    // The joiner is still good for the next stream.
    std::vector<std::uint8_t> raw = good;
    EXPECT_TRUE(joiner.OpenEnd(raw));
}
