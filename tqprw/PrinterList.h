#pragma once
// Finding the printers: usblp nodes (their ids and serial from sysfs) and virtual printer
// sockets (their device id asked over the link).
#include <cstdint>
#include <string>
#include <vector>

namespace tqprw {

struct PrinterEntry {
    std::string devicePath; // usb#vid_VVVV&pid_PPPP#SERIAL#NODE
    std::string portName;   // USB001, ...: the device's name in the port registry
    std::string deviceId;   // IEEE 1284 device id
};

// The folder of the virtual printer sockets: TQ_VPRINTER_DIR, else
// $XDG_RUNTIME_DIR/ostravel-vprinter, else /tmp/ostravel-vprinter-<uid>.
std::string virtualPrinterFolder();

struct ListFolders {
    std::string usbDevices = "/dev/usb";             // lp0, lp1, ...
    std::string usbmiscClass = "/sys/class/usbmisc"; // lpN/device: the printer interface
    std::string virtualPrinters = virtualPrinterFolder();
};

// usblp nodes in number order, then the sockets by name; each named by the port registry
// (PortRegistry.h) kept in the socket folder, so a name stays with its device.
std::vector<PrinterEntry> listPrinters(const ListFolders& folders = {});

// The value of a device-id field ("SN" of "MFG:x;SN:y;" is y); empty when absent.
std::string deviceIdField(const std::string& deviceId, const std::string& key);

} // namespace tqprw
