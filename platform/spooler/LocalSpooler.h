#pragma once
// The local backend: printers, data and queues in a spool folder (see SpoolFolder.h).
#include "spooler/SpoolFolder.h"
#include "spooler/SpoolerBackend.h"

namespace tq::spooler {

class LocalSpooler : public SpoolerBackend {
public:
    explicit LocalSpooler(std::string folder)
        : m_folder(std::move(folder))
    {
    }

    std::unique_ptr<PrinterConnection> open(std::string_view name, std::uint32_t access) override;
    std::optional<std::string> driverDirectory() override;

private:
    std::string m_folder;
};

// What the local spooler reports of a printer's port: for a USB port the work-offline
// attribute is set exactly while the port library does not list the printer's device (Device=)
// or, without one, its port; a printer with a listed device is on the port that device has now.
struct PortState {
    std::string portName;
    std::uint32_t attributes = 0;
};
PortState effectivePort(const LocalPrinter& printer);

} // namespace tq::spooler
