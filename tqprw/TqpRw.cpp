// The seven entry points of the USB port library.
#include "TqpRw.h"

#include "PrinterList.h"
#include "device/Device.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The list that USBPrintRefresh builds and the other calls read.
std::mutex g_listMutex;
// Read and replaced only under g_listMutex. An index is a position in the latest list, so after a
// refresh it may mean another printer.
std::vector<tqprw::PrinterEntry> g_printers;

// Copies text into a zero-terminated buffer of size bytes, cutting it to fit.
void copyText(const std::string& text, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    // One byte is kept for the terminator: "USB001" in a buffer of 4 becomes "USB". Size 0 has
    // returned above, so the subtraction cannot wrap.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Copies the entry out, so callers go on to use it, or open its device, without holding the lock.
bool entryAt(int index, tqprw::PrinterEntry& out)
{
    std::lock_guard lock(g_listMutex);
    if (index < 0 || static_cast<std::size_t>(index) >= g_printers.size())
        return false;
    out = g_printers[static_cast<std::size_t>(index)];
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int USBPrintRefresh(void)
{
    // Listing may wait for printers to answer, so it runs before the lock is taken and other calls
    // can read the old list meanwhile.
    auto printers = tqprw::listPrinters();
    std::lock_guard lock(g_listMutex);
    g_printers = std::move(printers);
    return static_cast<int>(g_printers.size());
}

__attribute__((visibility("default"))) int GetUSBPrintFileName(int index, char* fileName, std::uint32_t* size)
{
    tqprw::PrinterEntry entry;
    if (!entryAt(index, entry) || !size)
        return 0;
    // The size goes in as the buffer's capacity and comes out as the full length with terminator,
    // even when the text was cut. A 30-character path with size 10 yields 9 characters and sets
    // 31. A null fileName just gets the length.
    copyText(entry.devicePath, fileName, *size);
    *size = static_cast<std::uint32_t>(entry.devicePath.size() + 1);
    return 1;
}

__attribute__((visibility("default"))) int GetUSBHWID(int index, char* portName, int portNameSize, char* deviceId,
                                                      int deviceIdSize)
{
    tqprw::PrinterEntry entry;
    if (!entryAt(index, entry))
        return 0;
    // A negative size becomes 0, which copies nothing; cast directly it would turn into a huge
    // capacity.
    copyText(entry.portName, portName, static_cast<std::size_t>(std::max(portNameSize, 0)));
    copyText(entry.deviceId, deviceId, static_cast<std::size_t>(std::max(deviceIdSize, 0)));
    return 1;
}

__attribute__((visibility("default"))) std::intptr_t OpenPrinterUSBPort(int port)
{
    tqprw::PrinterEntry entry;
    // Ports count from 1 and indexes from 0, so port 1 is entry 0, and port 0 becomes -1, which
    // entryAt refuses.
    if (!entryAt(port - 1, entry)) {
        tq::device::setLastError(tq::device::kErrorInvalidAccess);
        return tqprw::kOpenFailed;
    }
    const tq::device::Handle handle = tq::device::openDevice(entry.devicePath);
    return handle == tq::device::kInvalidHandle ? tqprw::kOpenFailed : handle;
}

__attribute__((visibility("default"))) int WritePort(std::intptr_t handle, const unsigned char* bytes, int count,
                                                     int timeoutMs)
{
    if (count < 0 || (count > 0 && !bytes)) {
        tq::device::setLastError(tq::device::kErrorInvalidAccess);
        return tqprw::kWriteFailed;
    }
    const std::size_t written = tq::device::writeDevice(handle, bytes, static_cast<std::size_t>(count), timeoutMs);
    // A partial write returns its byte count; only a non-empty request that wrote nothing is a
    // failure.
    if (written == 0 && count > 0)
        return tqprw::kWriteFailed;
    return static_cast<int>(written);
}

__attribute__((visibility("default"))) int ReadPort(std::intptr_t handle, unsigned char* buffer, int count,
                                                    int timeoutMs)
{
    // Refused arguments return 0, like a read that got no bytes; the error set here is what marks
    // them.
    if (count < 0 || (count > 0 && !buffer)) {
        tq::device::setLastError(tq::device::kErrorInvalidAccess);
        return 0;
    }
    return static_cast<int>(tq::device::readDevice(handle, buffer, static_cast<std::size_t>(count), timeoutMs));
}

__attribute__((visibility("default"))) int CloseUSBPort(std::intptr_t handle)
{
    return tq::device::closeDevice(handle) ? 1 : 0;
}

} // extern "C"
