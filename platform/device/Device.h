#pragma once
// Printer devices by handle: a usblp node (/dev/usb/lpN) or a virtual printer socket, opened
// by device path or node. Reads and writes wait at most their time-out and can be cancelled
// from another thread; each operation leaves its outcome in the thread's last-error value
// (LastError.h): kErrorSuccess, kErrorTimeout, or kErrorInvalidAccess for any other failure.
#include "device/LastError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::device {

using Handle = std::intptr_t;
constexpr Handle kInvalidHandle = -1;

// A time-out below 0 waits without end.
constexpr int kInfinite = -1;
// Status and device-id requests are answered at once by a working printer.
constexpr int kQueryTimeoutMs = 2000;

// kInvalidHandle when the node cannot be opened (last error kErrorInvalidAccess).
Handle openDevice(std::string_view pathOrNode);
bool closeDevice(Handle handle);

// Waits up to timeoutMs for bytes and returns what is there (at most count); 0 on time-out
// or failure. Bytes that arrived before a link was closed are still delivered.
std::size_t readDevice(Handle handle, void* buffer, std::size_t count, int timeoutMs);

// Returns the bytes handed to the device; fewer than count on time-out or failure.
std::size_t writeDevice(Handle handle, const void* bytes, std::size_t count, int timeoutMs);

// Ends the reads and writes now waiting on the handle (they fail); later ones are unaffected.
bool cancelIo(Handle handle);

// The printer's status byte and its IEEE 1284 device id.
std::optional<std::uint8_t> statusByte(Handle handle, int timeoutMs = kQueryTimeoutMs);
std::optional<std::string> deviceId(Handle handle, int timeoutMs = kQueryTimeoutMs);

// Open, ask, close.
std::optional<std::uint8_t> queryStatusByte(std::string_view pathOrNode);
std::optional<std::string> queryDeviceId(std::string_view pathOrNode);

} // namespace tq::device
