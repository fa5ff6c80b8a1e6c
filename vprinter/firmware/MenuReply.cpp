#include "firmware/MenuReply.h"

#include "firmware/Protocol.h"

#include <zlib.h>

#include <algorithm>

namespace tq::vprinter {

namespace {

constexpr std::uint8_t kContainerSignature[] = {'Q', 'X'};
constexpr std::uint16_t kContainerVersion = 1;
constexpr std::size_t kContainerHeader = 16; // signature, version, size, eight reserved bytes
constexpr std::uint8_t kMenuMarker[] = {0x1B, 0x1D, 0x1E, protocol::kClassFile, protocol::kFileMenu};
constexpr std::uint8_t kMenuReplyEnd = 0x1F; // closing byte after the container
constexpr std::size_t kMaxModelName = 255;   // one length byte

void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> identificationReply(std::span<const std::uint8_t> challenge, std::string_view model)
{
    std::vector<std::uint8_t> out(protocol::kFrameHead.begin(), protocol::kFrameHead.end());
    out.push_back(protocol::kClassSet);
    out.push_back(protocol::kIdentify);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, challenge.data(), uInt(challenge.size()));
    appendLe32(out, std::uint32_t(crc));
    out.push_back(0x00); // reserved
    out.push_back(0x00);
    std::size_t n = std::min(model.size(), kMaxModelName);
    out.push_back(std::uint8_t(n));
    out.insert(out.end(), model.begin(), model.begin() + std::ptrdiff_t(n));
    out.insert(out.end(), protocol::kFrameTail.begin(), protocol::kFrameTail.end());
    return out;
}

std::vector<std::uint8_t> menuContainer(std::string_view menuText)
{
    uLongf packedSize = compressBound(uLong(menuText.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(menuText.data()), uLong(menuText.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(std::begin(kContainerSignature), std::end(kContainerSignature));
    out.push_back(std::uint8_t(kContainerVersion & 0xFF));
    out.push_back(std::uint8_t(kContainerVersion >> 8));
    appendLe32(out, std::uint32_t(menuText.size()));
    out.resize(kContainerHeader, 0x00);
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

MenuReply menuReply(const std::vector<std::uint8_t>& container, std::size_t transferSize)
{
    MenuReply reply;
    std::vector<std::uint8_t>& head = reply.first;
    head.assign(std::begin(kMenuMarker), std::end(kMenuMarker));
    appendLe32(head, std::uint32_t(container.size()));
    head.push_back(0x00); // reserved
    head.push_back(0x00);
    if (head.size() + container.size() + 1 <= transferSize) {
        head.insert(head.end(), container.begin(), container.end());
        head.push_back(kMenuReplyEnd);
    } else {
        reply.second = container;
    }
    return reply;
}

} // namespace tq::vprinter
