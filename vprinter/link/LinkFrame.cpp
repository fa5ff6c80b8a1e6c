#include "link/LinkFrame.h"

namespace tq::vprinter::link {

std::vector<std::uint8_t> encodeFrame(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderLength + payload.size());
    out.push_back(type);
    std::uint32_t n = std::uint32_t(payload.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(n >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

DecodeResult decodeFrame(std::vector<std::uint8_t>& buffer, Frame& frame)
{
    if (buffer.size() < kHeaderLength)
        return DecodeResult::NeedMore;
    std::uint32_t n = std::uint32_t(buffer[1]) | (std::uint32_t(buffer[2]) << 8) | (std::uint32_t(buffer[3]) << 16) |
                      (std::uint32_t(buffer[4]) << 24);
    if (n > kMaxPayload)
        return DecodeResult::Invalid;
    if (buffer.size() < kHeaderLength + n)
        return DecodeResult::NeedMore;
    frame.type = buffer[0];
    frame.payload.assign(buffer.begin() + kHeaderLength, buffer.begin() + std::ptrdiff_t(kHeaderLength + n));
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(kHeaderLength + n));
    return DecodeResult::Frame;
}

} // namespace tq::vprinter::link
