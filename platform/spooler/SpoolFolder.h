#pragma once
// The local spool folder and what lies in it:
//
//   printers.ini                   one section per printer: Driver=, Port=, Attributes= (hex),
//                                  Device= (optional: the USB device path that pins the printer
//                                  to one device of the port library's listing)
//   drivers/3/<model>_Settings.Dat driver settings files; drivers/ is the driver directory
//   data/<printer>.ini             printer data values, section [PrinterData]
//   queue/<printer>/               jobs waiting, one file each
//
// Printer names become file names through fileNameOf, so a "/" in a name never leads out of
// the folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::spooler {

// TQ_SPOOL_DIR when set and not empty, else ~/.local/share/ostravel-spool.
std::string spoolFolder();

// A name as one file name: "/" as "%2F", "%" as "%25", and a leading "." as "%2E".
std::string fileNameOf(std::string_view name);

struct LocalPrinter {
    std::string name; // as the section spells it
    std::string driver;
    std::string port;
    std::string device;
    std::uint32_t attributes = 0;
};

// Attributes are hexadecimal, with or without "0x"; unreadable text counts as 0.
std::uint32_t parseHexAttributes(std::string_view text);

std::vector<LocalPrinter> readPrinters(const std::string& folder);
// Names match without regard to case, as printer names do.
std::optional<LocalPrinter> findPrinter(const std::string& folder, std::string_view name);

std::string driverDirectoryOf(const std::string& folder);
std::string dataFileOf(const std::string& folder, std::string_view printer);
std::string queueFolderOf(const std::string& folder, std::string_view printer);

} // namespace tq::spooler
