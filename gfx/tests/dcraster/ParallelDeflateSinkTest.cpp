// Blocks deflated on several threads, by zlib or by libdeflate, must make one zlib stream that
// inflates to exactly the bytes the plain sink's stream inflates to, with a level-9 header and
// the Adler-32 of it all.
#include "EncodedImage.h"
#include "dcraster/DcRasterEncoder.h"
#include "dcraster/ParallelDeflateSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sched.h>

using tq::gfx::CompressionSink;
using tq::gfx::DcRasterEncoder;
using tq::gfx::ParallelDeflateSink;
using tq::gfx::ZlibDeflateSink;
using Engine = tq::gfx::ParallelDeflateSink::Engine;
using namespace dcraster_test;

namespace {

constexpr Engine kEngines[] = {Engine::kZlib, Engine::kLibdeflate};

const char* Name(Engine engine)
{
    return engine == Engine::kZlib ? "zlib" : "libdeflate";
}

// The threads of this process.
std::size_t ThreadCount()
{
    const std::filesystem::path tasks = "/proc/self/task";
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(tasks), std::filesystem::directory_iterator()));
}

// Inflates one zlib stream that must end at its last byte.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& stream)
{
    const Inflated z = InflateStream(stream.data(), stream.size());
    EXPECT_TRUE(z.complete) << z.error;
    EXPECT_EQ(z.rest, 0u) << "bytes after the stream";
    return z.bytes;
}

std::vector<std::uint8_t> Noise(std::size_t n, std::uint32_t seed)
{
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return v;
}

// One noisy chunk of `period` bytes over and over: only references into earlier blocks
// compress it.
std::vector<std::uint8_t> Repeating(std::size_t n, std::size_t period)
{
    const std::vector<std::uint8_t> chunk = Noise(period, 7);
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = chunk[i % period];
    return v;
}

// Writes the input in pieces of the given sizes, cycled; the last write ends the stream.
void Compress(CompressionSink& sink, const std::vector<std::uint8_t>& input, const std::vector<std::size_t>& pieces)
{
    std::size_t pos = 0;
    for (std::size_t i = 0; pos < input.size(); ++i) {
        const std::size_t n = std::min(pieces[i % pieces.size()], input.size() - pos);
        EXPECT_TRUE(sink.Write(input.data() + pos, n, pos + n == input.size()));
        pos += n;
    }
    if (input.empty()) {
        EXPECT_TRUE(sink.Write(nullptr, 0, true));
    }
}

} // namespace

TEST(ParallelDeflateSink, InflatesToWhatThePlainSinkInflatesTo)
{
    constexpr std::size_t kBlock = ParallelDeflateSink::kBlockSize;
    constexpr std::size_t kIndependent = ParallelDeflateSink::kIndependentBlockSize;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        unsigned threads;
        std::size_t blockSize; // 0: the engine's
        std::vector<std::size_t> pieces;
        bool nearPlainSize; // blocks with dictionaries, or long ones, keep the stream about as small
    };
    const Case cases[] = {
        {"empty", {}, 3, 4096, {1}, false},
        {"one byte", {42}, 2, 4096, {1}, false},
        {"exactly one block", Noise(4096, 1), 2, 4096, {4096}, false},
        {"three blocks and a bit in odd pieces", Noise(3 * 4096 + 17, 2), 3, 4096, {1000, 7, 5000}, false},
        {"repeats reach back across blocks", Repeating(200000, 20000), 4, 16384, {5000}, true},
        {"blocks smaller than the window, one thread", Repeating(100000, 3000), 1, 1024, {333}, false},
        {"default blocks", Repeating(kBlock * 5 + 99, 40000), 8, 0, {70000}, true},
        {"several long blocks, one thread", Repeating(kIndependent * 3 + 5, 50000), 1, 0, {70000}, true},
        {"several long blocks", Repeating(kIndependent * 3 + 5, 50000), 3, 0, {70000}, true},
    };
    for (const Engine engine : kEngines)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(engine)) + ": " + c.name);
            Capture parallel, plain;
            auto p = ParallelDeflateSink::Create(9, parallel.output(), c.threads, c.blockSize, engine);
            auto z = ZlibDeflateSink::Create(9, plain.output());
            ASSERT_TRUE(p && z);
            Compress(*p, c.input, c.pieces);
            Compress(*z, c.input, c.pieces);
            ASSERT_GE(parallel.bytes.size(), 2u);
            // The header deflateInit writes at level 9.
            EXPECT_EQ(parallel.bytes[0], plain.bytes[0]);
            EXPECT_EQ(parallel.bytes[1], plain.bytes[1]);
            EXPECT_EQ(parallel.bytes[1], 0xDA);
            const auto inflated = Inflate(parallel.bytes);
            EXPECT_TRUE(inflated == c.input);
            EXPECT_TRUE(inflated == Inflate(plain.bytes));
            EXPECT_LE(parallel.largestPiece, ParallelDeflateSink::kOutputPiece);
            // Independent blocks lose what lies before them: only long ones stay small.
            const bool keepsHistory = engine == Engine::kZlib || c.blockSize == 0;
            if (c.nearPlainSize && keepsHistory) {
                EXPECT_LE(parallel.bytes.size(), plain.bytes.size() + plain.bytes.size() / 10)
                    << "plain " << plain.bytes.size();
            }
        }
}

TEST(ParallelDeflateSink, OutputFlowsWhileInputArrivesAndTheStreamEndsOnce)
{
    constexpr std::size_t kBlock = 65536;
    constexpr unsigned kThreads = 2;
    for (const Engine engine : kEngines) {
        SCOPED_TRACE(Name(engine));
        Capture out;
        auto sink = ParallelDeflateSink::Create(9, out.output(), kThreads, kBlock, engine);
        ASSERT_TRUE(sink);
        const auto input = Noise(4 << 20, 3);
        const std::size_t half = input.size() / 2;
        for (std::size_t pos = 0; pos < half; pos += kBlock)
            ASSERT_TRUE(sink->Write(input.data() + pos, kBlock, false));
        // Noise does not shrink: all but the blocks in flight and the one being filled is out.
        EXPECT_GE(out.bytes.size(), half - (2 * kThreads + 1) * kBlock);
        ASSERT_TRUE(sink->Write(input.data() + half, input.size() - half, true));
        const std::size_t ended = out.bytes.size();
        EXPECT_FALSE(sink->Write(input.data(), 1, true));
        EXPECT_EQ(out.bytes.size(), ended);
        EXPECT_TRUE(Inflate(out.bytes) == input);
    }
}

TEST(ParallelDeflateSink, EncoderRowsComeOutAsWithThePlainSink)
{
    const int width = 1200, height = 300;
    for (const Engine engine : kEngines) {
        SCOPED_TRACE(Name(engine));
        Capture parallel, plain;
        auto a = DcRasterEncoder::Create(width, height, DcRasterEncoder::kTypeRGB, 0, 0, 0, parallel.output(),
                                         ParallelDeflateSink::Factory(4, 8192, engine));
        auto b = DcRasterEncoder::Create(width, height, DcRasterEncoder::kTypeRGB, 0, 0, 0, plain.output());
        ASSERT_TRUE(a && b);
        // Noisy rows, flat rows and white rows; the last rows are left to Finish.
        for (int y = 0; y < height - 20; ++y) {
            const auto r = y % 3 == 0 ? Noise(width, y) : std::vector<std::uint8_t>(width, y % 3 == 1 ? 255 : 40);
            ASSERT_EQ(a->WriteColorRows(r.data(), r.data(), r.data()), 0);
            ASSERT_EQ(b->WriteColorRows(r.data(), r.data(), r.data()), 0);
        }
        a->Finish();
        b->Finish();
        EXPECT_TRUE(a->ok());
        const EncodedImage got = Split(parallel.bytes), expected = Split(plain.bytes);
        EXPECT_EQ(got.headerLines, expected.headerLines);
        EXPECT_TRUE(got.streamComplete);
        EXPECT_TRUE(got.inflated == expected.inflated);
        EXPECT_EQ(got.trailer, "ImageEnd\n");
    }
}

// The default thread count follows the CPUs the process may use, not the machine's: a job
// pinned to one CPU deflates on its own thread and starts no other.
TEST(ParallelDeflateSink, DefaultThreadsFollowTheAffinity)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // A sink made while this thread may run on the first cpus of the CPUs it was allowed.
    const auto sinkOn = [&](int cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < cpus; ++c)
            if (CPU_ISSET(c, &allowed)) {
                CPU_SET(c, &set);
                ++n;
            }
        EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        auto sink = ParallelDeflateSink::Factory()(9, [](std::size_t, const std::uint8_t*) {});
        EXPECT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
        return sink;
    };
    const std::size_t before = ThreadCount();
    const auto one = sinkOn(1);
    ASSERT_NE(one, nullptr);
    auto* single = dynamic_cast<ParallelDeflateSink*>(one.get());
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->Threads(), 1u);
    EXPECT_EQ(ThreadCount(), before);
    if (CPU_COUNT(&allowed) >= 2) {
        const auto two = sinkOn(2);
        auto* parallel = dynamic_cast<ParallelDeflateSink*>(two.get());
        ASSERT_NE(parallel, nullptr);
        EXPECT_EQ(parallel->Threads(), 2u);
    }
}

// Pages at the edges of the block cutting: one row, no row written at all, blocks that end
// exactly at a row's end or inside a row; each as with the plain sink, on one thread and three.
TEST(ParallelDeflateSink, EdgePagesComeOutAsWithThePlainSink)
{
    const int width = 64;
    const std::vector<std::uint8_t> flat(width, 90), noisy = Noise(width, 5);
    // A noisy grey row is one literal: 4 header bytes and a byte a pixel.
    const std::size_t rowBytes = 4 + width;
    struct Case {
        const char* name;
        int height;
        int written; // rows written before Finish, alternately noisy and flat
        std::size_t blockSize;
    };
    const Case cases[] = {
        {"one row", 1, 1, 4096},
        {"no row written", 5, 0, 4096},
        {"blocks end at row ends", 40, 40, 2 * rowBytes},
        {"blocks end inside rows", 40, 33, rowBytes + 5},
        {"one byte blocks", 6, 6, 1},
    };
    for (const Engine engine : kEngines)
        for (unsigned threads : {1u, 3u})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(Name(engine)) + ", " + std::to_string(threads) + " threads: " + c.name);
                Capture blocks, plain;
                auto a = DcRasterEncoder::Create(width, c.height, DcRasterEncoder::kTypeK, 0, 0, 0, blocks.output(),
                                                 ParallelDeflateSink::Factory(threads, c.blockSize, engine));
                auto b = DcRasterEncoder::Create(width, c.height, DcRasterEncoder::kTypeK, 0, 0, 0, plain.output());
                ASSERT_TRUE(a && b);
                for (int y = 0; y < c.written; ++y) {
                    const auto& row = y % 2 == 0 ? noisy : flat;
                    ASSERT_EQ(a->WriteGreyRow(row.data()), 0);
                    ASSERT_EQ(b->WriteGreyRow(row.data()), 0);
                }
                a->Finish();
                b->Finish();
                EXPECT_TRUE(a->ok());
                const EncodedImage got = Split(blocks.bytes), expected = Split(plain.bytes);
                EXPECT_TRUE(got.streamComplete);
                EXPECT_TRUE(got.inflated == expected.inflated);
                EXPECT_EQ(got.trailer, "ImageEnd\n");
            }
}
