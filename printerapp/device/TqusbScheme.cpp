/*
 * Connects the framework's device calls to the USB port library. registerTqusbScheme hands over
 * the callbacks: listing turns the library's entries into addresses, and opening takes the serial
 * back out of such an address and looks for the entry that carries it. The serial alone ties the
 * two together, so a printer may have moved to another port in between. From openDevice until
 * closeDevice the framework's device pointer carries a TqusbDevice, which the read, write, status
 * and id callbacks reach through deviceOf.
 */
#include "TqusbScheme.h"

#include "device/Device.h"
#include "device/DevicePath.h"
#include "spooler/CupsDeviceUri.h"
#include "spooler/UsbPortLibrary.h"
#include "system/System.h"

#include <pappl/pappl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tq::printerapp {
namespace {

using spooler::UsbPortLibrary;
using spooler::UsbPrinterEntry;

// Upper bound for one library call, for reads as well as writes; it also keeps a size_t request
// within the int the library takes.
constexpr std::size_t kWriteChunk = 64 * 1024;
// A printer that takes no byte for this long is taken as gone; it reads while it works.
constexpr int kWriteTimeoutMs = 30000;
constexpr int kReadTimeoutMs = 1000;
// Status bytes: ready, and busy with a maintenance task.
constexpr std::uint8_t kStatusReady = 0x18;
constexpr std::uint8_t kStatusBusy = 0x1F;

// State of one open printer. The library is kept beside the handle because reading, writing and
// closing that handle go through it.
struct TqusbDevice {
    std::unique_ptr<UsbPortLibrary> library;
    UsbPortLibrary::Handle handle = -1;
    std::string deviceId;
};

TqusbDevice* deviceOf(pappl_device_t* device)
{
    return static_cast<TqusbDevice*>(papplDeviceGetData(device));
}

std::string fieldOf(const std::string& deviceId, const char* key)
{
    cups_option_t* pairs = nullptr;
    const int count = papplDeviceParseID(deviceId.c_str(), &pairs);
    const char* value = cupsGetOption(key, count, pairs);
    // value points into pairs, so the text is copied before they are freed. A missing key gives an
    // empty text.
    std::string text = value ? value : "";
    cupsFreeOptions(count, pairs);
    return text;
}

std::string serialOf(const UsbPrinterEntry& entry)
{
    const auto path = device::parseDevicePath(entry.devicePath);
    return path ? path->serial : std::string();
}

// True only when cb accepts a printer, which ends the listing. Offering them all without that
// gives false, just as a failed load does.
bool listDevices(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t errorCb, void* errorData)
{
    auto library = UsbPortLibrary::load();
    if (!library) {
        errorCb("the USB port library libTQP_RW.so cannot be loaded", errorData);
        return false;
    }
    for (const UsbPrinterEntry& entry : library->list()) {
        const std::string uri = tqusbUri(entry.deviceId, entry.devicePath);
        // Without a serial there is no address by which openDevice could find this printer again.
        if (uri.empty())
            continue;
        const std::string info =
            fieldOf(entry.deviceId, "MFG") + " " + fieldOf(entry.deviceId, "MDL") + " (" + entry.portName + ")";
        if (cb(info.c_str(), uri.c_str(), entry.deviceId.c_str(), data))
            return true;
    }
    return false;
}

bool openDevice(pappl_device_t* device, const char* uri, const char*)
{
    const auto serial = serialOfTqusbUri(uri ? uri : "");
    if (!serial)
        return papplDeviceError(device, "\"%s\" names no printer serial", uri ? uri : ""), false;
    auto state = std::make_unique<TqusbDevice>();
    state->library = UsbPortLibrary::load();
    if (!state->library)
        return papplDeviceError(device, "the USB port library cannot be loaded"), false;
    // The index passed to open comes from a list made just now by the same library; one remembered
    // from an earlier listing could belong to another printer.
    for (const UsbPrinterEntry& entry : state->library->list()) {
        if (serialOf(entry) != *serial)
            continue;
        const auto handle = state->library->open(entry.index);
        if (!handle)
            return papplDeviceError(device, "the printer on %s cannot be opened", entry.portName.c_str()), false;
        state->handle = *handle;
        state->deviceId = entry.deviceId;
        // From here the device owns the state and closeDevice must free it. On the error returns
        // the unique_ptr still owns it and frees it with its library.
        papplDeviceSetData(device, state.release());
        return true;
    }
    papplDeviceError(device, "no printer with serial %s is connected", serial->c_str());
    return false;
}

void closeDevice(pappl_device_t* device)
{
    // Takes ownership back, so the state and its library go away on return, after the handle is
    // closed. Clearing the pointer lets a later callback find null instead of freed memory.
    std::unique_ptr<TqusbDevice> state(deviceOf(device));
    papplDeviceSetData(device, nullptr);
    if (state && state->handle != -1)
        state->library->close(state->handle);
}

ssize_t readDevice(pappl_device_t* device, void* buffer, size_t bytes)
{
    TqusbDevice* state = deviceOf(device);
    if (!state)
        return -1;
    bool broken = false;
    const int count = int(std::min<size_t>(bytes, kWriteChunk));
    const int n =
        state->library->read(state->handle, static_cast<std::uint8_t*>(buffer), count, kReadTimeoutMs, &broken);
    // Bytes that arrived before the connection broke are still delivered. A read that got nothing
    // on an unbroken connection returns 0, so the caller can tell silence from failure.
    if (broken && n <= 0)
        return -1;
    return std::max(n, 0);
}

ssize_t writeDevice(pappl_device_t* device, const void* buffer, size_t bytes)
{
    TqusbDevice* state = deviceOf(device);
    if (!state)
        return -1;
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    size_t done = 0;
    // The library may take less than it is offered, so done advances by n, not by count. 150000
    // bytes are offered as 65536, 65536 and 18928 if each is taken whole; should the third fail,
    // the result is 131072, and -1 is kept for a failure before the first byte.
    while (done < bytes) {
        const int count = int(std::min(bytes - done, kWriteChunk));
        const int n = state->library->write(state->handle, data + done, count, kWriteTimeoutMs);
        if (n <= 0)
            return done ? ssize_t(done) : -1;
        done += size_t(n);
    }
    return ssize_t(done);
}

pappl_preason_t statusOf(pappl_device_t* device)
{
    TqusbDevice* state = deviceOf(device);
    const auto status = state ? tq::device::statusByte(state->handle) : std::nullopt;
    if (!status)
        return PAPPL_PREASON_OFFLINE;
    // Maintenance counts as healthy, so a busy printer raises no reason. Any other answer is
    // reported as OTHER, and no answer at all as offline.
    if (*status == kStatusReady || *status == kStatusBusy)
        return PAPPL_PREASON_NONE;
    return PAPPL_PREASON_OTHER;
}

char* idOf(pappl_device_t* device, char* buffer, size_t size)
{
    TqusbDevice* state = deviceOf(device);
    if (!state || state->deviceId.empty() || size == 0)
        return nullptr;
    papplCopyString(buffer, state->deviceId.c_str(), size);
    return buffer;
}

bool ignoreDevice(const char*, const char*, const char*, void*)
{
    return true;
}

} // namespace

std::string tqusbUri(const std::string& deviceId, const std::string& devicePath)
{
    const auto path = device::parseDevicePath(devicePath);
    if (!path || path->serial.empty())
        return {};
    std::string make = fieldOf(deviceId, "MFG");
    std::string model = fieldOf(deviceId, "MDL");
    if (make.empty())
        make = "Unknown";
    if (model.empty())
        model = "Printer";
    char uri[1024];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, kTqusbScheme, nullptr, make.c_str(), 0, "/%s?serial=%s",
                         model.c_str(), path->serial.c_str()) != HTTP_URI_STATUS_OK)
        return {};
    return uri;
}

std::optional<std::string> serialOfTqusbUri(const std::string& uri)
{
    // The CUPS road names its queues' printers by the same address.
    if (!sys::startsWithNoCase(uri, std::string(kTqusbScheme) + "://"))
        return std::nullopt;
    return spooler::serialOfUsbDeviceUri(uri);
}

std::optional<std::uint8_t> tqusbStatusByte(pappl_printer_t* printer, pappl_device_t* device)
{
    const char* uri = printer ? papplPrinterGetDeviceURI(printer) : nullptr;
    // The scheme is checked before deviceOf, because a device of another scheme keeps data of
    // another type behind the same pointer and the cast would misread it.
    if (!uri || std::strncmp(uri, kTqusbScheme, std::strlen(kTqusbScheme)) != 0 || !device)
        return std::nullopt;
    TqusbDevice* state = deviceOf(device);
    return state ? tq::device::statusByte(state->handle) : std::nullopt;
}

void registerTqusbScheme()
{
    papplDeviceList(PAPPL_DEVTYPE_FILE, ignoreDevice, nullptr, nullptr, nullptr);
    papplDeviceAddScheme(kTqusbScheme, PAPPL_DEVTYPE_CUSTOM_LOCAL, listDevices, openDevice, closeDevice, readDevice,
                         writeDevice, statusOf, idOf);
}

} // namespace tq::printerapp
