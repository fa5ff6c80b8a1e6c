#include "pass/Dither.h"

#include "system/System.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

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
// a byte of pixels at a time, with c the error of the pixel to the left. The right edge's
// error is written with the last byte: a row's errors are written from left to right, as the
// rows below (on other threads) read them, and as they read the rows before in the same buffer.
struct RowDiffusion {
    const std::uint8_t* grey = nullptr;
    const Error* lerr = nullptr;
    Error* cerr = nullptr;
    std::uint8_t* mono = nullptr;
    std::uint32_t last = 0; // the right edge
    int c = 0;
    int rightError = 0;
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
        c = cerr[0];
        rightError = initialError(grey[last], rightInk ? kBlack : kWhite);
        if (Bytes() == 0)
            cerr[last] = Error(rightError);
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
        } else {
            unsigned bits = 0;
            for (std::uint32_t x = x0; x < x1; ++x)
                bits |= Step(x) << (7 - (x & 7));
            Put(k, bits);
        }
        Written(k);
    }
    void Byte(std::uint32_t k)
    {
        if (Begin(k) < End(k))
            Byte(k, Settled(k));
        else
            Written(k);
    }
    // Byte k is written: the right edge follows the last.
    void Written(std::uint32_t k)
    {
        if (k + 1 == Bytes())
            cerr[last] = Error(rightError);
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
    a.Written(ka);
    b.Written(kb);
}

// Step k of a pair of rows: byte k of row a and byte k - kPairLag of the row below it, b, which
// needs a's errors up to the column after its byte (b may be absent).
constexpr std::uint32_t kPairLag = 2;
void pairStep(RowDiffusion& a, RowDiffusion* b, std::uint32_t k)
{
    const std::uint32_t bytes = a.Bytes();
    if (b && k >= kPairLag && k < bytes) {
        twoBytes(a, k, *b, k - kPairLag);
        return;
    }
    if (k < bytes)
        a.Byte(k);
    if (b && k >= kPairLag)
        b->Byte(k - kPairLag);
}

// Sleeps while word holds value, some 100 us at most; wakes the threads sleeping on word.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);
void sleepWhile(const std::atomic<std::uint32_t>& word, std::uint32_t value)
{
    timespec nap{0, 100000};
    syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, &nap, nullptr, 0);
}
void wakeAll(std::atomic<std::uint32_t>& word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// The page is diffused in units of rows: the top row, then kUnitRows rows at a time below it.
// Rows go across a unit in pairs, each pair some bytes behind the one above it: a unit needs
// the errors of the unit above only for its first row, which takes most of the hand-overs
// between threads off the page and keeps most rows' errors on one CPU.
constexpr std::uint32_t kUnitRows = 8;
constexpr std::uint32_t kUnitLag = 4; // bytes a pair of a unit runs behind the pair above it

// What a unit shows the one below it, which may be on another thread, in stages.
class alignas(64) UnitState {
public:
    // kEdges: the edge errors are set; kRows + n: errors is set and the first n bytes of the
    // unit's last row are diffused; kComplete: all of it, and settled is set.
    std::atomic<std::uint32_t> stage{0};
    int leftError = 0; // the running errors of the edge columns after the unit's rows
    int rightError = 0;
    const Error* errors = nullptr; // the errors of the unit's last row
    // The last row is paper, took no ink and left the errors of the row above it as they were:
    // a paper row below maps them onto themselves and prints nothing.
    bool settled = false;
    mutable std::atomic<std::uint32_t> sleepers{0}; // threads waiting in the system for stage to move

    // Waits until stage reaches count; seen: the stage last seen, at least count on return.
    // The unit above is usually a few bytes of work ahead, and over white rows every unit waits
    // for the one above to finish: a thread that slept would be woken for each unit, and the
    // rows below would wait on its waking in turn. So the wait spins, then gives its CPU to
    // others for a while, and sleeps only after that.
    void WaitFor(std::uint32_t count, std::uint32_t& seen) const
    {
        seen = stage.load(std::memory_order_acquire);
        for (unsigned spins = 0; seen < count && spins < kSpins; ++spins) {
            pause();
            seen = stage.load(std::memory_order_acquire);
        }
        for (unsigned yields = 0; seen < count && yields < kYields; ++yields) {
            std::this_thread::yield();
            seen = stage.load(std::memory_order_acquire);
        }
        if (seen >= count)
            return;
        sleepers.fetch_add(1, std::memory_order_seq_cst);
        // Publish looks at sleepers without a fence (one on every step would cost more than
        // the step), so a wake may be missed: the sleep is a short one, and is taken again.
        for (seen = stage.load(std::memory_order_acquire); seen < count; seen = stage.load(std::memory_order_acquire))
            sleepWhile(stage, seen);
        sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    void Publish(std::uint32_t value)
    {
        stage.store(value, std::memory_order_release);
        if (sleepers.load(std::memory_order_relaxed) != 0)
            wakeAll(stage);
    }

private:
    static constexpr unsigned kSpins = 256;   // some 6 us
    static constexpr unsigned kYields = 2000; // a few ms
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
};
constexpr std::uint32_t kEdges = 1;
constexpr std::uint32_t kRows = 2;
constexpr std::uint32_t kComplete = ~std::uint32_t(0);
// Bytes a unit diffuses between telling the unit below how far it is.
constexpr std::uint32_t kProgressBytes = 8;

// The edge pixel of a row with the running error of its column; true when it takes ink.
inline bool edgeInk(int grey, int threshold, int& error)
{
    const int pixel = grey + error;
    const bool ink = pixel <= threshold;
    error = pixel - (ink ? kBlack : kWhite);
    return ink;
}

// The Floyd-Steinberg diffusion of a page on n threads, thread t taking units t, t + n, ...: a
// wavefront over the rows, each unit a few bytes behind the one above it, so the result is the
// one of a single thread.
class Wavefront {
public:
    Wavefront(const GreySource& source, std::uint8_t* mono, std::uint32_t pitch)
        : m_source(source)
        , m_mono(mono)
        , m_pitch(pitch)
        , m_units(1 + (source.height - 1 + kUnitRows - 1) / kUnitRows)
        , m_states(new UnitState[m_units])
        , m_white(source.width, std::uint8_t(kWhite))
        , m_topErrors(source.width)
    {
    }

    std::uint32_t Units() const { return m_units; }

    // The buffers of one thread: the grey rows of a unit, and an error row more than it has,
    // since the unit above may show one of them.
    struct Rows {
        explicit Rows(std::uint32_t width)
            : grey(std::size_t(width) * kUnitRows)
            , errors(std::size_t(width) * (kUnitRows + 1))
        {
        }
        std::vector<std::uint8_t> grey;
        std::vector<Error> errors;
    };

    void Run(Rows& rows, unsigned t, unsigned n)
    {
        if (t == 0)
            top(rows);
        for (std::uint32_t u = t == 0 ? n : t; u < m_units; u += n)
            unit(rows, u);
    }

private:
    struct Row {
        std::uint32_t y = 0;
        const std::uint8_t* grey = nullptr;
        bool white = false;
        bool leftInk = false, rightInk = false;
        bool Paper() const { return white && !leftInk && !rightInk; }
    };

    const std::uint8_t* read(std::uint32_t y, std::uint8_t* buffer, bool& white) const
    {
        white = m_source.row(y, buffer);
        return white ? m_white.data() : buffer;
    }
    std::uint8_t* monoRow(std::uint32_t y) const { return m_mono + std::size_t(y) * m_pitch; }

    // The top row, with a running error of its own.
    void top(Rows& rows)
    {
        const std::uint32_t width = m_source.width;
        bool white = false;
        const std::uint8_t* grey = read(0, rows.grey.data(), white);
        UnitState& state = m_states[0];
        edgeInk(grey[0], kLeftEdgeThreshold, state.leftError);
        edgeInk(grey[width - 1], kRightEdgeThreshold, state.rightError);
        state.Publish(kEdges);
        std::uint8_t* mono = monoRow(0);
        blankRow(width, mono, m_pitch);
        int error = 0;
        for (std::uint32_t x = 0; x < width; ++x) {
            const int pixel = grey[x] + error;
            const int p = pixel > kTopEdgeThreshold ? kWhite : kBlack;
            error = pixel - p;
            if (p == kBlack)
                mono[x / 8] |= bitOf(x);
            m_topErrors[x] = Error(initialError(grey[x], p));
        }
        state.errors = m_topErrors.data();
        state.Publish(kComplete);
    }

    void unit(Rows& buffers, std::uint32_t u)
    {
        const std::uint32_t width = m_source.width;
        const UnitState& above = m_states[u - 1];
        UnitState& state = m_states[u];
        Row rows[kUnitRows];
        const std::uint32_t first = 1 + (u - 1) * kUnitRows;
        const std::uint32_t count = std::min(kUnitRows, m_source.height - first);
        for (std::uint32_t i = 0; i < count; ++i) {
            rows[i].y = first + i;
            rows[i].grey = read(rows[i].y, buffers.grey.data() + std::size_t(i) * width, rows[i].white);
        }
        std::uint32_t seen = 0;
        above.WaitFor(kEdges, seen);
        state.leftError = above.leftError;
        state.rightError = above.rightError;
        for (std::uint32_t i = 0; i < count; ++i) {
            rows[i].leftInk = edgeInk(rows[i].grey[0], kLeftEdgeThreshold, state.leftError);
            rows[i].rightInk = edgeInk(rows[i].grey[width - 1], kRightEdgeThreshold, state.rightError);
        }
        state.Publish(kEdges);

        std::uint32_t skipped = 0;
        if (rows[0].Paper()) {
            // Only a settled row above says whether paper rows may be passed over.
            above.WaitFor(kComplete, seen);
            if (above.settled)
                while (skipped < count && rows[skipped].Paper())
                    blankRow(width, monoRow(rows[skipped++].y), m_pitch);
            if (skipped == count) {
                state.errors = above.errors;
                state.settled = true;
                state.Publish(kComplete);
                return;
            }
        }
        diffuse(buffers, rows + skipped, count - skipped, above, state, seen);
    }

    // Diffuses count rows from first on (the last of which the unit shows below) from the
    // errors of the unit above.
    void diffuse(Rows& buffers, const Row* first, std::uint32_t count, const UnitState& above, UnitState& state,
                 std::uint32_t seen)
    {
        const std::uint32_t width = m_source.width;
        // The rows write their first column at once into error rows of this thread that rows
        // of other units may still read: those are past it once the unit above is two bytes
        // in. Rows of two columns or less have no bytes to go by.
        const std::uint32_t bytes = (width - 1 + 7) / 8;
        above.WaitFor(bytes == 0 ? kComplete : kRows + std::min(2u, bytes), seen);
        const Error* lerr = above.errors;
        // Error rows of this thread that the rows above do not read.
        Error* out[kUnitRows];
        for (std::uint32_t i = 0, k = 0; k < count; ++i) {
            Error* e = buffers.errors.data() + std::size_t(i) * width;
            if (e != lerr)
                out[k++] = e;
        }
        std::optional<RowDiffusion> rows[kUnitRows];
        for (std::uint32_t i = 0; i < count; ++i)
            rows[i].emplace(first[i].grey, i == 0 ? lerr : out[i - 1], out[i], monoRow(first[i].y), width, m_pitch,
                            first[i].leftInk, first[i].rightInk);
        state.errors = out[count - 1];
        state.Publish(kRows);

        const std::uint32_t pairs = (count + 1) / 2;
        const bool lastAlone = count % 2 != 0;
        // The last pair starts at step lastStart; after its step k the last row has n(k) bytes.
        const std::uint32_t lastStart = (pairs - 1) * kUnitLag;
        const std::uint32_t lastLag = lastAlone ? 0 : kPairLag;
        for (std::uint32_t k = 0; k < lastStart + lastLag + bytes; ++k) {
            // The first row needs the row above up to the byte after its own.
            if (k < bytes) {
                const std::uint32_t need = kRows + std::min(k + 2, bytes);
                if (seen < need)
                    above.WaitFor(need, seen);
            }
            for (std::uint32_t p = 0; p < pairs && p * kUnitLag <= k; ++p) {
                RowDiffusion* b = 2 * p + 1 < count ? &*rows[2 * p + 1] : nullptr;
                pairStep(*rows[2 * p], b, k - p * kUnitLag);
            }
            if (k >= lastStart + lastLag) {
                const std::uint32_t n = k - lastStart - lastLag + 1;
                if (n % kProgressBytes == 0 || n == bytes)
                    state.Publish(kRows + n);
            }
        }
        const RowDiffusion& last = *rows[count - 1];
        const Error* lastAbove = count > 1 ? out[count - 2] : lerr;
        state.settled =
            first[count - 1].Paper() && last.ink == 0 && std::equal(out[count - 1], out[count - 1] + width, lastAbove);
        state.Publish(kComplete);
    }

    const GreySource& m_source;
    std::uint8_t* m_mono;
    std::uint32_t m_pitch;
    std::uint32_t m_units;
    std::unique_ptr<UnitState[]> m_states;
    std::vector<std::uint8_t> m_white; // a paper row
    std::vector<Error> m_topErrors;
};

// Each thread reads the grey rows of its units itself, while the units above it are diffused.
void floydSteinbergRows(const GreySource& source, std::uint8_t* mono, std::uint32_t pitch, unsigned threads)
{
    Wavefront wavefront(source, mono, pitch);
    threads = std::min(threads, wavefront.Units());
    std::vector<Wavefront::Rows> rows(threads, Wavefront::Rows(source.width));
    onThreads(threads, [&](unsigned t, unsigned n) { wavefront.Run(rows[t], t, n); });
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
        threads = std::uint64_t(source.width) * source.height < kParallelPixels ? 1 : sys::usableCpus();
    threads = std::clamp(threads, 1u, std::min(kMaxDitherThreads, source.height));
    if (threshold != 0 && threshold != 255)
        thresholdRows(source, threshold, mono, pitch, threads);
    else
        floydSteinbergRows(source, mono, pitch, threads);
}

} // namespace tq::gfx
