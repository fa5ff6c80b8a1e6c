#pragma once
// A local spool folder and a virtual printer socket folder for tests, both in a fresh test
// folder and named by the environment for as long as the object lives.
#include "support/TempDir.h"

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tq::test {

class LocalSpoolFolder {
public:
    LocalSpoolFolder()
    {
        std::filesystem::create_directories(sockets);
        std::filesystem::create_directories(spool);
        ::setenv("TQ_VPRINTER_DIR", sockets.c_str(), 1);
        ::setenv("TQ_SPOOL_DIR", spool.c_str(), 1);
        ::unsetenv("TQ_SPOOLER");
        ::unsetenv("TQ_TQPRW_LIBRARY"); // the real port library beside the test
    }
    ~LocalSpoolFolder()
    {
        ::unsetenv("TQ_VPRINTER_DIR");
        ::unsetenv("TQ_SPOOL_DIR");
    }
    LocalSpoolFolder(const LocalSpoolFolder&) = delete;
    LocalSpoolFolder& operator=(const LocalSpoolFolder&) = delete;

    void writePrinters(const std::string& ini) const { std::ofstream(spool + "/printers.ini") << ini; }

    // The USB port of the virtual printer socket at socketIndex in the listing: usblp nodes
    // come first.
    static QString usbPortOfSocket(int socketIndex)
    {
        int nodes = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/dev/usb", ec))
            nodes += e.path().filename().string().starts_with("lp");
        return QStringLiteral("USB%1").arg(nodes + socketIndex + 1, 3, 10, QLatin1Char('0'));
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
    std::string sockets = dir.file("vp");
    std::string spool = dir.file("spool");
};

} // namespace tq::test
