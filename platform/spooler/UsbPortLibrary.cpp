/*
 * Loads the USB port library with dlopen and turns its C functions into calls with optionals,
 * strings and vectors. load picks the file, loadFrom binds the functions and hands out an object
 * only when all of them are there, so the methods call through m_fn without checking. A printer is
 * looked up in a fresh listing, its index is passed to open, and the handle from open serves
 * write, read and close. The object owns the loaded module and unloads it when destroyed.
 */
#include "spooler/UsbPortLibrary.h"

#include "debug/Debug.h"
#include "device/DevicePath.h"
#include "device/LastError.h"
#include "environment/Environment.h"
#include "system/System.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace tq::spooler {

namespace {

constexpr const char* kLibraryName = "libTQP_RW.so";
constexpr std::size_t kTextBufferSize = 1024;

// The seven entry points as libTQP_RW exports them (C linkage).
using RefreshFn = int (*)();
using FileNameFn = int (*)(int index, char* buffer, std::uint32_t* size);
using HwIdFn = int (*)(int index, char* port, int portSize, char* deviceId, int idSize);
using OpenFn = std::intptr_t (*)(int port);
using WriteFn = int (*)(std::intptr_t handle, const unsigned char* bytes, int count, int timeoutMs);
using ReadFn = int (*)(std::intptr_t handle, unsigned char* buffer, int maxCount, int timeoutMs);
using CloseFn = int (*)(std::intptr_t handle);

std::string ownFolder()
{
    std::array<char, 4096> path{};
    // readlink writes no terminating zero, so the string below is built from the returned length;
    // /opt/app/bin/tool yields /opt/app/bin.
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0)
        return {};
    std::string p(path.data(), static_cast<std::size_t>(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

std::string textOf(const std::array<char, kTextBufferSize>& buffer)
{
    // strnlen stops at the end of the buffer, so text without a terminator is cut there instead of
    // read past.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

} // namespace

struct UsbPortLibrary::Functions {
    RefreshFn refresh = nullptr;
    FileNameFn fileName = nullptr;
    HwIdFn hwId = nullptr;
    OpenFn open = nullptr;
    WriteFn write = nullptr;
    ReadFn read = nullptr;
    CloseFn close = nullptr;
};

bool isUsbPortName(std::string_view portName)
{
    return sys::startsWithNoCase(portName, "USB");
}

std::unique_ptr<UsbPortLibrary> UsbPortLibrary::load()
{
    // A path set here is final: when it does not load, the result is nullptr and the other places
    // are not tried.
    if (const char* path = env::controlVariable("TQ_TQPRW_LIBRARY"))
        return loadFrom(path);
    std::string folder = ownFolder();
    if (!folder.empty())
        if (auto lib = loadFrom(folder + "/" + kLibraryName))
            return lib;
    // A name without a slash makes dlopen go through the loader's search path.
    return loadFrom(kLibraryName);
}

std::unique_ptr<UsbPortLibrary> UsbPortLibrary::loadFrom(const std::string& path)
{
    // RTLD_NOW resolves the library's own symbols here, so an unresolved function makes the load
    // fail instead of a later call; RTLD_LOCAL keeps its symbols out of libraries loaded
    // afterwards.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return nullptr;
    auto fn = std::make_unique<Functions>();
    // Takes the function type from the slot itself, so the aliases above must match the exported
    // signatures: dlsym checks only the name.
    auto bind = [module](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(module, name));
        return slot != nullptr;
    };
    bool complete = true;
    for (bool bound : {bind(fn->refresh, "USBPrintRefresh"), bind(fn->fileName, "GetUSBPrintFileName"),
                       bind(fn->hwId, "GetUSBHWID"), bind(fn->open, "OpenPrinterUSBPort"), bind(fn->write, "WritePort"),
                       bind(fn->read, "ReadPort"), bind(fn->close, "CloseUSBPort")})
        complete = complete && bound;
    if (!complete) {
        tq::debug::line("USB port library lacks a function: " + path);
        dlclose(module);
        return nullptr;
    }
    return std::unique_ptr<UsbPortLibrary>(new UsbPortLibrary(module, std::move(fn)));
}

UsbPortLibrary::UsbPortLibrary(void* module, std::unique_ptr<Functions> functions)
    : m_module(module)
    , m_fn(std::move(functions))
{
}

UsbPortLibrary::~UsbPortLibrary()
{
    // The pointers in m_fn lead into this module, so handles have to be closed before the object
    // goes away.
    dlclose(m_module);
}

std::vector<UsbPrinterEntry> UsbPortLibrary::list()
{
    std::vector<UsbPrinterEntry> entries;
    // The refresh comes before the queries by index, and its result bounds them; zero or a
    // negative count gives an empty list.
    int n = m_fn->refresh();
    for (int i = 0; i < n; ++i) {
        std::array<char, kTextBufferSize> path{}, port{}, id{};
        std::uint32_t size = kTextBufferSize;
        // The last byte stays zero whatever the library writes, so every text ends in the buffer.
        m_fn->fileName(i, path.data(), &size);
        m_fn->hwId(i, port.data(), kTextBufferSize - 1, id.data(), kTextBufferSize - 1);
        path.back() = port.back() = id.back() = '\0';
        entries.push_back({i, textOf(path), textOf(port), textOf(id)});
    }
    return entries;
}

std::optional<UsbPrinterEntry> UsbPortLibrary::find(std::string_view portName, std::string_view devicePath)
{
    for (auto& e : list()) {
        // A device path decides alone when given, even if another printer holds portName. Without
        // one the port name must match exactly, including case. The first match wins.
        if (devicePath.empty() ? e.portName == portName : tq::device::sameDevice(e.devicePath, devicePath))
            return std::move(e);
    }
    return std::nullopt;
}

std::optional<int> UsbPortLibrary::findIndex(std::string_view portName, std::string_view devicePath)
{
    auto entry = find(portName, devicePath);
    return entry ? std::optional<int>(entry->index) : std::nullopt;
}

std::optional<UsbPortLibrary::Handle> UsbPortLibrary::open(int index)
{
    // The library counts ports from 1, so listing index 0 opens port 1. The index must come from a
    // recent listing, as a later refresh may order printers differently.
    Handle h = m_fn->open(index + 1);
    if (h == -1)
        return std::nullopt;
    return h;
}

int UsbPortLibrary::write(Handle h, const std::uint8_t* bytes, int count, int timeoutMs)
{
    return m_fn->write(h, bytes, count, timeoutMs);
}

int UsbPortLibrary::read(Handle h, std::uint8_t* buffer, int maxCount, int timeoutMs, bool* broken)
{
    // The library reports the outcome in the thread's last error, which the caller clears.
    tq::device::setLastError(tq::device::kErrorSuccess);
    int n = m_fn->read(h, buffer, maxCount, timeoutMs);
    // An error left by an earlier call would look like a broken link here, which is why it is
    // reset before the read.
    if (broken)
        *broken = tq::device::lastError() == tq::device::kErrorInvalidAccess;
    // Keeps callers from using more bytes than their buffer holds: a result of 70 for a maxCount
    // of 64 becomes 64. Zero and negative results pass unchanged.
    return n > maxCount ? maxCount : n;
}

void UsbPortLibrary::close(Handle h)
{
    m_fn->close(h);
}

} // namespace tq::spooler
