/*
 * Passes bytes of any length to the job's write function, whose count has only 32 bits; the
 * shorter Send forms end in the pointer form, which does the cutting.
 */
#include "common/CommandWriter.h"

#include <algorithm>
#include <limits>

namespace tq::gfx {

CommandWriter::CommandWriter(std::uint16_t deviceXRes, std::uint16_t deviceYRes, std::uint16_t xdpi, std::uint16_t ydpi,
                             WriteFunction write, void* context)
    : m_deviceXRes(deviceXRes)
    , m_deviceYRes(deviceYRes)
    , m_xdpi(xdpi)
    , m_ydpi(ydpi)
    , m_write(write)
    , m_context(context)
{
}

CommandWriter::~CommandWriter() = default;

void CommandWriter::Send(const void* data, std::size_t count)
{
    // Without a write function the bytes are dropped silently.
    if (!m_write || count == 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(data);
    // For example, 4294967300 bytes go out as one piece of 4294967295 and one of 5.
    constexpr std::size_t kMaxPiece = std::numeric_limits<std::uint32_t>::max();
    while (count > 0) {
        const std::size_t piece = std::min(count, kMaxPiece);
        m_write(m_context, p, std::uint32_t(piece));
        p += piece;
        count -= piece;
    }
}

void CommandWriter::Send(std::initializer_list<std::uint8_t> bytes)
{
    Send(bytes.begin(), bytes.size());
}

void CommandWriter::Send16(std::uint16_t value)
{
    // 0x1234 goes out as 0x34, 0x12.
    Send({std::uint8_t(value & 0xFF), std::uint8_t(value >> 8)});
}

} // namespace tq::gfx
