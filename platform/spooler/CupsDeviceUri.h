#pragma once
// A CUPS queue names its printer by a device address ("usb://Ostravel/ZT-408?serial=A1B2", or
// "tqusb://..." for a queue on this package's backend); the
// settings program and the port component reach a USB printer by the port name of the USB port
// library ("USB001"). The serial number joins the two.
#include "spooler/UsbPortLibrary.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::spooler {

// The serial number of a "usb:" or "tqusb:" device address (its "serial" query value,
// percent-decoded), or nothing for another scheme or an address without one.
std::optional<std::string> serialOfUsbDeviceUri(std::string_view uri);

// The port name of the listed printer whose device path carries that serial number, or nothing.
std::optional<std::string> usbPortOfDeviceUri(std::string_view uri, const std::vector<UsbPrinterEntry>& listed);

} // namespace tq::spooler
