#pragma once
// The CUPS backend (TQ_SPOOLER=cups): printers and jobs come from the CUPS server; raw jobs go
// to it as application/vnd.cups-raw. Printer data and the driver directory stay in the user's
// spool folder, as with the local backend, since CUPS keeps no such values.
#include "spooler/SpoolerBackend.h"

namespace tq::spooler {

class CupsSpooler : public SpoolerBackend {
public:
    explicit CupsSpooler(std::string folder)
        : m_folder(std::move(folder))
    {
    }

    std::unique_ptr<PrinterConnection> open(std::string_view name, std::uint32_t access) override;
    std::optional<std::string> driverDirectory() override;

private:
    std::string m_folder;
};

} // namespace tq::spooler
