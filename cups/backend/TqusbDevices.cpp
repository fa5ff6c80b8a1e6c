/*
 * Translates between the USB port library's printer list and device addresses, in both directions.
 * discoveryLines builds an address from the model in the device id and the serial in the device
 * path; printerOf takes the serial out of such an address and looks for the entry with the same
 * one. The functions keep no state, so a result is only as fresh as the list passed in.
 */
#include "backend/TqusbDevices.h"

#include <spooler/CupsDeviceUri.h>
#include <system/System.h>

#include <cctype>
#include <cstdio>

namespace tq::cups {
namespace {

// Unreserved characters stay, every other byte becomes %XX.
std::string percentEncoded(const std::string& text)
{
    std::string out;
    // Unsigned, because isalnum is undefined for negative values, and so that a byte such as 0xC3
    // comes out as %C3.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// A device list field goes between double quotes: none may stand inside.
std::string quoted(std::string text)
{
    for (char& c : text)
        if (c == '"' || c == '\n')
            c = '\'';
    return '"' + text + '"';
}

std::string field(const std::string& deviceId, const char* shortKey, const char* longKey)
{
    std::string value = deviceIdValue(deviceId, shortKey);
    return value.empty() ? deviceIdValue(deviceId, longKey) : value;
}

} // namespace

std::string deviceUri(const std::string& model, const std::string& serial)
{
    return std::string(kUriScheme) + "://" + kMaker + "/" + percentEncoded(model) + "?serial=" + percentEncoded(serial);
}

bool isDeviceUri(const std::string& uri)
{
    return sys::startsWithNoCase(uri, std::string(kUriScheme) + "://") && spooler::serialOfUsbDeviceUri(uri);
}

std::string deviceIdValue(const std::string& deviceId, const std::string& key)
{
    std::size_t at = 0;
    while (at < deviceId.size()) {
        // Without the min, a last pair with no ';' would give npos, and end + 1 would wrap to 0
        // and start the scan again.
        const std::size_t end = std::min(deviceId.find(';', at), deviceId.size());
        const std::string pair = deviceId.substr(at, end - at);
        const std::size_t colon = pair.find(':');
        if (colon != std::string::npos && sys::equalNoCase(pair.substr(0, colon), key))
            return pair.substr(colon + 1);
        at = end + 1;
    }
    return {};
}

std::string serialOf(const spooler::UsbPrinterEntry& entry)
{
    // usb#vid_VVVV&pid_PPPP#SERIAL#NODE
    const std::size_t first = entry.devicePath.find('#');
    const std::size_t second = first == std::string::npos ? first : entry.devicePath.find('#', first + 1);
    if (second == std::string::npos)
        return {};
    const std::size_t third = entry.devicePath.find('#', second + 1);
    // In "a#b#SN1#n" the marks stand at 1, 3 and 7, so 3 characters from position 4 are taken:
    // "SN1". With no third mark, the rest of the path is the serial.
    return entry.devicePath.substr(second + 1, third == std::string::npos ? third : third - second - 1);
}

std::vector<std::string> discoveryLines(const std::vector<spooler::UsbPrinterEntry>& listed)
{
    std::vector<std::string> lines;
    for (const auto& entry : listed) {
        if (!sys::equalNoCase(field(entry.deviceId, "MFG", "MANUFACTURER"), kMaker))
            continue;
        const std::string model = field(entry.deviceId, "MDL", "MODEL");
        const std::string serial = serialOf(entry);
        // printerOf matches by serial alone, so an entry without one could not be found again from
        // its address.
        if (model.empty() || serial.empty())
            continue;
        const std::string makeModel = std::string(kMaker) + " " + model;
        lines.push_back("direct " + deviceUri(model, serial) + " " + quoted(makeModel) + " " +
                        quoted(makeModel + " (" + entry.portName + ")") + " " + quoted(entry.deviceId) + " " +
                        quoted(""));
    }
    return lines;
}

std::optional<spooler::UsbPrinterEntry> printerOf(const std::string& uri,
                                                  const std::vector<spooler::UsbPrinterEntry>& listed)
{
    if (!isDeviceUri(uri))
        return std::nullopt;
    // isDeviceUri has already made sure that the address yields a serial, so the dereference below
    // has a value.
    const auto serial = spooler::serialOfUsbDeviceUri(uri);
    for (const auto& entry : listed)
        if (serialOf(entry) == *serial)
            return entry;
    return std::nullopt;
}

} // namespace tq::cups
