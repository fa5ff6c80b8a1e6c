#pragma once
// Frames of the link between host and printer: type (1 byte), payload length (4 bytes,
// little-endian), payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tq::vprinter::link {

constexpr std::uint8_t kWrite = 'W';         // host -> printer: bytes for the printer
constexpr std::uint8_t kRead = 'R';          // printer -> host: bytes from the printer
constexpr std::uint8_t kStatus = 'S';        // host -> printer: asks for the status byte
constexpr std::uint8_t kStatusReply = 's';   // printer -> host: the status byte
constexpr std::uint8_t kDeviceId = 'I';      // host -> printer: asks for the device id
constexpr std::uint8_t kDeviceIdReply = 'i'; // printer -> host: the device id text

constexpr std::size_t kHeaderLength = 5;
// Larger payloads are refused: no host writes more than this at once.
constexpr std::uint32_t kMaxPayload = 16u * 1024 * 1024;

struct Frame {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> encodeFrame(std::uint8_t type, std::span<const std::uint8_t> payload);

enum class DecodeResult { Frame, NeedMore, Invalid };

// Takes one frame from the front of buffer when it is complete; Invalid for a length above
// kMaxPayload.
DecodeResult decodeFrame(std::vector<std::uint8_t>& buffer, Frame& frame);

} // namespace tq::vprinter::link
