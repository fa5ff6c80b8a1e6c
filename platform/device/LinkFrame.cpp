#include "device/LinkFrame.h"

#include <algorithm>

namespace tq::device::link {

std::string frameHeader(char type, std::uint32_t length)
{
    std::string header(kHeaderSize, '\0');
    header[0] = type;
    for (int i = 0; i < 4; ++i)
        header[1 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return header;
}

bool FrameParser::feed(std::string_view bytes)
{
    while (!bytes.empty() && !m_broken) {
        if (!m_inPayload) {
            // Byte by byte: the bound on the index stays visible where it is used.
            while (m_headerFill < kHeaderSize && !bytes.empty()) {
                m_header[m_headerFill++] = static_cast<unsigned char>(bytes.front());
                bytes.remove_prefix(1);
            }
            if (m_headerFill < kHeaderSize)
                break;
            m_remaining = std::uint32_t(m_header[1]) | std::uint32_t(m_header[2]) << 8 |
                          std::uint32_t(m_header[3]) << 16 | std::uint32_t(m_header[4]) << 24;
            if (static_cast<char>(m_header[0]) != kRead && m_remaining > kMaxControlPayload) {
                m_broken = true;
                break;
            }
            m_inPayload = true;
            m_control.clear();
            if (m_remaining == 0)
                finishFrame();
            continue;
        }
        const std::size_t take = std::min<std::size_t>(m_remaining, bytes.size());
        if (static_cast<char>(m_header[0]) == kRead) {
            if (onData)
                onData(bytes.substr(0, take));
        } else {
            m_control.append(bytes.substr(0, take));
        }
        m_remaining -= static_cast<std::uint32_t>(take);
        bytes.remove_prefix(take);
        if (m_remaining == 0)
            finishFrame();
    }
    return !m_broken;
}

void FrameParser::finishFrame()
{
    const char type = static_cast<char>(m_header[0]);
    m_inPayload = false;
    m_headerFill = 0;
    if (type != kRead && onFrame)
        onFrame(type, m_control);
    m_control.clear();
}

} // namespace tq::device::link
