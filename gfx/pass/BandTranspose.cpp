/*
 * Turns eight page rows of packed pixels into column bytes: each call fills byte out.group of the
 * columns it covers, first row in bit 7. A portable version works on one row byte at a time, an
 * SSE2 version on blocks of sixteen, and BestTranspose picks between them at compile time. Both
 * skip blank input without writing, so the output must be zeroed beforehand.
 */
#include "pass/BandTranspose.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tq::gfx {

namespace {

// Transposes the 8 x 8 bit matrix whose row i is byte 7 - i of x (most significant first).
std::uint64_t Transpose8x8(std::uint64_t x)
{
    // Three rounds of masked swaps: single bits within 2 x 2 cells, then 2 x 2 cells within 4 x 4,
    // then the 4 x 4 quarters. A dot in row 2, leftmost column, is bit 47; the second round moves
    // it to bit 61, so column 0 becomes 0x20.
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}

// Columns 8 x byte .. 8 x byte + 7 that exist.
std::uint32_t ColumnsOfByte(std::uint32_t width, std::uint32_t byte)
{
    return std::min<std::uint32_t>(8, width - 8 * byte);
}

} // namespace

void TransposeWords(const RowGroup& in, std::uint32_t fromByte, std::uint32_t toByte, const ColumnBand& out)
{
    // Keeps 8 * b below the width, without which the unsigned subtraction in ColumnsOfByte would
    // wrap. Width 20 gives 3 row bytes, the last with 4 columns.
    toByte = std::min(toByte, (in.width + 7) / 8);
    for (std::uint32_t b = fromByte; b < toByte; ++b) {
        std::uint64_t x = 0;
        for (std::size_t i = 0; i < 8; ++i)
            x = (x << 8) | in.rows[i * in.stride + b];
        if (x == 0)
            continue;
        x = Transpose8x8(x);
        std::uint8_t* column = out.bytes + std::size_t(8) * b * out.bytesPerColumn + out.group;
        const std::uint32_t columns = ColumnsOfByte(in.width, b);
        for (std::uint32_t j = 0; j < columns; ++j, column += out.bytesPerColumn)
            *column = std::uint8_t(x >> (56 - 8 * j));
    }
}

#if defined(__SSE2__)

namespace {

// Writes the eight columns of row bytes `byte` and byte + 1 from v, whose bytes 0-7 hold the
// group's rows 7..0 at the first byte and bytes 8-15 the same at the second: the sign bits are
// one column, the first row in bit 7 of each half of the mask.
void StoreColumnPair(__m128i v, std::uint32_t byte, std::uint32_t width, const ColumnBand& out)
{
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF)
        return;
    const std::size_t step = out.bytesPerColumn;
    std::uint8_t* first = out.bytes + std::size_t(8) * byte * step + out.group;
    std::uint8_t* second = first + 8 * step;
    if (8 * byte + 16 <= width) {
        for (int j = 0; j < 8; ++j, first += step, second += step) {
            const int mask = _mm_movemask_epi8(v);
            *first = std::uint8_t(mask);
            *second = std::uint8_t(mask >> 8);
            // Adding a byte to itself shifts it left by one with no carry into its neighbour,
            // bringing the next column's bits to the sign position.
            v = _mm_add_epi8(v, v);
        }
        return;
    }
    // The page's last columns.
    const std::uint32_t left = width - 8 * byte;
    // v has to shift on every turn, even when neither column exists; just the stores are guarded.
    for (std::uint32_t j = 0; j < 8; ++j, first += step, second += step) {
        const int mask = _mm_movemask_epi8(v);
        if (j < left)
            *first = std::uint8_t(mask);
        if (8 + j < left)
            *second = std::uint8_t(mask >> 8);
        v = _mm_add_epi8(v, v);
    }
}

void TransposeSse2(const RowGroup& in, std::uint32_t fromByte, std::uint32_t toByte, const ColumnBand& out)
{
    toByte = std::min(toByte, (in.width + 7) / 8);
    auto row = [&](std::size_t i, std::uint32_t b) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in.rows + i * in.stride + b));
    };
    // Starts at a multiple of 16 and handles whole blocks, so columns outside the requested range
    // may be written too: fromByte 20 starts at byte 16, column 128. Each row must be readable to
    // the end of its last block, and pairs lying wholly past the width must be zero, because
    // StoreColumnPair's blank test is what keeps them from being stored.
    for (std::uint32_t b = fromByte & ~15u; b < toByte; b += 16) {
        const __m128i r0 = row(0, b), r1 = row(1, b), r2 = row(2, b), r3 = row(3, b);
        const __m128i r4 = row(4, b), r5 = row(5, b), r6 = row(6, b), r7 = row(7, b);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(r0, r1), _mm_or_si128(r2, r3)),
                                         _mm_or_si128(_mm_or_si128(r4, r5), _mm_or_si128(r6, r7)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF)
            continue;
        // Rows interleaved last first, so that each 8-byte half holds one row byte's rows 7..0.
        const __m128i t0 = _mm_unpacklo_epi8(r7, r6), t1 = _mm_unpackhi_epi8(r7, r6);
        const __m128i t2 = _mm_unpacklo_epi8(r5, r4), t3 = _mm_unpackhi_epi8(r5, r4);
        const __m128i t4 = _mm_unpacklo_epi8(r3, r2), t5 = _mm_unpackhi_epi8(r3, r2);
        const __m128i t6 = _mm_unpacklo_epi8(r1, r0), t7 = _mm_unpackhi_epi8(r1, r0);
        // After this round u0 holds rows 7..4 and u4 rows 3..0 for bytes b to b + 3; joining their
        // 32-bit pieces completes two row bytes per register.
        const __m128i u0 = _mm_unpacklo_epi16(t0, t2), u1 = _mm_unpackhi_epi16(t0, t2);
        const __m128i u2 = _mm_unpacklo_epi16(t1, t3), u3 = _mm_unpackhi_epi16(t1, t3);
        const __m128i u4 = _mm_unpacklo_epi16(t4, t6), u5 = _mm_unpackhi_epi16(t4, t6);
        const __m128i u6 = _mm_unpacklo_epi16(t5, t7), u7 = _mm_unpackhi_epi16(t5, t7);
        StoreColumnPair(_mm_unpacklo_epi32(u0, u4), b + 0, in.width, out);
        StoreColumnPair(_mm_unpackhi_epi32(u0, u4), b + 2, in.width, out);
        StoreColumnPair(_mm_unpacklo_epi32(u1, u5), b + 4, in.width, out);
        StoreColumnPair(_mm_unpackhi_epi32(u1, u5), b + 6, in.width, out);
        StoreColumnPair(_mm_unpacklo_epi32(u2, u6), b + 8, in.width, out);
        StoreColumnPair(_mm_unpackhi_epi32(u2, u6), b + 10, in.width, out);
        StoreColumnPair(_mm_unpacklo_epi32(u3, u7), b + 12, in.width, out);
        StoreColumnPair(_mm_unpackhi_epi32(u3, u7), b + 14, in.width, out);
    }
}

} // namespace

const TransposeFunction kTransposeSse2 = &TransposeSse2;

TransposeFunction BestTranspose()
{
    return &TransposeSse2;
}

#else

// Null marks a build without SSE2, so test it before calling through it; BestTranspose returns a
// usable function in either build.
const TransposeFunction kTransposeSse2 = nullptr;

TransposeFunction BestTranspose()
{
    return &TransposeWords;
}

#endif

} // namespace tq::gfx
