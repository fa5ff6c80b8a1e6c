#include "spooler/SpoolFolder.h"

#include "profile/Profile.h"
#include "system/System.h"

#include <charconv>
#include <cstdlib>

namespace tq::spooler {

std::string spoolFolder()
{
    if (const char* dir = std::getenv("TQ_SPOOL_DIR"); dir && *dir)
        return dir;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/ostravel-spool";
}

std::string fileNameOf(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '/')
            out += "%2F";
        else if (c == '%')
            out += "%25";
        else if (c == '.' && i == 0)
            out += "%2E";
        else
            out += c;
    }
    return out;
}

std::uint32_t parseHexAttributes(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return ec == std::errc() ? value : 0;
}

std::vector<LocalPrinter> readPrinters(const std::string& folder)
{
    auto ini = tq::profile::ProfileFile::load(folder + "/printers.ini");
    std::vector<LocalPrinter> printers;
    for (const auto& section : ini.sections()) {
        LocalPrinter p;
        p.name = section;
        p.driver = ini.readString(section, "Driver");
        p.port = ini.readString(section, "Port");
        p.device = ini.readString(section, "Device");
        p.attributes = parseHexAttributes(ini.readString(section, "Attributes"));
        printers.push_back(std::move(p));
    }
    return printers;
}

std::optional<LocalPrinter> findPrinter(const std::string& folder, std::string_view name)
{
    // The first section of a name wins, as the profile rules say.
    for (auto& p : readPrinters(folder))
        if (sys::equalNoCase(p.name, name))
            return std::move(p);
    return std::nullopt;
}

std::string driverDirectoryOf(const std::string& folder)
{
    return folder + "/drivers";
}

std::string dataFileOf(const std::string& folder, std::string_view printer)
{
    return folder + "/data/" + fileNameOf(printer) + ".ini";
}

std::string queueFolderOf(const std::string& folder, std::string_view printer)
{
    return folder + "/queue/" + fileNameOf(printer);
}

} // namespace tq::spooler
