#pragma once
// The "tqusb" device scheme: the printers the USB port library lists (usblp nodes, virtual
// printer sockets), named "tqusb://Ostravel/ZT-408?serial=SN" by their device id and serial, so
// a printer keeps its address whatever node or port name it comes back on.
#include <pappl/pappl.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tq::printerapp {

inline constexpr const char* kTqusbScheme = "tqusb";

// The address of a listed printer; empty when its device path carries no serial.
std::string tqusbUri(const std::string& deviceId, const std::string& devicePath);
// The serial of a "tqusb:" address, percent-decoded; nothing for another address.
std::optional<std::string> serialOfTqusbUri(const std::string& uri);

// Adds the scheme to the framework. The framework adds its own schemes only when the first
// device call finds none registered, so they are listed once before ours is added.
void registerTqusbScheme();

// The printer's status byte (18 ready, 1F busy) over the printer's open device; nothing when the
// printer does not answer or is not on the scheme.
std::optional<std::uint8_t> tqusbStatusByte(pappl_printer_t* printer, pappl_device_t* device);

} // namespace tq::printerapp
