#pragma once
// The printers tqusb offers: every Ostravel printer the USB port library lists (usblp nodes
// and virtual printers alike), each named by a device address that keeps to its serial number
// whatever port it is plugged into.
#include <spooler/UsbPortLibrary.h>

#include <optional>
#include <string>
#include <vector>

namespace tq::cups {

inline constexpr const char* kUriScheme = "tqusb";
inline constexpr const char* kMaker = "Ostravel";

// "tqusb://Ostravel/ZT-408?serial=SN", model and serial percent-encoded.
std::string deviceUri(const std::string& model, const std::string& serial);

// True for a tqusb address that names a serial.
bool isDeviceUri(const std::string& uri);

// The value of one key of an IEEE 1284 device id ("MFG:Ostravel;MDL:ZT-408;"); the long
// spelling of the key counts as well (MANUFACTURER, MODEL, SERIALNUMBER).
std::string deviceIdValue(const std::string& deviceId, const std::string& key);

// The serial a listed printer is known by: the one in its device path.
std::string serialOf(const spooler::UsbPrinterEntry& entry);

// One line per Ostravel printer, as CUPS reads a backend's device list:
//   direct URI "make and model" "info" "device id" "location"
std::vector<std::string> discoveryLines(const std::vector<spooler::UsbPrinterEntry>& listed);

// The listed printer a device address names, by its serial.
std::optional<spooler::UsbPrinterEntry> printerOf(const std::string& uri,
                                                  const std::vector<spooler::UsbPrinterEntry>& listed);

} // namespace tq::cups
