#pragma once
// The local backend: printers, data and queues in a spool folder (see SpoolFolder.h).
#include "spooler/SpoolFolder.h"
#include "spooler/SpoolerBackend.h"

namespace tq::spooler {

class LocalSpooler : public SpoolerBackend {
public:
    explicit LocalSpooler(std::string folder) : m_folder(std::move(folder)) {}

    std::unique_ptr<PrinterConnection> open(std::string_view name, std::uint32_t access) override;
    std::optional<std::string> driverDirectory() override;

private:
    std::string m_folder;
};

// Printer attributes as the local spooler reports them: for a USB port the work-offline
// attribute is set exactly while the port library does not list the printer's port.
std::uint32_t effectiveAttributes(const LocalPrinter& printer);

} // namespace tq::spooler
