#include "spooler/PortWriter.h"

#include "debug/Debug.h"
#include "files/PrivateFiles.h"
#include "spooler/PortComponent.h"
#include "spooler/UsbPortLibrary.h"
#include "spooler/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tq::spooler {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kUsbWriteTimeoutMs = 2000;

// Hands the rest of the job to put, a chunk at a time; true when put took every chunk.
template <typename Put> bool copyChunks(std::ifstream& in, Put put)
{
    std::vector<char> buffer(kChunk);
    bool ok = true;
    while (ok && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        ok = put(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return ok && in.eof();
}

// A file port: an absolute path as it stands, a relative one inside the spool folder only.
// Either is opened without following a link and made 0600; an existing target that is not
// a regular file of the user is refused, so the job stays in the queue.
int openFilePort(const std::string& port, const std::string& spoolFolder)
{
    const int fd =
        port.front() == '/' ? files::openPrivateFile(port) : files::openPrivateFileBeneath(spoolFolder, port);
    if (fd < 0)
        tq::debug::line("port " + port + ": refused (" + std::strerror(errno) +
                        "): a file port is a regular file of the user, and a relative one stays in the spool folder");
    return fd;
}

bool copyToFile(std::ifstream& in, const std::string& port, const std::string& spoolFolder)
{
    const int fd = openFilePort(port, spoolFolder);
    if (fd < 0)
        return false;
    bool ok = copyChunks(in, [fd](const char* bytes, std::size_t n) { return writeAll(fd, bytes, n); });
    return ::close(fd) == 0 && ok;
}

bool copyToUsb(std::ifstream& in, const PortTarget& target)
{
    auto library = UsbPortLibrary::load();
    if (!library)
        return false;
    auto index = library->findIndex(target.portName, target.devicePath);
    if (!index)
        return false;
    auto handle = library->open(*index);
    if (!handle)
        return false;
    bool ok = copyChunks(in, [&](const char* bytes, std::size_t n) {
        return n == 0 || library->write(*handle, reinterpret_cast<const std::uint8_t*>(bytes), static_cast<int>(n),
                                        kUsbWriteTimeoutMs) == static_cast<int>(n);
    });
    library->close(*handle);
    return ok;
}

} // namespace

bool isFilePort(const std::string& portName)
{
    return portName.find('/') != std::string::npos;
}

bool sendJobToPort(const std::string& jobFile, const PortTarget& target, const std::string& spoolFolder)
{
    std::ifstream in(jobFile, std::ios::binary);
    if (!in)
        return false;
    bool ok = false;
    if (isUsbPortName(target.portName))
        ok = copyToUsb(in, target);
    else if (isFilePort(target.portName))
        ok = copyToFile(in, target.portName, spoolFolder);
    if (!ok)
        tq::debug::line("port " + target.portName + " did not take the job; it waits in the queue");
    return ok;
}

} // namespace tq::spooler
