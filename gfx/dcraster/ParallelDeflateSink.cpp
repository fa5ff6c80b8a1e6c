#include "dcraster/ParallelDeflateSink.h"

#include "system/System.h"
#include "dcraster/RawDeflateJoiner.h"
#include "dcraster/ZlibAllocator.h"

#include <libdeflate.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tq::gfx {
namespace {

// deflateInit's own window and memory level, so every block deflates as the plain sink would.
constexpr int kWindowBits = 15;
constexpr int kMemLevel = 8;
// Room beyond deflateBound for the empty stored block that a sync flush adds.
constexpr std::size_t kFlushRoom = 16;

// One block of the stream: the input just before it (its dictionary), then its own bytes.
struct Block {
    std::vector<std::uint8_t> input;
    std::size_t dictionary = 0;
    std::size_t length = 0; // own bytes
    bool last = false;
    std::vector<std::uint8_t> output;
    uLong adler = 0;
    bool done = false; // under the sink's mutex
    bool ok = false;
};

// A worker's compressor: zlib's raw deflate stream (no zlib header or trailer: the sink
// writes those once), or libdeflate's with the joiner that reopens each block's end.
struct Deflater {
    z_stream stream{};
    bool initialised = false;
    libdeflate_compressor* compressor = nullptr;
    std::unique_ptr<RawDeflateJoiner> joiner;
    // libdeflate's output, as long as its bound; a block keeps only the bytes it needs.
    std::vector<std::uint8_t> scratch;

    ~Deflater()
    {
        if (initialised)
            deflateEnd(&stream);
        if (compressor)
            libdeflate_free_compressor(compressor);
    }
};

// Deflates a block with zlib; every block but the last ends on a byte boundary with the
// stream open.
bool DeflateBlockZlib(z_stream& z, Block& b)
{
    if (deflateReset(&z) != Z_OK)
        return false;
    if (b.dictionary > 0 && deflateSetDictionary(&z, b.input.data(), static_cast<uInt>(b.dictionary)) != Z_OK)
        return false;
    const std::uint8_t* data = b.input.data() + b.dictionary;
    b.adler = adler32(adler32(0, Z_NULL, 0), data, static_cast<uInt>(b.length));
    b.output.resize(deflateBound(&z, static_cast<uLong>(b.length)) + kFlushRoom);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(b.length);
    z.next_out = b.output.data();
    z.avail_out = static_cast<uInt>(b.output.size());
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            return false;
        if (b.last && rc == Z_STREAM_END)
            break;
        if (z.avail_out != 0) {
            if (b.last)
                return false;
            break; // sync flush complete
        }
        const std::size_t used = b.output.size();
        b.output.resize(used * 2);
        z.next_out = b.output.data() + used;
        z.avail_out = static_cast<uInt>(b.output.size() - used);
    }
    b.output.resize(b.output.size() - z.avail_out);
    b.input = {};
    return true;
}

// Deflates a block on its own with libdeflate (it takes no dictionary); every block but the
// last is reopened so that the next one can follow it.
bool DeflateBlockLibdeflate(Deflater& d, Block& b)
{
    const std::uint8_t* data = b.input.data() + b.dictionary;
    b.adler = static_cast<uLong>(libdeflate_adler32(1, data, b.length));
    const std::size_t bound = libdeflate_deflate_compress_bound(d.compressor, b.length);
    if (d.scratch.size() < bound)
        d.scratch.resize(bound);
    const std::size_t size = libdeflate_deflate_compress(d.compressor, data, b.length, d.scratch.data(), bound);
    if (size == 0)
        return false;
    b.input = {};
    b.output.reserve(size + kFlushRoom);
    b.output.assign(d.scratch.begin(), d.scratch.begin() + static_cast<std::ptrdiff_t>(size));
    return b.last || d.joiner->OpenEnd(b.output);
}

bool DeflateBlock(Deflater& d, Block& b)
{
    return d.compressor ? DeflateBlockLibdeflate(d, b) : DeflateBlockZlib(d.stream, b);
}

// libdeflate takes zlib's levels 0 to 9 with the same meaning.
int LibdeflateLevel(int level)
{
    return level == Z_DEFAULT_COMPRESSION ? 6 : level;
}

// Sets a worker's compressor up for the engine.
bool SetUp(Deflater& d, ParallelDeflateSink::Engine engine, int level)
{
    if (engine == ParallelDeflateSink::Engine::kLibdeflate) {
        d.compressor = libdeflate_alloc_compressor(LibdeflateLevel(level));
        d.joiner = std::make_unique<RawDeflateJoiner>();
        return d.compressor && d.joiner->ok();
    }
    zlib_heap::Use(d.stream);
    d.initialised = deflateInit2(&d.stream, level, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) == Z_OK;
    return d.initialised;
}

// The two zlib header bytes deflateInit writes for the level: deflate, 32 KiB window, no
// dictionary, the level's class, check bits.
void ZlibHeader(int level, std::uint8_t out[2])
{
    if (level == Z_DEFAULT_COMPRESSION)
        level = 6;
    const unsigned levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (Z_DEFLATED + ((kWindowBits - 8) << 4)) << 8 | levelFlags << 6;
    header += 31 - header % 31;
    out[0] = static_cast<std::uint8_t>(header >> 8);
    out[1] = static_cast<std::uint8_t>(header & 0xFF);
}

unsigned DefaultThreads()
{
    return std::clamp(sys::usableCpus(), 1u, ParallelDeflateSink::kMaxThreads);
}

} // namespace

struct ParallelDeflateSink::State {
    int level = 9;
    ByteOutput output;
    std::size_t blockSize = kBlockSize;
    std::size_t maxInFlight = 2;
    // Blocks deflated independently carry no dictionary.
    bool dictionaries = true;

    // Shared with the workers.
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Block>> queue;
    bool stopping = false;
    std::vector<std::unique_ptr<Deflater>> deflaters;
    std::vector<std::thread> threads;

    // The caller's thread only.
    std::deque<std::shared_ptr<Block>> inFlight; // in stream order
    std::vector<std::uint8_t> current;           // dictionary, then the block being filled
    std::size_t currentDictionary = 0;
    uLong adler = adler32(0, Z_NULL, 0);
    bool started = false;
    bool ended = false;
    bool ok = true;

    ~State()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        work.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    void Run(Deflater& deflater)
    {
        for (;;) {
            std::shared_ptr<Block> b;
            {
                std::unique_lock<std::mutex> lock(mutex);
                work.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                b = std::move(queue.front());
                queue.pop_front();
            }
            const bool done = Deflate(deflater, *b);
            {
                std::lock_guard<std::mutex> lock(mutex);
                b->ok = done;
                b->done = true;
            }
            finished.notify_all();
        }
    }

    static bool Deflate(Deflater& deflater, Block& b)
    {
        try {
            return DeflateBlock(deflater, b);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void Emit(const std::uint8_t* bytes, std::size_t count)
    {
        while (count > 0) {
            const std::size_t piece = std::min(count, kOutputPiece);
            output(piece, bytes);
            bytes += piece;
            count -= piece;
        }
    }

    // Hands the filled block to the workers; its last 32 KiB become the next one's dictionary.
    void Dispatch(bool last)
    {
        auto b = std::make_shared<Block>();
        b->dictionary = currentDictionary;
        b->length = current.size() - currentDictionary;
        b->last = last;
        const std::size_t keep = last || !dictionaries ? 0 : std::min(kDictionarySize, current.size());
        std::vector<std::uint8_t> next;
        next.reserve(keep + blockSize);
        next.assign(current.end() - static_cast<std::ptrdiff_t>(keep), current.end());
        b->input = std::move(current);
        current = std::move(next);
        currentDictionary = keep;
        if (threads.empty()) {
            // On one CPU the caller's thread deflates the block itself.
            b->ok = Deflate(*deflaters.front(), *b);
            b->done = true;
            inFlight.push_back(std::move(b));
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(b);
        }
        work.notify_one();
        inFlight.push_back(std::move(b));
    }

    // Sends the finished blocks at the front in order, waiting for the oldest while more than
    // `keep` blocks are in flight.
    void Deliver(std::size_t keep)
    {
        while (!inFlight.empty()) {
            const std::shared_ptr<Block> front = inFlight.front();
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (inFlight.size() > keep)
                    finished.wait(lock, [&] { return front->done; });
                else if (!front->done)
                    return;
            }
            inFlight.pop_front();
            if (!front->ok) {
                ok = false;
                continue;
            }
            adler = adler32_combine(adler, front->adler, static_cast<z_off_t>(front->length));
            Emit(front->output.data(), front->output.size());
        }
    }

    std::size_t Filled() const { return current.size() - currentDictionary; }
};

std::size_t ParallelDeflateSink::DefaultBlockSize(Engine engine)
{
    return engine == Engine::kLibdeflate ? kIndependentBlockSize : kBlockSize;
}

std::unique_ptr<CompressionSink> ParallelDeflateSink::Create(int level, ByteOutput output, unsigned threads,
                                                             std::size_t blockSize, Engine engine)
{
    if (!output)
        return nullptr;
    auto state = std::make_unique<State>();
    state->level = level;
    state->output = std::move(output);
    state->blockSize = blockSize > 0 ? blockSize : DefaultBlockSize(engine);
    state->dictionaries = engine == Engine::kZlib;
    const unsigned count = threads > 0 ? threads : DefaultThreads();
    // zlib's blocks are short: twice as many as threads keep them busy. libdeflate's long
    // blocks each hold a megabyte of input while they wait: one more than threads.
    state->maxInFlight = engine == Engine::kZlib ? 2 * std::size_t(count) : std::size_t(count) + 1;
    state->current.reserve(state->blockSize);
    for (unsigned i = 0; i < count; ++i) {
        auto d = std::make_unique<Deflater>();
        if (!SetUp(*d, engine, level))
            return nullptr;
        state->deflaters.push_back(std::move(d));
    }
    if (count == 1)
        return std::unique_ptr<CompressionSink>(new ParallelDeflateSink(std::move(state)));
    try {
        for (auto& d : state->deflaters)
            state->threads.emplace_back([s = state.get(), dp = d.get()] { s->Run(*dp); });
    } catch (const std::system_error&) {
        return nullptr; // the state stops and joins the threads already started
    }
    return std::unique_ptr<CompressionSink>(new ParallelDeflateSink(std::move(state)));
}

SinkFactory ParallelDeflateSink::Factory(unsigned threads, std::size_t blockSize, Engine engine)
{
    return [threads, blockSize, engine](int level, ByteOutput output) -> std::unique_ptr<CompressionSink> {
        const unsigned count = threads > 0 ? threads : DefaultThreads();
        // zlib's blocks only pay off on more than one CPU; libdeflate's on any.
        if (count > 1 || engine == Engine::kLibdeflate) {
            if (auto sink = Create(level, output, count, blockSize, engine))
                return sink;
        }
        return ZlibDeflateSink::Create(level, std::move(output));
    };
}

ParallelDeflateSink::ParallelDeflateSink(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

ParallelDeflateSink::~ParallelDeflateSink() = default;

unsigned ParallelDeflateSink::Threads() const
{
    return static_cast<unsigned>(m_state->deflaters.size());
}

bool ParallelDeflateSink::Write(const std::uint8_t* bytes, std::size_t count, bool last)
{
    State& s = *m_state;
    if (s.ended)
        return false;
    if (!s.started) {
        std::uint8_t header[2];
        ZlibHeader(s.level, header);
        s.Emit(header, sizeof header);
        s.started = true;
    }
    while (count > 0) {
        // A full block waits until more input shows it is not the last one.
        if (s.Filled() == s.blockSize) {
            s.Dispatch(false);
            s.Deliver(s.maxInFlight);
        }
        const std::size_t take = std::min(count, s.blockSize - s.Filled());
        s.current.insert(s.current.end(), bytes, bytes + take);
        bytes += take;
        count -= take;
    }
    if (!last)
        return s.ok;
    s.Dispatch(true);
    s.Deliver(0);
    // Adler-32 of the whole input, most significant byte first.
    const std::uint8_t trailer[4] = {static_cast<std::uint8_t>(s.adler >> 24), static_cast<std::uint8_t>(s.adler >> 16),
                                     static_cast<std::uint8_t>(s.adler >> 8), static_cast<std::uint8_t>(s.adler)};
    s.Emit(trailer, sizeof trailer);
    s.ended = true;
    return s.ok;
}

} // namespace tq::gfx
