#pragma once
// The two replies that identify the printer: the answer to the identification challenge and
// the menu file in its container.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::vprinter {

// Frame head and class of the identification answer, then the CRC-32 of the challenge (least
// significant byte first), two reserved bytes, the length of the model name and the name.
std::vector<std::uint8_t> identificationReply(std::span<const std::uint8_t> challenge, std::string_view model);

// The container the printer keeps its menu in: "QX", version 1, the size of the menu text,
// eight reserved bytes, then the text as a zlib stream. Empty when compression fails.
std::vector<std::uint8_t> menuContainer(std::string_view menuText);

// The menu reply: marker 1B 1D 1E 06 03, the container's length (4 bytes, little-endian), two
// reserved bytes, the container and one closing byte. A container larger than one transfer is
// sent as a second transfer of its own (without the closing byte), so the host reads it with a
// read of its own.
struct MenuReply {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second; // empty when everything fits the first transfer
};
MenuReply menuReply(const std::vector<std::uint8_t>& container, std::size_t transferSize);

} // namespace tq::vprinter
