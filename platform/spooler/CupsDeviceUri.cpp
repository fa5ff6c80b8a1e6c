#include "spooler/CupsDeviceUri.h"

#include "device/DevicePath.h"
#include "spooler/PrinterDataStore.h"
#include "system/System.h"

#include <algorithm>
#include <iterator>

namespace tq::spooler {

namespace {

// CUPS's own USB backend and ours, which reaches the printer through the USB port library.
constexpr std::string_view kUsbSchemes[] = {"usb:", "tqusb:"};
constexpr std::string_view kSerialKey = "serial=";

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            if (const auto byte = fromHex(text.substr(i + 1, 2))) {
                out += char(byte->front());
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::optional<std::string> serialOfUsbDeviceUri(std::string_view uri)
{
    if (std::none_of(std::begin(kUsbSchemes), std::end(kUsbSchemes),
                     [&](std::string_view scheme) { return sys::startsWithNoCase(uri, scheme); }))
        return std::nullopt;
    const auto query = uri.find('?');
    if (query == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = uri.substr(query + 1);
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        if (pair.substr(0, kSerialKey.size()) == kSerialKey) {
            std::string serial = percentDecoded(pair.substr(kSerialKey.size()));
            if (serial.empty())
                return std::nullopt;
            return serial;
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::string> usbPortOfDeviceUri(std::string_view uri, const std::vector<UsbPrinterEntry>& listed)
{
    const auto serial = serialOfUsbDeviceUri(uri);
    if (!serial)
        return std::nullopt;
    for (const UsbPrinterEntry& entry : listed)
        if (const auto path = device::parseDevicePath(entry.devicePath); path && path->serial == *serial)
            return entry.portName;
    return std::nullopt;
}

} // namespace tq::spooler
