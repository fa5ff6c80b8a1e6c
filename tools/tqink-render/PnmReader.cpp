#include "PnmReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::render {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Header numbers beyond this are damage, not sizes.
constexpr std::uint64_t kLargestNumber = 0x7FFFFFFF;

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

bool PnmReader::fill()
{
    if (m_eof)
        return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    while (m_end < m_buffer.size()) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_eof = true;
            break;
        }
        m_end += std::size_t(n);
        if (m_end - m_begin >= 4096)
            break; // enough for now; large reads come through take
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

const std::uint8_t* PnmReader::take(std::size_t count)
{
    if (count > m_buffer.size())
        m_buffer.resize(count);
    while (m_end - m_begin < count) {
        const std::size_t before = m_end - m_begin;
        if (m_begin > 0 || m_end == m_buffer.size()) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, before);
            m_end = before;
            m_begin = 0;
        }
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return nullptr;
        m_end += std::size_t(n);
    }
    const std::uint8_t* at = m_buffer.data() + m_begin;
    m_begin += count;
    return at;
}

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
    m_buffer.resize(kBufferSize);
    std::uint8_t magic[2] = {};
    if (!getByte(magic[0]) || !getByte(magic[1]) || !LooksLikePnm(magic, 2)) {
        error = path + ": not a PNM image";
        return false;
    }
    m_header.kind = char(magic[1]);
    std::uint64_t width = 0, height = 0, maxval = 1;
    const bool levels = m_header.kind != '1' && m_header.kind != '4';
    if (!getInt(width) || !getInt(height) || (levels && !getInt(maxval)) || width > kLargestNumber ||
        height > kLargestNumber || maxval == 0 || maxval > 65535) {
        error = path + ": cannot be decoded as PNM (damaged or cut short)";
        return false;
    }
    m_header.width = std::uint32_t(width);
    m_header.height = std::uint32_t(height);
    m_header.maxval = std::uint32_t(maxval);
    for (unsigned i = 0; i < 256; ++i)
        m_table[i] = std::uint8_t((255 * i) / m_header.maxval);
    if (m_header.Binary()) {
        // The rows the header promises must all be there: checked now, before the job starts.
        const std::uint64_t sample = m_header.maxval > 255 ? 2 : 1;
        const std::uint64_t row = m_header.kind == '4'   ? (width + 7) / 8
                                  : m_header.kind == '5' ? width * sample
                                                         : width * 3 * sample;
        struct stat info {};
        const std::uint64_t consumed = std::uint64_t(::lseek(m_fd, 0, SEEK_CUR)) - (m_end - m_begin);
        if (::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) && row > 0 &&
            (std::uint64_t(info.st_size) - consumed) / row < height) {
            error = path + ": cannot be decoded as PNM (damaged or cut short)";
            return false;
        }
    }
    return true;
}

std::uint8_t PnmReader::scale8(std::uint32_t level) const
{
    return std::uint8_t((255 * std::int64_t(level)) / std::int64_t(m_header.maxval));
}

std::uint8_t PnmReader::scale16(std::uint32_t level) const
{
    // Levels above maxval wrap at 16 bits, as FreeImage's conversion does on this machine.
    const auto wide = std::uint16_t(std::int64_t((65535 * double(level)) / m_header.maxval));
    return std::uint8_t(wide >> 8);
}

bool PnmReader::NextRow(std::uint8_t* bgr, std::uint32_t columns, std::string& error)
{
    const std::uint32_t width = m_header.width;
    if (columns > width)
        columns = width;
    const bool wide = m_header.maxval > 255;
    auto cut = [&] {
        error = m_path + ": cannot be decoded as PNM (damaged or cut short)";
        return false;
    };
    switch (m_header.kind) {
    case '4': {
        const std::uint8_t* row = take((std::size_t(width) + 7) / 8);
        if (!row)
            return cut();
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::uint8_t v = (row[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
            bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = v;
        }
        return true;
    }
    case '5':
    case '6': {
        const std::size_t samples = std::size_t(width) * (m_header.kind == '6' ? 3 : 1);
        const std::uint8_t* row = take(samples * (wide ? 2 : 1));
        if (!row)
            return cut();
        if (m_header.kind == '6' && m_header.maxval == 255) {
            for (std::uint32_t x = 0; x < columns; ++x) {
                bgr[3 * x] = row[3 * x + 2];
                bgr[3 * x + 1] = row[3 * x + 1];
                bgr[3 * x + 2] = row[3 * x];
            }
        } else if (m_header.kind == '6' && !wide) {
            for (std::uint32_t x = 0; x < columns; ++x) {
                bgr[3 * x] = m_table[row[3 * x + 2]];
                bgr[3 * x + 1] = m_table[row[3 * x + 1]];
                bgr[3 * x + 2] = m_table[row[3 * x]];
            }
        } else if (m_header.kind == '6') {
            for (std::uint32_t x = 0; x < columns; ++x)
                for (unsigned c = 0; c < 3; ++c) {
                    const std::uint8_t* s = row + 6 * x + 2 * c;
                    bgr[3 * x + 2 - c] = scale16(std::uint32_t(s[0]) << 8 | s[1]);
                }
        } else {
            for (std::uint32_t x = 0; x < columns; ++x) {
                const std::uint8_t v =
                    wide ? scale16(std::uint32_t(row[2 * x]) << 8 | row[2 * x + 1]) : m_table[row[x]];
                bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = v;
            }
        }
        return true;
    }
    default: {
        // ASCII: one number a sample, FreeImage's way.
        const unsigned channels = m_header.kind == '3' ? 3 : 1;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t v[3] = {};
            for (unsigned c = 0; c < channels; ++c) {
                std::uint64_t level = 0;
                if (!getInt(level))
                    return cut();
                const auto l = std::uint32_t(level > kLargestNumber ? kLargestNumber : level);
                if (m_header.kind == '1')
                    v[c] = l == 0 ? 255 : 0;
                else
                    v[c] = wide ? scale16(l) : scale8(l);
            }
            if (x >= columns)
                continue;
            if (channels == 1)
                v[1] = v[2] = v[0];
            bgr[3 * x] = v[2];
            bgr[3 * x + 1] = v[1];
            bgr[3 * x + 2] = v[0];
        }
        return true;
    }
    }
}

} // namespace tq::render
