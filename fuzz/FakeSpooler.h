#pragma once
// A local spooler for fuzz targets: one printer on the fake port library's port, whose scripted
// printer the target sets up, and a session of the process's own, so that runs side by side
// share no block.
#include "fake/FakeTqprw.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tq::fuzz {

inline constexpr char kFakePrinter[] = "ZT-408";
inline constexpr char kFakePort[] = "USB001";

inline void fakeSpoolerCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fake spooler: %s\n", what);
        std::abort();
    }
}

// The fake port library this program is linked with: the spooler must load that copy, wherever
// the program and its libraries were put.
inline const std::string& fakeLibrary()
{
    static const std::string path = [] {
        Dl_info info{};
        fakeSpoolerCheck(::dladdr(reinterpret_cast<void*>(&fake_tqprw_reset), &info) != 0 && info.dli_fname,
                         "the fake port library is not found");
        return std::string(info.dli_fname);
    }();
    return path;
}

inline void setUpFakeSpooler()
{
    static const bool done = [] {
        char name[] = "/tmp/fuzz-spooler-XXXXXX";
        fakeSpoolerCheck(::mkdtemp(name) != nullptr, "no temporary folder");
        std::ofstream(std::string(name) + "/printers.ini")
            << "[" << kFakePrinter << "]\nDriver=Ostravel ZT-408\nPort=" << kFakePort << "\n";
        ::setenv("TQ_SPOOL_DIR", name, 1);
        ::setenv("TQ_TQPRW_LIBRARY", fakeLibrary().c_str(), 1);
        ::setenv("TQ_SESSION_ID", std::to_string(1000000 + ::getpid() % 1000000).c_str(), 1);
        ::unsetenv("TQ_SPOOLER");
        return true;
    }();
    (void)done;
}

// The scripted printer: it sends reply after each write, at most chunk bytes a read.
inline void resetFakePrinter(const std::vector<std::uint8_t>& reply, int chunk)
{
    fake_tqprw_reset();
    fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", kFakePort, "MFG:Ostravel;MDL:ZT-408;");
    fake_tqprw_set_reply(reply.data(), int(reply.size()), chunk);
}

// Everything written to the printer since the reset.
inline std::vector<std::uint8_t> fakePrinterWritten()
{
    std::vector<std::uint8_t> bytes(std::size_t(fake_tqprw_written(nullptr, 0)));
    fake_tqprw_written(bytes.data(), int(bytes.size()));
    return bytes;
}

} // namespace tq::fuzz
