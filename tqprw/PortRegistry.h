#pragma once
// The port names of the devices the port library has seen: a device keeps its name (USB001,
// USB002, ...) for as long as the machine knows it, so a printer that stops answering and
// drops out of the listing never hands its name, and with it its jobs and settings, to the
// next printer. A device is known by its device path, or by its USB ids and serial when it
// comes back on another node; it is forgotten once its node is gone and it is not listed.
//
// The names live in a small file of "USBnnn=<device path>" lines, shared by every program that
// loads the library (a lock keeps two listings apart).
#include "PrinterList.h"

#include <string>
#include <vector>

namespace tqprw {

class PortRegistry {
public:
    explicit PortRegistry(std::string file)
        : m_file(std::move(file))
    {
    }

    // Names every printer: the name its device has, else the lowest number no known device
    // holds. False when the file cannot be used; the printers are then named by listing
    // position, as without a registry.
    bool assign(std::vector<PrinterEntry>& printers) const;

private:
    std::string m_file;
};

// "USB" and at least three digits.
std::string portNameOf(unsigned number);

// The registry file beside the virtual printer sockets, in a folder of the user's own.
std::string registryFileIn(const std::string& virtualPrinterFolder);

} // namespace tqprw
