#pragma once
// The USB port library libTQP_RW, bound by name at run time: the spooler lists its printers to
// know which USB ports are present, and writes jobs and exchanges through it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::spooler {

struct UsbPrinterEntry {
    int index = 0;          // 0-based listing index; the library opens index + 1
    std::string devicePath; // "usb#vid_VVVV&pid_PPPP#SERIAL#NODE"
    std::string portName;   // "USB001"
    std::string deviceId;   // IEEE 1284 device id
};

class UsbPortLibrary {
public:
    using Handle = std::intptr_t;

    // The library named by TQ_TQPRW_LIBRARY (a path) when set, else "libTQP_RW.so" from the
    // program's own folder, else from the loader's search path. nullptr when none loads or
    // one of the seven functions is missing.
    static std::unique_ptr<UsbPortLibrary> load();
    static std::unique_ptr<UsbPortLibrary> loadFrom(const std::string& path);

    ~UsbPortLibrary();
    UsbPortLibrary(const UsbPortLibrary&) = delete;
    UsbPortLibrary& operator=(const UsbPortLibrary&) = delete;

    std::vector<UsbPrinterEntry> list();
    // The printer with this device path when one is given (the same path, or the same USB ids
    // and serial on another node), else the one on this port name. A printer named by its
    // device is never found by its port name: when that device is not listed, none is.
    std::optional<int> findIndex(std::string_view portName, std::string_view devicePath = {});
    std::optional<UsbPrinterEntry> find(std::string_view portName, std::string_view devicePath = {});

    // Handle of the printer at listing index, or nullopt.
    std::optional<Handle> open(int index);
    // Bytes written; a negative or short count is a failed write.
    int write(Handle h, const std::uint8_t* bytes, int count, int timeoutMs);
    // Bytes read; 0 or less is a failed or timed-out read. broken (when given) tells whether
    // the link failed inside the transfer, so the bytes read are not the whole of it.
    int read(Handle h, std::uint8_t* buffer, int maxCount, int timeoutMs, bool* broken = nullptr);
    void close(Handle h);

private:
    struct Functions;
    UsbPortLibrary(void* module, std::unique_ptr<Functions> functions);

    void* m_module;
    std::unique_ptr<Functions> m_fn;
};

// A port name of the USB port library's kind ("USB001"), without regard to case.
bool isUsbPortName(std::string_view portName);

} // namespace tq::spooler
