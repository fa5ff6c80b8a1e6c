#include "PrinterList.h"
#include "PortRegistry.h"

#include "device/Device.h"
#include "device/DevicePath.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tqprw {

namespace {

// A virtual printer has no USB descriptor; these ids mark it in its device path
// (the pid.codes test vendor id and its first test product id).
constexpr std::uint16_t kVirtualVendorId = 0x1209;
constexpr std::uint16_t kVirtualProductId = 0x0001;

// A printer that does not answer its device-id request within this time is listed without one.
constexpr int kListingQueryTimeoutMs = 1000;

constexpr const char* kUsblpPrefix = "lp";

std::string firstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

std::uint16_t hexId(const std::string& text)
{
    return static_cast<std::uint16_t>(std::strtoul(text.c_str(), nullptr, 16) & 0xFFFF);
}

// lpN -> N, for names of exactly that form.
std::optional<unsigned> usblpNumber(const std::string& name)
{
    if (name.size() <= 2 || !name.starts_with(kUsblpPrefix))
        return std::nullopt;
    if (!std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return static_cast<unsigned>(std::strtoul(name.c_str() + 2, nullptr, 10));
}

bool isSocket(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

PrinterEntry usblpEntry(const ListFolders& folders, const std::string& name)
{
    const fs::path node = fs::path(folders.usbDevices) / name;
    std::error_code ec;
    // lpN/device is the printer interface; the USB device with its ids is its parent.
    const fs::path interface = fs::canonical(fs::path(folders.usbmiscClass) / name / "device", ec);
    const fs::path usbDevice = ec ? fs::path() : interface.parent_path();

    std::string deviceId = ec ? std::string() : firstLine(interface / "ieee1284_id");
    if (deviceId.empty())
        deviceId = tq::device::queryDeviceId(node.string()).value_or(std::string());

    std::string serial = usbDevice.empty() ? std::string() : firstLine(usbDevice / "serial");
    if (serial.empty())
        serial = deviceIdField(deviceId, "SN");

    tq::device::DevicePath path;
    if (!usbDevice.empty()) {
        path.vendorId = hexId(firstLine(usbDevice / "idVendor"));
        path.productId = hexId(firstLine(usbDevice / "idProduct"));
    }
    path.serial = tq::device::serialForPath(serial, name);
    path.node = node.string();
    return {tq::device::formatDevicePath(path), {}, deviceId};
}

std::vector<PrinterEntry> usblpPrinters(const ListFolders& folders)
{
    std::vector<std::pair<unsigned, std::string>> nodes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folders.usbDevices, ec)) {
        const std::string name = entry.path().filename().string();
        if (auto number = usblpNumber(name))
            nodes.emplace_back(*number, name);
    }
    std::sort(nodes.begin(), nodes.end());
    std::vector<PrinterEntry> printers;
    for (const auto& [number, name] : nodes)
        printers.push_back(usblpEntry(folders, name));
    return printers;
}

// Only the user may add sockets to the folder: a folder that another user owns or may write
// into (the default one lies in the shared /tmp) could hold a socket that poses as a printer,
// takes the user's jobs and settings and answers with whatever it likes.
bool isUsersOwnFolder(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & S_IWOTH) == 0;
}

std::vector<PrinterEntry> virtualPrinters(const ListFolders& folders)
{
    std::vector<fs::path> sockets;
    std::error_code ec;
    if (!isUsersOwnFolder(folders.virtualPrinters))
        return {};
    for (const auto& entry : fs::directory_iterator(folders.virtualPrinters, ec)) {
        if (isSocket(entry.path()))
            sockets.push_back(entry.path());
    }
    std::sort(sockets.begin(), sockets.end());
    std::vector<PrinterEntry> printers;
    for (const auto& socket : sockets) {
        // A socket left behind by a printer that is gone refuses the connection; skip it.
        const tq::device::Handle handle = tq::device::openDevice(socket.string());
        if (handle == tq::device::kInvalidHandle)
            continue;
        const std::string deviceId = tq::device::deviceId(handle, kListingQueryTimeoutMs).value_or(std::string());
        tq::device::closeDevice(handle);

        tq::device::DevicePath path{kVirtualVendorId, kVirtualProductId, {}, socket.string()};
        path.serial = tq::device::serialForPath(deviceIdField(deviceId, "SN"), socket.stem().string());
        printers.push_back({tq::device::formatDevicePath(path), {}, deviceId});
    }
    return printers;
}

} // namespace

std::string virtualPrinterFolder()
{
    if (const char* dir = std::getenv("TQ_VPRINTER_DIR"); dir && *dir)
        return dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/ostravel-vprinter";
    return "/tmp/ostravel-vprinter-" + std::to_string(::getuid());
}

std::vector<PrinterEntry> listPrinters(const ListFolders& folders)
{
    std::vector<PrinterEntry> printers = usblpPrinters(folders);
    for (auto& printer : virtualPrinters(folders))
        printers.push_back(std::move(printer));
    // The names are kept beside the sockets, in the user's own folder; where there is none
    // (only usblp printers, or a folder that is not the user's) they follow the listing.
    ::mkdir(folders.virtualPrinters.c_str(), 0700); // where it is missing; a failure shows below
    const bool ownFolder = isUsersOwnFolder(folders.virtualPrinters);
    if (!ownFolder || !PortRegistry(registryFileIn(folders.virtualPrinters)).assign(printers)) {
        for (std::size_t i = 0; i < printers.size(); ++i)
            printers[i].portName = portNameOf(unsigned(i + 1));
    }
    return printers;
}

std::string deviceIdField(const std::string& deviceId, const std::string& key)
{
    const std::string tag = key + ":";
    std::size_t at = 0;
    // A field starts the id or follows a ";".
    for (;;) {
        at = deviceId.find(tag, at);
        if (at == std::string::npos)
            return {};
        if (at == 0 || deviceId[at - 1] == ';')
            break;
        at += tag.size();
    }
    const std::size_t start = at + tag.size();
    const std::size_t end = deviceId.find(';', start);
    return deviceId.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace tqprw
