/*
 * Turns PNM images of kinds P1 to P6 into 8-bit blue, green, red rows. Open comes first: it parses
 * the header, fills the level table and checks that a regular binary file is long enough. After
 * it, NextRow converts one row and ReadRows several, the latter splitting a regular binary file
 * into bands read by threads. Unread bytes lie between m_begin and m_end, ahead of them lies the
 * descriptor's position, and m_nextRow counts rows done; every path keeps these in step, so single
 * rows and bands can follow each other.
 */
#include "PnmReader.h"

#include "system/System.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
// The SSSE3 functions carry their own target attribute, so the rest of the file still builds for
// processors without it; the choice is made at run time.
#define TQ_PNM_SSSE3 1
#endif

namespace tq::render {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Byte by byte reading (headers, ASCII samples) asks for no more than this at a time, so that
// checking a header reads and touches little of the buffer.
constexpr std::size_t kSmallRead = 64 << 10;
// Header numbers beyond this are damage, not sizes.
constexpr std::uint64_t kLargestNumber = 0x7FFFFFFF;
// A band reads this many bytes of whole rows (at least one) at a time: the piece is still in the
// cache when its rows are converted.
constexpr std::size_t kBandPiece = 256 << 10;

// count bytes at offset; false when the file ends first or cannot be read.
bool readAt(int fd, std::uint8_t* into, std::size_t count, std::uint64_t offset)
{
    while (count > 0) {
        // pread takes its own offset and leaves the descriptor's position alone, so several bands
        // can read through one descriptor at once. It may return fewer bytes than asked, hence the
        // loop.
        const ssize_t n = ::pread(fd, into, count, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        count -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}

// Whole rows of 8-bit samples turned into blue, green, red bytes: a byte shuffle of 16 bytes at
// a time where the processor has one, else a plain loop.
void swapRedBlueScalar(const std::uint8_t* __restrict rgb, std::uint8_t* __restrict bgr, std::size_t pixels)
{
    for (std::size_t x = 0; x < pixels; ++x) {
        bgr[3 * x] = rgb[3 * x + 2];
        bgr[3 * x + 1] = rgb[3 * x + 1];
        bgr[3 * x + 2] = rgb[3 * x];
    }
}

void greyToBgrScalar(const std::uint8_t* __restrict grey, std::uint8_t* __restrict bgr, std::size_t pixels)
{
    for (std::size_t x = 0; x < pixels; ++x)
        bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = grey[x];
}

#ifdef TQ_PNM_SSSE3
__attribute__((target("ssse3"))) void swapRedBlueSsse3(const std::uint8_t* rgb, std::uint8_t* bgr, std::size_t pixels)
{
    // Five pixels a step; the sixteenth byte is wrong and the next step (or the tail) rewrites it.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    const std::size_t bytes = pixels * 3;
    std::size_t at = 0;
    // The bound keeps the 16-byte load and store inside the row. Ten pixels are 30 bytes: one step
    // at 0, none at 15 (31 > 30), and the last five pixels go to the plain loop. At least one
    // pixel is always left for it after a step, so the wrong sixteenth byte never survives.
    for (; at + 16 <= bytes; at += 15) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr + at), _mm_shuffle_epi8(in, order));
    }
    swapRedBlueScalar(rgb + at, bgr + at, (bytes - at) / 3);
}

__attribute__((target("ssse3"))) void greyToBgrSsse3(const std::uint8_t* grey, std::uint8_t* bgr, std::size_t pixels)
{
    // Sixteen grey samples become 48 bytes, three registers. Sixteen is no multiple of three, so
    // samples 5 and 10 straddle two registers: 5 has one byte in the first and two in the second,
    // 10 two in the second and one in the third.
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i third = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    std::size_t x = 0;
    for (; x + 16 <= pixels; x += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
        auto* out = reinterpret_cast<__m128i*>(bgr + 3 * x);
        _mm_storeu_si128(out, _mm_shuffle_epi8(in, first));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi8(in, second));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi8(in, third));
    }
    greyToBgrScalar(grey + x, bgr + 3 * x, pixels - x);
}
#endif

void swapRedBlue(const std::uint8_t* rgb, std::uint8_t* bgr, std::size_t pixels)
{
#ifdef TQ_PNM_SSSE3
    if (__builtin_cpu_supports("ssse3"))
        return swapRedBlueSsse3(rgb, bgr, pixels);
#endif
    swapRedBlueScalar(rgb, bgr, pixels);
}

void greyToBgr(const std::uint8_t* grey, std::uint8_t* bgr, std::size_t pixels)
{
#ifdef TQ_PNM_SSSE3
    if (__builtin_cpu_supports("ssse3"))
        return greyToBgrSsse3(grey, bgr, pixels);
#endif
    greyToBgrScalar(grey, bgr, pixels);
}

} // namespace

bool LooksLikePnm(const std::uint8_t* bytes, std::size_t count)
{
    return count >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

PnmReader::~PnmReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Makes room for count bytes starting at m_begin, keeping those not yet consumed. It grows the
// buffer, slides the pending bytes to the front, or does nothing when they already fit; the first
// two move the data, so pointers from take no longer hold.
void PnmReader::reserve(std::size_t count)
{
    const std::size_t pending = m_end - m_begin;
    if (count > m_capacity) {
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        if (pending > 0)
            std::memcpy(larger.get(), m_buffer.get() + m_begin, pending);
        m_buffer = std::move(larger);
        m_capacity = count;
    } else if (m_begin > 0 && m_capacity - m_begin < count) {
        // The old and new places can overlap, so memcpy would not do here.
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, pending);
    } else {
        return;
    }
    m_begin = 0;
    m_end = pending;
}

// Refills the buffer for getByte, stopping once 4096 bytes are pending. A read error counts as the
// end of the file, and m_eof then keeps later calls from reading again.
bool PnmReader::fill()
{
    if (m_eof)
        return false;
    // Asking for the full capacity forces the slide to the front whenever m_begin is not 0, so the
    // free space is one piece behind m_end.
    reserve(m_capacity);
    while (m_end < m_capacity) {
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, std::min(m_capacity - m_end, kSmallRead));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_eof = true;
            break;
        }
        m_end += std::size_t(n);
        if (m_end - m_begin >= 4096)
            break; // enough for now; rows come through take in large reads
    }
    return m_end > m_begin;
}

bool PnmReader::getByte(std::uint8_t& c)
{
    if (m_begin == m_end && !fill())
        return false;
    c = m_buffer[m_begin++];
    return true;
}

// Hands out the next count bytes in place, without a copy. The pointer holds until the next call
// that refills or moves the buffer. Null means the file ended or failed first, and nothing is
// consumed then.
const std::uint8_t* PnmReader::take(std::size_t count)
{
    // The whole buffer is read at once; a row that crosses its end moves to the front first.
    reserve(count);
    // After reserve there is free space behind m_end as long as fewer than count bytes are
    // pending, so read is never asked for 0 bytes, whose result would look like the end of the
    // file.
    while (m_end - m_begin < count) {
        const ssize_t n = ::read(m_fd, m_buffer.get() + m_end, m_capacity - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return nullptr;
        m_end += std::size_t(n);
    }
    const std::uint8_t* at = m_buffer.get() + m_begin;
    m_begin += count;
    return at;
}

// Skips everything up to a digit, including comments from # to the end of the line, then reads a
// decimal number. It also consumes the one byte after the number: behind the last header number
// that is the separator, which leaves m_begin on the first pixel byte. A number that runs into the
// end of the file returns false.
bool PnmReader::getInt(std::uint64_t& value)
{
    std::uint8_t c = 0;
    if (!getByte(c))
        return false;
    while (true) {
        if (c == '#') {
            while (c != '\n')
                if (!getByte(c))
                    return false;
        }
        if (c >= '0' && c <= '9')
            break;
        if (!getByte(c))
            return false;
    }
    value = 0;
    while (true) {
        // Once past the limit the value stops growing but its digits are still consumed:
        // 99999999999 stays at 9999999999. That cannot overflow 64 bits, and callers still see it
        // as too large.
        if (value <= kLargestNumber)
            value = value * 10 + (c - '0');
        if (!getByte(c))
            return false;
        if (c < '0' || c > '9')
            break;
    }
    return true;
}

bool PnmReader::Open(const std::string& path, std::string& error)
{
    m_path = path;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    reserve(kBufferSize);
    std::uint8_t magic[2] = {};
    if (!getByte(magic[0]) || !getByte(magic[1]) || !LooksLikePnm(magic, 2)) {
        error = path + ": not a PNM image";
        return false;
    }
    m_header.kind = char(magic[1]);
    std::uint64_t width = 0, height = 0, maxval = 1;
    // Bitmaps, kinds 1 and 4, have no maxval in their header; it stays 1 for them.
    const bool levels = m_header.kind != '1' && m_header.kind != '4';
    // maxval must not be 0, as the table and both scale functions divide by it.
    if (!getInt(width) || !getInt(height) || (levels && !getInt(maxval)) || width > kLargestNumber ||
        height > kLargestNumber || maxval == 0 || maxval > 65535)
        return cutShort(error);
    m_header.width = std::uint32_t(width);
    m_header.height = std::uint32_t(height);
    m_header.maxval = std::uint32_t(maxval);
    // With maxval 15, level 7 becomes 1785 / 15 = 119 and level 15 becomes 255. The table serves
    // samples of one byte; wider ones go through scale16.
    for (unsigned i = 0; i < 256; ++i)
        m_table[i] = std::uint8_t((255 * i) / m_header.maxval);
    if (m_header.Binary()) {
        // The rows the header promises must all be there: checked now, before the job starts.
        const std::uint64_t row = rowBytes();
        // Dividing the bytes left by the row size avoids multiplying two sizes from the header.
        // With 300-byte rows and a height of 50, 14999 bytes left give 49 rows and the file is
        // refused. A pipe has no size to check, so a shortage there shows when the row is taken.
        struct stat info {};
        if (::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) && row > 0 &&
            (std::uint64_t(info.st_size) - nextRowOffset()) / row < height)
            return cutShort(error);
    }
    return true;
}

std::uint64_t PnmReader::nextRowOffset() const
{
    // The descriptor is ahead of the consumer by what is still buffered: 65536 bytes read with
    // 65521 pending means offset 15. This needs a seekable file, so both callers test for a
    // regular file first.
    return std::uint64_t(::lseek(m_fd, 0, SEEK_CUR)) - (m_end - m_begin);
}

// For ASCII samples, whose levels may exceed the table's 256 entries. The fraction is dropped:
// level 50 of 100 gives 127.
std::uint8_t PnmReader::scale8(std::uint32_t level) const
{
    return std::uint8_t((255 * std::int64_t(level)) / std::int64_t(m_header.maxval));
}

std::uint8_t PnmReader::scale16(std::uint32_t level) const
{
    // Levels above maxval wrap at 16 bits, as FreeImage's conversion does on this machine.
    const auto wide = std::uint16_t(std::int64_t((65535 * double(level)) / m_header.maxval));
    // The level is stretched to 16 bits and its high byte kept: 512 of 1023 gives 32799, or
    // 0x801F, hence 128.
    return std::uint8_t(wide >> 8);
}

std::size_t PnmReader::rowBytes() const
{
    const std::size_t width = m_header.width;
    const std::size_t sample = m_header.maxval > 255 ? 2 : 1;
    // Bitmap rows are packed eight pixels to a byte and padded to a whole byte, so 10 pixels take
    // 2 bytes. With maxval 1023, 10 grey pixels take 20 bytes and 10 colour pixels 60.
    return m_header.kind == '4' ? (width + 7) / 8 : m_header.kind == '5' ? width * sample : width * 3 * sample;
}

// Converts the first columns pixels of one binary row. It reads no more than the header and the
// table and changes no member, so bands may call it at the same time.
void PnmReader::convertRow(const std::uint8_t* row, std::uint8_t* bgr, std::uint32_t columns) const
{
    const bool wide = m_header.maxval > 255;
    if (m_header.kind == '4') {
        for (std::uint32_t x = 0; x < columns; ++x) {
            // The leftmost pixel is the highest bit, and a set bit is black. Pixel 10 is bit 0x20
            // of byte 1.
            const std::uint8_t v = (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = v;
        }
    } else if (m_header.kind == '6' && m_header.maxval == 255) {
        // At maxval 255 the table would map each level to itself, so the bytes need reordering
        // alone.
        swapRedBlue(row, bgr, columns);
    } else if (m_header.kind == '5' && m_header.maxval == 255) {
        greyToBgr(row, bgr, columns);
    } else if (m_header.kind == '6' && !wide) {
        for (std::uint32_t x = 0; x < columns; ++x) {
            bgr[3 * x] = m_table[row[3 * x + 2]];
            bgr[3 * x + 1] = m_table[row[3 * x + 1]];
            bgr[3 * x + 2] = m_table[row[3 * x]];
        }
    } else if (m_header.kind == '6') {
        for (std::uint32_t x = 0; x < columns; ++x)
            for (unsigned c = 0; c < 3; ++c) {
                // Two-byte samples have their high byte first.
                const std::uint8_t* s = row + 6 * x + 2 * c;
                bgr[3 * x + 2 - c] = scale16(std::uint32_t(s[0]) << 8 | s[1]);
            }
    } else {
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::uint8_t v = wide ? scale16(std::uint32_t(row[2 * x]) << 8 | row[2 * x + 1]) : m_table[row[x]];
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = v;
        }
    }
}

bool PnmReader::cutShort(std::string& error) const
{
    error = m_path + ": cannot be decoded as PNM (damaged or cut short)";
    return false;
}

bool PnmReader::NextRow(std::uint8_t* bgr, std::uint32_t columns, std::string& error)
{
    const std::uint32_t width = m_header.width;
    if (columns > width)
        columns = width;
    if (m_header.Binary()) {
        const std::uint8_t* row = take(rowBytes());
        if (!row)
            return cutShort(error);
        convertRow(row, bgr, columns);
        ++m_nextRow;
        return true;
    }
    // ASCII: one number a sample, FreeImage's way.
    const bool wide = m_header.maxval > 255;
    const unsigned channels = m_header.kind == '3' ? 3 : 1;
    for (std::uint32_t x = 0; x < width; ++x) {
        std::uint8_t v[3] = {};
        for (unsigned c = 0; c < channels; ++c) {
            std::uint64_t level = 0;
            if (!getInt(level))
                return cutShort(error);
            const auto l = std::uint32_t(level > kLargestNumber ? kLargestNumber : level);
            if (m_header.kind == '1')
                v[c] = l == 0 ? 255 : 0;
            else
                v[c] = wide ? scale16(l) : scale8(l);
        }
        // Samples beyond columns are still parsed, since the next row starts after them.
        if (x >= columns)
            continue;
        if (channels == 1)
            v[1] = v[2] = v[0];
        bgr[3 * x] = v[2];
        bgr[3 * x + 1] = v[1];
        bgr[3 * x + 2] = v[0];
    }
    ++m_nextRow;
    return true;
}

struct PnmReader::Band {
    std::uint64_t offset = 0; // of its first row in the file
    std::uint32_t first = 0;  // its first row, counted from the first row read
    std::uint32_t rows = 0;
    std::atomic<bool>* failed = nullptr; // set by a band that fails; the others then stop
};

bool PnmReader::readBand(const Band& band, std::uint8_t* first, std::int64_t pitch, std::uint32_t columns) const
{
    const std::size_t bytes = rowBytes();
    // Rows of 300 bytes go 873 at a time; a row above 256 KiB goes alone. The clamp needs a band
    // of at least one row and the division a row size above 0, both ensured by ReadRows.
    const auto piece = std::uint32_t(std::clamp<std::size_t>(kBandPiece / bytes, 1, band.rows));
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(piece * bytes);
    for (std::uint32_t done = 0; done < band.rows; done += piece) {
        // Relaxed order is enough: the flag merely tells the others to stop early and guards no
        // data.
        if (band.failed->load(std::memory_order_relaxed))
            return false;
        const std::uint32_t count = std::min(piece, band.rows - done);
        if (!readAt(m_fd, buffer.get(), count * bytes, band.offset + std::uint64_t(done) * bytes)) {
            band.failed->store(true, std::memory_order_relaxed);
            return false;
        }
        for (std::uint32_t r = 0; r < count; ++r)
            convertRow(buffer.get() + r * bytes, first + std::int64_t(band.first + done + r) * pitch, columns);
    }
    return true;
}

bool PnmReader::readBands(std::uint8_t* first, std::int64_t pitch, std::uint32_t rows, std::uint32_t columns,
                          unsigned threads)
{
    // Taken from the consumed position, since bytes already buffered belong to the first rows.
    const std::uint64_t start = nextRowOffset();
    const std::size_t bytes = rowBytes();
    std::atomic<bool> failed{false};
    std::vector<Band> bands(threads);
    for (unsigned i = 0; i < threads; ++i) {
        // Ten rows over three threads give 0 to 3, 3 to 6 and 6 to 10: no gap, no overlap. The
        // product is formed in 64 bits so that it cannot overflow.
        const auto from = std::uint32_t(std::uint64_t(rows) * i / threads);
        const auto to = std::uint32_t(std::uint64_t(rows) * (i + 1) / threads);
        bands[i] = {start + std::uint64_t(from) * bytes, from, to - from, &failed};
    }
    // Char rather than bool: vector<bool> packs its elements into shared bytes, which threads must
    // not write at once.
    std::vector<char> read(threads, 0);
    std::vector<std::exception_ptr> thrown(threads);
    const auto run = [&](unsigned i) {
        // An exception is kept here and thrown again on the calling thread once the bands are
        // done.
        try {
            read[i] = readBand(bands[i], first, pitch, columns);
        } catch (...) {
            thrown[i] = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    };
    sys::runBands(threads, run);
    for (const auto& exception : thrown)
        if (exception)
            std::rethrow_exception(exception);
    if (failed.load() || std::find(read.begin(), read.end(), 0) != read.end())
        return false;
    // Row by row reading goes on after the rows the bands read.
    m_begin = m_end = 0;
    return ::lseek(m_fd, off_t(start + std::uint64_t(rows) * bytes), SEEK_SET) >= 0;
}

bool PnmReader::ReadRows(std::uint8_t* first, std::int64_t pitch, std::uint32_t rows, std::uint32_t columns,
                         unsigned threads, std::string& error)
{
    // Limits rows to those left: at row 90 of 100, a request for 32 becomes 10. The inner min
    // keeps the subtraction from going below 0.
    rows = std::min(rows, m_header.height - std::min(m_nextRow, m_header.height));
    columns = std::min(columns, m_header.width);
    struct stat info {};
    // Bands need rows of a fixed size at known offsets, which rules out ASCII kinds and pipes;
    // those are read in order by NextRow.
    const bool banded = m_header.Binary() && rowBytes() > 0 && threads > 1 && rows > 1 && ::fstat(m_fd, &info) == 0 &&
                        S_ISREG(info.st_mode);
    if (!banded) {
        for (std::uint32_t y = 0; y < rows; ++y)
            if (!NextRow(first + std::int64_t(y) * pitch, columns, error))
                return false;
        return true;
    }
    // No more bands than rows, so that each band has at least one. On failure some destination
    // rows may already be written, and m_nextRow stays as it was.
    if (!readBands(first, pitch, rows, columns, std::min(threads, rows)))
        return cutShort(error);
    m_nextRow += rows;
    return true;
}

} // namespace tq::render
