#pragma once
// Frames of the link to a virtual printer: type (1 byte), payload length (4 bytes,
// little-endian), payload.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tq::device::link {

constexpr char kWrite = 'W';         // host -> printer: bytes for the printer
constexpr char kRead = 'R';          // printer -> host: bytes from the printer
constexpr char kStatusRequest = 'S'; // host -> printer: asks for the status byte
constexpr char kStatusReply = 's';   // printer -> host: one status byte
constexpr char kIdRequest = 'I';     // host -> printer: asks for the IEEE 1284 device id
constexpr char kIdReply = 'i';       // printer -> host: the device id text

constexpr std::size_t kHeaderSize = 5;
// Longest payload of one write frame; a longer write is sent as several.
constexpr std::size_t kMaxWritePayload = 1024 * 1024;
// Replies other than data are small; a longer one means the link is out of step.
constexpr std::uint32_t kMaxControlPayload = 64 * 1024;

std::string frameHeader(char type, std::uint32_t length);

// Splits the received byte stream into frames. Data payloads are handed on piece by piece
// as they arrive (never buffered whole, so a length from the printer costs no allocation);
// control payloads are collected up to kMaxControlPayload.
class FrameParser {
public:
    std::function<void(std::string_view bytes)> onData;               // payload pieces of R
    std::function<void(char type, std::string_view payload)> onFrame; // whole other frames

    // False once the stream is malformed; the parser then ignores further bytes.
    bool feed(std::string_view bytes);
    bool broken() const { return m_broken; }
    // Inside the payload of an R frame: more bytes of it are still to come.
    bool inData() const { return m_inPayload && static_cast<char>(m_header[0]) == kRead && m_remaining > 0; }

private:
    unsigned char m_header[kHeaderSize] = {};
    std::size_t m_headerFill = 0;
    std::uint32_t m_remaining = 0;
    bool m_inPayload = false;
    std::string m_control;
    bool m_broken = false;

    void finishFrame();
};

} // namespace tq::device::link
