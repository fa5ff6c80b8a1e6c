#include "spooler/PortWriter.h"

#include "debug/Debug.h"
#include "spooler/PortComponent.h"
#include "spooler/UsbPortLibrary.h"
#include "spooler/WriteAll.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace tq::spooler {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kUsbWriteTimeoutMs = 2000;

// Hands the rest of the job to put, a chunk at a time; true when put took every chunk.
template <typename Put>
bool copyChunks(std::ifstream& in, Put put)
{
    std::vector<char> buffer(kChunk);
    bool ok = true;
    while (ok && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        ok = put(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return ok && in.eof();
}

bool copyToFile(std::ifstream& in, const std::string& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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

bool isFilePort(const std::string& portName) { return portName.find('/') != std::string::npos; }

bool sendJobToPort(const std::string& jobFile, const PortTarget& target, const std::string& spoolFolder)
{
    std::ifstream in(jobFile, std::ios::binary);
    if (!in)
        return false;
    bool ok = false;
    if (isUsbPortName(target.portName))
        ok = copyToUsb(in, target);
    else if (isFilePort(target.portName))
        ok = copyToFile(in, target.portName.front() == '/' ? target.portName
                                                           : spoolFolder + "/" + target.portName);
    if (!ok)
        tq::debug::line("port " + target.portName + " did not take the job; it waits in the queue");
    return ok;
}

} // namespace tq::spooler
