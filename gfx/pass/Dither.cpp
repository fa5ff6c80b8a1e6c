#include "pass/Dither.h"

#include "common/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

namespace tq::gfx {
namespace {

constexpr int kWhite = 255;
constexpr int kBlack = 0;

// The library's products of the Rec. 709 weights with each byte value, in single precision;
// kept as tables so the sum is formed from exactly the same rounded products.
struct GreyWeights {
    float red[256], green[256], blue[256];
    GreyWeights()
    {
        for (int i = 0; i < 256; ++i) {
            red[i] = 0.2126F * float(i);
            green[i] = 0.7152F * float(i);
            blue[i] = 0.0722F * float(i);
        }
    }
};
const GreyWeights kWeights;

// The thresholds of the edge pixels. The library's source draws them from a pseudo-random
// sequence; the library as built (and so every page this module has printed) compares the left
// column and the top row with 66 and the right column with 15.
constexpr int kLeftEdgeThreshold = 66;
constexpr int kRightEdgeThreshold = 15;
constexpr int kTopEdgeThreshold = 66;

// Error left at a pixel whose output is reset from the pixel itself.
inline int initialError(int pixel, int output)
{
    return pixel - (output ? kWhite : kBlack) + ((kWhite / 2) - pixel) / 2;
}

// Lays the 8-bit outputs (255 paper, 0 ink) of a row into one-bit ink.
void packRow(const std::uint8_t* out, std::uint32_t width, std::uint8_t* mono, std::uint32_t pitch)
{
    std::memset(mono, 0, pitch);
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k)
            byte = (byte << 1) | (out[x + k] == 0 ? 1u : 0u);
        mono[x / 8] = std::uint8_t(byte);
    }
    if (x < width) {
        // Bits past the width come out of the library's inversion set.
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k)
            byte = (byte << 1) | (x + k >= width || out[x + k] == 0 ? 1u : 0u);
        mono[x / 8] = std::uint8_t(byte);
    }
}

void blankRow(std::uint32_t width, std::uint8_t* mono, std::uint32_t pitch)
{
    std::memset(mono, 0, pitch);
    if (width % 8)
        mono[width / 8] = std::uint8_t(0xFFu >> (width % 8));
}

// Runs work(t, n) for t = 0 .. n - 1 at once, work(0, n) on the caller's thread, n at most
// count: as many threads as could be started.
template <typename Work> void onThreads(unsigned count, const Work& work)
{
    std::atomic<unsigned> started{0};
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t) {
        try {
            threads.emplace_back([&work, &started, t] {
                unsigned n = 0;
                while ((n = started.load(std::memory_order_acquire)) == 0)
                    std::this_thread::yield();
                work(t, n);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    const auto n = unsigned(threads.size() + 1);
    started.store(n, std::memory_order_release);
    work(0, n);
    for (std::thread& thread : threads)
        thread.join();
}

// Rows [begin, end) against the fixed threshold.
void thresholdBand(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch,
                   std::uint32_t begin, std::uint32_t end)
{
    std::vector<std::uint8_t> grey(source.width), out(source.width);
    for (std::uint32_t y = begin; y < end; ++y) {
        std::uint8_t* row = mono + std::size_t(y) * pitch;
        if (source.row(y, grey.data())) {
            blankRow(source.width, row, pitch);
            continue;
        }
        for (std::uint32_t x = 0; x < source.width; ++x)
            out[x] = grey[x] < threshold ? 0 : 255;
        packRow(out.data(), source.width, row, pitch);
    }
}

// Rows are independent: a band of them for each thread.
void thresholdRows(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch,
                   unsigned threads)
{
    onThreads(threads, [&](unsigned t, unsigned n) {
        const std::uint32_t band = (source.height + n - 1) / n;
        const std::uint32_t begin = std::min(source.height, band * t);
        thresholdBand(source, threshold, mono, pitch, begin, std::min(source.height, begin + band));
    });
}

// One row below the top: out[0] and out[width - 1] come from the edge columns, the interior is
// diffused from lerr (the row above) into cerr. True when the interior printed no ink.
bool diffuseRow(const std::uint8_t* grey, const int* lerr, int* cerr, std::uint8_t* out, std::uint32_t width,
                std::uint8_t left, std::uint8_t right)
{
    const std::uint32_t last = width - 1;
    out[0] = left;
    out[last] = right;
    cerr[0] = initialError(grey[0], out[0]);
    bool allPaper = true;
    for (std::uint32_t x = 1; x + 1 < width; ++x) {
        const int e = (lerr[x - 1] + 5 * lerr[x] + 3 * lerr[x + 1] + 7 * cerr[x - 1]) / 16;
        const int pixel = grey[x] + e;
        if (pixel > kWhite / 2) {
            out[x] = kWhite;
            cerr[x] = pixel - kWhite;
        } else {
            out[x] = kBlack;
            cerr[x] = pixel - kBlack;
            allPaper = false;
        }
    }
    cerr[0] = initialError(grey[0], out[0]);
    cerr[last] = initialError(grey[last], out[last]);
    return allPaper;
}

// The outputs of the edge columns, each down the whole page with its own running error.
void edgeColumns(const GreySource& source, std::vector<std::uint8_t>& leftOut, std::vector<std::uint8_t>& rightOut)
{
    const std::uint32_t height = source.height, last = source.width - 1;
    leftOut.resize(height);
    rightOut.resize(height);
    int error = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const int pixel = source.pixel(0, y) + error;
        const int p = pixel > kLeftEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        leftOut[y] = std::uint8_t(p);
    }
    error = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const int pixel = source.pixel(last, y) + error;
        const int p = pixel > kRightEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        rightOut[y] = std::uint8_t(p);
    }
}

// Grey rows in the order the diffusion takes them: read on the diffusing thread itself, or
// ahead of it by other threads in batches of rows.
class GreyRows {
public:
    static constexpr std::uint32_t kBatch = 32;   // rows a reader takes at a time
    static constexpr std::uint32_t kBatches = 16; // batches read ahead at most

    GreyRows(const GreySource& source, unsigned readers)
        : m_source(source)
        , m_readers(readers)
        , m_row(source.width)
        , m_ready(new std::atomic<std::uint32_t>[kBatches])
    {
        if (m_readers > 0) {
            m_ring.resize(std::size_t(kBatch) * kBatches * source.width);
            m_white.resize(std::size_t(kBatch) * kBatches);
        }
        for (std::uint32_t b = 0; b < kBatches; ++b)
            m_ready[b].store(0);
    }
    ~GreyRows() { Stop(); }
    GreyRows(const GreyRows&) = delete;
    GreyRows& operator=(const GreyRows&) = delete;

    // Starts the readers; without any (or when none can be started) rows are read by Row.
    void Start()
    {
        for (unsigned t = 0; t < m_readers; ++t) {
            try {
                m_threads.emplace_back([this] { Read(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (m_threads.empty())
            m_readers = 0;
    }

    // Row y (rows are asked in order, each once): its grey values and whether all are paper.
    const std::uint8_t* Row(std::uint32_t y, bool& white)
    {
        if (m_readers == 0) {
            white = m_source.row(y, m_row.data());
            return m_row.data();
        }
        const std::uint32_t batch = y / kBatch, slot = batch % kBatches;
        waitFor(m_ready[slot], batch + 1);
        const std::size_t index = std::size_t(slot) * kBatch + y % kBatch;
        white = m_white[index] != 0;
        return m_ring.data() + index * m_source.width;
    }
    // Done with rows up to y: their ring space may be read into again.
    void Done(std::uint32_t y)
    {
        if (m_readers > 0 && (y + 1) % kBatch == 0)
            release(y / kBatch);
    }

    void Stop()
    {
        // Readers waiting for ring space see it all free, and stop.
        m_stop.store(true);
        publish(m_consumed, ~0u >> 1);
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
    }

private:
    template <typename T> static void waitFor(const std::atomic<T>& value, T count)
    {
        T seen = value.load(std::memory_order_acquire);
        for (unsigned spins = 0; seen < count && spins < 1024; ++spins)
            seen = value.load(std::memory_order_acquire);
        while (seen < count) {
            value.wait(seen, std::memory_order_acquire);
            seen = value.load(std::memory_order_acquire);
        }
    }
    template <typename T> static void publish(std::atomic<T>& value, T count)
    {
        value.store(count, std::memory_order_release);
        value.notify_all();
    }

    // The diffusion is done with batches up to this one: their ring space is free.
    void release(std::uint32_t batch) { publish(m_consumed, batch + 1); }

    void Read()
    {
        const std::uint32_t batches = (m_source.height + kBatch - 1) / kBatch;
        for (std::uint32_t batch; (batch = m_next.fetch_add(1)) < batches;) {
            // The slot is free once the diffusion left the batch kBatches before.
            if (batch >= kBatches)
                waitFor(m_consumed, batch - kBatches + 1);
            if (m_stop.load())
                return;
            const std::uint32_t slot = batch % kBatches;
            const std::uint32_t first = batch * kBatch, end = std::min(first + kBatch, m_source.height);
            for (std::uint32_t y = first; y < end; ++y) {
                const std::size_t index = std::size_t(slot) * kBatch + y % kBatch;
                m_white[index] = m_source.row(y, m_ring.data() + index * m_source.width) ? 1 : 0;
            }
            publish(m_ready[slot], batch + 1);
        }
    }

    const GreySource& m_source;
    unsigned m_readers;
    std::vector<std::uint8_t> m_row;
    std::vector<std::uint8_t> m_ring;                      // kBatches batches of kBatch rows
    std::vector<std::uint8_t> m_white;                     // per ring row
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_ready; // per slot: 1 + the batch it holds
    std::atomic<std::uint32_t> m_next{0};                  // the next batch to read
    std::atomic<std::uint32_t> m_consumed{0};              // batches the diffusion is done with
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The top row, with a running error of its own; its errors into lerr.
void topRow(GreyRows& rows, const std::uint8_t* whiteRow, std::uint32_t width, std::uint8_t* out, int* lerr,
            std::uint8_t* mono, std::uint32_t pitch)
{
    bool white = false;
    const std::uint8_t* grey = rows.Row(0, white);
    if (white)
        grey = whiteRow;
    int error = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        const int pixel = grey[x] + error;
        const int p = pixel > kTopEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        out[x] = std::uint8_t(p);
        lerr[x] = initialError(grey[x], p);
    }
    packRow(out, width, mono, pitch);
    rows.Done(0);
}

// The rows below the top on this thread, in order. A white row whose edges came out white maps
// a settled error row onto itself and prints nothing: once one such row left the errors as it
// found them, the next ones are skipped.
void diffuseInOrder(GreyRows& rows, const std::vector<std::uint8_t>& leftOut, const std::vector<std::uint8_t>& rightOut,
                    std::uint32_t width, std::uint32_t height, std::uint8_t* mono, std::uint32_t pitch)
{
    std::vector<std::uint8_t> whiteRow(width, std::uint8_t(kWhite)), out(width);
    std::vector<int> lerrBuffer(width), cerrBuffer(width);
    int* lerr = lerrBuffer.data();
    int* cerr = cerrBuffer.data();
    topRow(rows, whiteRow.data(), width, out.data(), lerr, mono, pitch);
    bool settled = false;
    for (std::uint32_t y = 1; y < height; rows.Done(y), ++y) {
        std::uint8_t* row = mono + std::size_t(y) * pitch;
        bool white = false;
        const std::uint8_t* grey = rows.Row(y, white);
        const bool whiteEdges = leftOut[y] == kWhite && rightOut[y] == kWhite;
        if (white && whiteEdges && settled) {
            blankRow(width, row, pitch);
            continue;
        }
        if (white)
            grey = whiteRow.data();
        const bool allPaper = diffuseRow(grey, lerr, cerr, out.data(), width, leftOut[y], rightOut[y]);
        settled = white && whiteEdges && allPaper && std::equal(cerr, cerr + width, lerr);
        if (white && whiteEdges && allPaper)
            blankRow(width, row, pitch);
        else
            packRow(out.data(), width, row, pitch);
        std::swap(lerr, cerr);
    }
}

// With two threads or more one reads the grey rows ahead of the diffusion, which stays on this
// thread and in row order (it is the larger part, and each row needs the one above it whole
// before it can be passed over): the result is the same for any number of them.
void floydSteinbergRows(const GreySource& source, std::uint8_t* mono, std::uint32_t pitch, unsigned threads)
{
    std::vector<std::uint8_t> leftOut, rightOut;
    edgeColumns(source, leftOut, rightOut);
    GreyRows rows(source, threads > 1 ? 1 : 0);
    rows.Start();
    diffuseInOrder(rows, leftOut, rightOut, source.width, source.height, mono, pitch);
}

// Below this many pixels a page is reduced on one thread.
constexpr std::uint64_t kParallelPixels = 1 << 18;

} // namespace

std::uint8_t GreyOf(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    return std::uint8_t(kWeights.red[red] + kWeights.green[green] + kWeights.blue[blue] + 0.5F);
}

void DitherRows(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch,
                unsigned threads)
{
    if (source.width == 0 || source.height == 0)
        return;
    if (threads == 0)
        threads = std::uint64_t(source.width) * source.height < kParallelPixels ? 1 : UsableCpus();
    threads = std::clamp(threads, 1u, std::min(kMaxDitherThreads, source.height));
    if (threshold != 0 && threshold != 255)
        thresholdRows(source, threshold, mono, pitch, threads);
    else
        floydSteinbergRows(source, mono, pitch, threads);
}

} // namespace tq::gfx
