#pragma once
// The USB port library libTQP_RW.so: lists the USB printers (usblp nodes first, then the
// virtual printer sockets) and moves bytes to and from them. Bound by name at run time; the
// pointer types below are what the binding looks up.
//
// Printer indices are 0-based in the listing calls and 1-based in OpenPrinterUSBPort.
// Handles are device-layer handles (device/Device.h): tq::device::cancelIo ends pending I/O,
// and ReadPort reports time-out (1460) and failure (12) through tq::device::lastError().
#include <cstdint>

extern "C" {

// Rebuilds the list and returns the number of printers.
int USBPrintRefresh(void);
// The printer's device path, zero-terminated, cut to *size - 1 characters; *size becomes the
// room the whole path needs. False for an index outside the list.
int GetUSBPrintFileName(int index, char* fileName, std::uint32_t* size);
// The port name (USB001, USB002, ...: the name the device keeps while the machine knows it,
// so the numbers of the listing may have gaps) and the IEEE 1284 device id,
// each zero-terminated and cut to its buffer. False for an index outside the list.
int GetUSBHWID(int index, char* portName, int portNameSize, char* deviceId, int deviceIdSize);
// An open handle of printer number port (index + 1), or -1.
std::intptr_t OpenPrinterUSBPort(int port);
// The bytes written; -2 when nothing could be written.
int WritePort(std::intptr_t handle, const unsigned char* bytes, int count, int timeoutMs);
// The bytes read; the outcome is in the thread's last-error value.
int ReadPort(std::intptr_t handle, unsigned char* buffer, int count, int timeoutMs);
int CloseUSBPort(std::intptr_t handle);

} // extern "C"

namespace tqprw {

using USBPrintRefreshFn = int (*)();
using GetUSBPrintFileNameFn = int (*)(int, char*, std::uint32_t*);
using GetUSBHWIDFn = int (*)(int, char*, int, char*, int);
using OpenPrinterUSBPortFn = std::intptr_t (*)(int);
using WritePortFn = int (*)(std::intptr_t, const unsigned char*, int, int);
using ReadPortFn = int (*)(std::intptr_t, unsigned char*, int, int);
using CloseUSBPortFn = int (*)(std::intptr_t);

constexpr const char* kLibraryFileName = "libTQP_RW.so";
constexpr int kWriteFailed = -2;
constexpr std::intptr_t kOpenFailed = -1;

} // namespace tqprw
