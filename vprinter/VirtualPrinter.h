#pragma once
// One virtual printer: its state folder, menu, firmware, print queue and link endpoint. The link
// is served on the thread that runs the printer and jobs print on the print queue's own; the
// firmware is reached from both under one lock.
#include "PrintEngine.h"
#include "firmware/Firmware.h"
#include "link/Endpoint.h"
#include "print/PrintQueue.h"
#include "state/PrinterState.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tq::vprinter {

struct VirtualPrinterOptions {
    std::string socketPath;
    std::string model;        // empty: the model kept in the state folder
    std::string settingsFile; // the menu file; empty: the menu kept in the state folder
    std::string stateFolder;
    std::string outFolder;
    std::string serial; // empty: the kept serial, else one made from the socket path
    int tenthMs = 100;
    link::LinkFaults faults;
    link::TransferOptions transfers;
};

// Parses the command line of tq-vprinter (without the program name). nullopt with a message
// in error for a bad or incomplete command line; help is set for -h/--help, version for --version.
std::optional<VirtualPrinterOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error,
                                                      bool& help, bool& version);
std::string usageText();
std::string versionText();

class VirtualPrinter final : private link::Device {
public:
    explicit VirtualPrinter(VirtualPrinterOptions options);
    ~VirtualPrinter() override;

    // Loads state and menu and opens the socket. False with a message in error.
    bool start(std::string& error);
    // Serves hosts until requestStop(), then removes the socket and stops the print queue: the
    // job in print ends before its next page.
    void run();
    void requestStop();

private:
    std::vector<Reply> write(std::span<const std::uint8_t> bytes) override;
    void hostClosed() override;
    bool midStream() override;
    std::uint8_t statusByte() override;
    std::string deviceId() override;
    void jobPrinted(std::uint32_t jobNumber, int pages);

    VirtualPrinterOptions m_options;
    StateFolder m_folder;
    PrinterState m_state;
    EngineRegistry m_engines;
    std::mutex m_lock; // the firmware and the state
    std::unique_ptr<PrintQueue> m_printQueue;
    std::unique_ptr<Firmware> m_firmware;
    std::unique_ptr<link::Endpoint> m_endpoint;
};

} // namespace tq::vprinter
