#pragma once
// Device paths name one printer as "usb#vid_VVVV&pid_PPPP#SERIAL#NODE": the USB ids in four
// lower-case hexadecimal digits, the serial (no "#", at least two characters, so the port's
// serial rule finds it) and the node, a /dev/usb/lpN device or a virtual printer socket.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::device {

struct DevicePath {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;
    std::string node;
};

std::string formatDevicePath(const DevicePath& path);

// The node is everything after the third "#", so a node may itself hold "#".
std::optional<DevicePath> parseDevicePath(std::string_view text);

// Whether two device paths name one device: the same text, or the same USB ids and serial
// (a printer plugged in again may come back on another node).
bool sameDevice(std::string_view a, std::string_view b);

// The node of a device path; any other text is taken as a node itself.
std::string nodeOfPath(std::string_view pathOrNode);

// A serial that fits the path: "#" and control characters become "_"; a serial shorter than
// two characters is replaced by the fallback (padded with "_" when that is short, too).
std::string serialForPath(std::string_view serial, std::string_view fallback);

} // namespace tq::device
