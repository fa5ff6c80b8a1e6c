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

// The error of one pixel; the diffusion keeps them within +-192.
using Error = std::int16_t;

// The bit of column x in a one-bit row (bit 1 = ink).
inline std::uint8_t bitOf(std::uint32_t x)
{
    return std::uint8_t(0x80u >> (x & 7));
}

// The bits past the width in the row's last byte come out of the library's inversion set.
inline void setTail(std::uint32_t width, std::uint8_t* mono)
{
    if (width % 8)
        mono[width / 8] |= std::uint8_t(0xFFu >> (width % 8));
}

void blankRow(std::uint32_t width, std::uint8_t* mono, std::uint32_t pitch)
{
    std::memset(mono, 0, pitch);
    setTail(width, mono);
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
    const std::uint32_t width = source.width;
    std::vector<std::uint8_t> grey(width);
    for (std::uint32_t y = begin; y < end; ++y) {
        std::uint8_t* row = mono + std::size_t(y) * pitch;
        blankRow(width, row, pitch);
        if (source.row(y, grey.data()))
            continue;
        std::uint32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned bits = 0;
            for (unsigned k = 0; k < 8; ++k)
                bits |= unsigned(grey[x + k] < threshold) << (7 - k);
            row[x / 8] = std::uint8_t(bits);
        }
        for (; x < width; ++x)
            if (grey[x] < threshold)
                row[x / 8] |= bitOf(x);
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

// Pixel x of a row below the top, after the pixel to its left left the error c; 1 when it
// takes ink.
inline unsigned diffusePixel(const std::uint8_t* grey, const Error* lerr, Error* cerr, std::uint32_t x, int& c)
{
    const int e = (lerr[x - 1] + 5 * lerr[x] + 3 * lerr[x + 1] + 7 * c) / 16;
    const int pixel = grey[x] + e;
    // All ones when the pixel takes ink (pixel <= 127), without a branch: ink and paper mix
    // without a pattern on photographs.
    const int ink = (pixel - (kWhite / 2 + 1)) >> 31;
    c = pixel - (kWhite & ~ink) - (kBlack & ink);
    cerr[x] = Error(c);
    return unsigned(ink) & 1;
}

// A row below the top being diffused into its one-bit row: the edge pixels as the edge
// columns came out, the interior from the errors of the row above (lerr) into its own (cerr),
// a byte of pixels at a time, with c the error of the pixel to the left.
struct RowDiffusion {
    const std::uint8_t* grey = nullptr;
    const Error* lerr = nullptr;
    Error* cerr = nullptr;
    std::uint8_t* mono = nullptr;
    std::uint32_t last = 0; // the right edge
    int c = 0;
    unsigned ink = 0; // the interior's ink bits, or-ed

    RowDiffusion(const std::uint8_t* g, const Error* above, Error* errors, std::uint8_t* row, std::uint32_t width,
                 std::uint32_t pitch, bool leftInk, bool rightInk)
        : grey(g)
        , lerr(above)
        , cerr(errors)
        , mono(row)
        , last(width - 1)
    {
        blankRow(width, mono, pitch);
        // A one-pixel row is its right edge.
        if (width == 1)
            leftInk = rightInk;
        if (leftInk)
            mono[0] |= bitOf(0);
        if (rightInk)
            mono[last / 8] |= bitOf(last);
        cerr[0] = Error(initialError(grey[0], leftInk ? kBlack : kWhite));
        cerr[last] = Error(initialError(grey[last], rightInk ? kBlack : kWhite));
        c = cerr[0];
    }

    // Bytes of the row that hold interior pixels.
    std::uint32_t Bytes() const { return (last + 7) / 8; }
    // The interior pixels [Begin(k), End(k)) of byte k.
    static std::uint32_t Begin(std::uint32_t k) { return k == 0 ? 1 : 8 * k; }
    std::uint32_t End(std::uint32_t k) const { return std::min(8 * k + 8, last); }

    // Whether the interior pixels of byte k stand where the diffusion has settled: paper, under
    // errors all equal to c from the column left of them to the one right of them. Each such
    // pixel takes (c + 5c + 3c + 7c) / 16 = c, comes out white while 255 + c stays above the
    // middle, and leaves c again.
    bool Settled(std::uint32_t k) const
    {
        if (c <= -(kWhite / 2) - 1)
            return false;
        const std::uint32_t x = Begin(k), end = End(k);
        int differ = 0;
        if (end - x == 8) {
            std::uint64_t g;
            std::memcpy(&g, grey + x, 8);
            if (g != ~std::uint64_t(0))
                return false;
            // The eight errors above the byte as two words, against c in each of their lanes.
            const std::uint64_t lanes = std::uint64_t(std::uint16_t(c)) * 0x0001000100010001u;
            std::uint64_t above[2];
            std::memcpy(above, lerr + x, sizeof above);
            return ((above[0] ^ lanes) | (above[1] ^ lanes)) == 0 && lerr[x - 1] == c && lerr[x + 8] == c;
        }
        unsigned paper = 0xFF;
        for (std::uint32_t i = x; i < end; ++i)
            paper &= grey[i];
        for (std::uint32_t i = x - 1; i <= end; ++i)
            differ |= lerr[i] ^ c;
        return paper == 0xFF && differ == 0;
    }

    unsigned Step(std::uint32_t x) { return diffusePixel(grey, lerr, cerr, x, c); }

    void Put(std::uint32_t k, unsigned bits)
    {
        mono[k] |= std::uint8_t(bits);
        ink |= bits;
    }

    // Byte k, passed over when settled.
    void Byte(std::uint32_t k, bool settled)
    {
        const std::uint32_t x0 = Begin(k), x1 = End(k);
        if (settled) {
            std::fill(cerr + x0, cerr + x1, Error(c));
            return;
        }
        unsigned bits = 0;
        for (std::uint32_t x = x0; x < x1; ++x)
            bits |= Step(x) << (7 - (x & 7));
        Put(k, bits);
    }
    void Byte(std::uint32_t k)
    {
        if (Begin(k) < End(k))
            Byte(k, Settled(k));
    }
};

// Eight pixels of a row (grey, above, errors from column x) and eight of the row below it
// (under, whose row above is the first row's errors, two bytes or more to the left), in turn:
// the two chains of errors overlap. The errors of the row above are carried along.
void pairByte(const std::uint8_t* __restrict grey, const Error* __restrict above, Error* __restrict errors,
              const std::uint8_t* __restrict greyBelow, const Error* __restrict under, Error* __restrict errorsBelow,
              int& c, int& cBelow, unsigned& bits, unsigned& bitsBelow)
{
    int a0 = above[-1], a1 = above[0];
    int b0 = under[-1], b1 = under[0];
    int ca = c, cb = cBelow;
    unsigned ba = 0, bb = 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
        const int a2 = above[i + 1];
        const int pa = grey[i] + (a0 + 5 * a1 + 3 * a2 + 7 * ca) / 16;
        const int inkA = (pa - (kWhite / 2 + 1)) >> 31;
        ca = pa - (kWhite & ~inkA) - (kBlack & inkA);
        errors[i] = Error(ca);
        ba = ba << 1 | (unsigned(inkA) & 1);
        a0 = a1;
        a1 = a2;
        const int b2 = under[i + 1];
        const int pb = greyBelow[i] + (b0 + 5 * b1 + 3 * b2 + 7 * cb) / 16;
        const int inkB = (pb - (kWhite / 2 + 1)) >> 31;
        cb = pb - (kWhite & ~inkB) - (kBlack & inkB);
        errorsBelow[i] = Error(cb);
        bb = bb << 1 | (unsigned(inkB) & 1);
        b0 = b1;
        b1 = b2;
    }
    c = ca;
    cBelow = cb;
    bits = ba;
    bitsBelow = bb;
}

// Byte ka of row a and byte kb of the row below it, b, which needs a's errors up to the
// column after its byte: two bytes behind is far enough for both to be tested first. Whole
// bytes that both must diffuse go pixel by pixel in turn, so the two chains of errors overlap.
void twoBytes(RowDiffusion& a, std::uint32_t ka, RowDiffusion& b, std::uint32_t kb)
{
    const std::uint32_t xa = 8 * ka, xb = 8 * kb;
    const bool settledA = a.Settled(ka), settledB = b.Settled(kb);
    if (settledA || settledB || kb == 0 || xa + 8 > a.last) {
        a.Byte(ka, settledA);
        b.Byte(kb, settledB);
        return;
    }
    unsigned bitsA = 0, bitsB = 0;
    int cA = a.c, cB = b.c;
    pairByte(a.grey + xa, a.lerr + xa, a.cerr + xa, b.grey + xb, a.cerr + xb, b.cerr + xb, cA, cB, bitsA, bitsB);
    a.c = cA;
    b.c = cB;
    a.Put(ka, bitsA);
    b.Put(kb, bitsB);
}

// Row a, and with b the row below it at the same time.
void diffuseRows(RowDiffusion& a, RowDiffusion* b)
{
    const std::uint32_t bytes = a.Bytes();
    if (!b) {
        for (std::uint32_t k = 0; k < bytes; ++k)
            a.Byte(k);
        return;
    }
    constexpr std::uint32_t kLag = 2;
    for (std::uint32_t k = 0; k < bytes + kLag; ++k) {
        if (k >= kLag && k < bytes) {
            twoBytes(a, k, *b, k - kLag);
            continue;
        }
        if (k < bytes)
            a.Byte(k);
        if (k >= kLag)
            b->Byte(k - kLag);
    }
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
        , m_rows(std::size_t(source.width) * 2)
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

    // Row y (rows are asked in order, each once): its grey values and whether all are paper;
    // valid until Done(y), and with the next row asked too.
    const std::uint8_t* Row(std::uint32_t y, bool& white)
    {
        if (m_readers == 0) {
            std::uint8_t* row = m_rows.data() + (y & 1) * std::size_t(m_source.width);
            white = m_source.row(y, row);
            return row;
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
    std::vector<std::uint8_t> m_rows;                      // rows read here: the last two
    std::vector<std::uint8_t> m_ring;                      // kBatches batches of kBatch rows
    std::vector<std::uint8_t> m_white;                     // per ring row
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_ready; // per slot: 1 + the batch it holds
    std::atomic<std::uint32_t> m_next{0};                  // the next batch to read
    std::atomic<std::uint32_t> m_consumed{0};              // batches the diffusion is done with
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The top row, with a running error of its own; its errors into lerr.
void topRow(GreyRows& rows, const std::uint8_t* whiteRow, std::uint32_t width, Error* lerr, std::uint8_t* mono,
            std::uint32_t pitch)
{
    bool white = false;
    const std::uint8_t* grey = rows.Row(0, white);
    if (white)
        grey = whiteRow;
    blankRow(width, mono, pitch);
    int error = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        const int pixel = grey[x] + error;
        const int p = pixel > kTopEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        if (p == kBlack)
            mono[x / 8] |= bitOf(x);
        lerr[x] = Error(initialError(grey[x], p));
    }
    rows.Done(0);
}

// The rows below the top on this thread, in order. A white row whose edges came out white maps
// a settled error row onto itself and prints nothing: once one such row left the errors as it
// found them, the next ones are skipped.
void diffuseInOrder(GreyRows& rows, const std::vector<std::uint8_t>& leftOut, const std::vector<std::uint8_t>& rightOut,
                    std::uint32_t width, std::uint32_t height, std::uint8_t* mono, std::uint32_t pitch)
{
    std::vector<std::uint8_t> whiteRow(width, std::uint8_t(kWhite));
    std::vector<Error> buffers(std::size_t(width) * 3);
    // The errors of the row above, of the row, and of the row below it.
    Error* lerr = buffers.data();
    Error* cerr = lerr + width;
    Error* nerr = cerr + width;
    topRow(rows, whiteRow.data(), width, lerr, mono, pitch);
    // Row y's grey values, and whether they and its edges are all paper.
    auto row = [&](std::uint32_t y, bool& paper) {
        bool white = false;
        const std::uint8_t* grey = rows.Row(y, white);
        paper = white && leftOut[y] == kWhite && rightOut[y] == kWhite;
        return white ? whiteRow.data() : grey;
    };
    auto diffusion = [&](const std::uint8_t* grey, const Error* above, Error* errors, std::uint32_t y) {
        return RowDiffusion(grey, above, errors, mono + std::size_t(y) * pitch, width, pitch, leftOut[y] == kBlack,
                            rightOut[y] == kBlack);
    };
    bool settled = false;
    for (std::uint32_t y = 1; y < height;) {
        bool paper = false;
        const std::uint8_t* grey = row(y, paper);
        if (paper && settled) {
            blankRow(width, mono + std::size_t(y) * pitch, pitch);
            rows.Done(y++);
            continue;
        }
        RowDiffusion a = diffusion(grey, lerr, cerr, y);
        if (y + 1 == height) {
            diffuseRows(a, nullptr);
            rows.Done(y++);
            break;
        }
        // The row below goes along: had this row settled, it maps the errors onto themselves.
        bool paperBelow = false;
        const std::uint8_t* greyBelow = row(y + 1, paperBelow);
        RowDiffusion b = diffusion(greyBelow, cerr, nerr, y + 1);
        diffuseRows(a, &b);
        settled = paperBelow && b.ink == 0 && std::equal(nerr, nerr + width, cerr);
        std::swap(lerr, nerr);
        rows.Done(y++);
        rows.Done(y++);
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
