#pragma once
// An ostravel-printer-app in its standalone mode for the tests: its own state and spool folders
// in a test folder, the printers of TQ_VPRINTER_DIR, the port it prints, and ipptool against it;
// and what its tests read back.
#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tq::printerapp::test {

// The whole text of a file.
inline std::string textOf(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of key in section of an INI file such as the virtual printer's state ("" when absent).
inline std::string iniValue(const std::string& path, const std::string& section, const std::string& key)
{
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

// How long the tests wait for the application: it reads its printers on a timer, a printer
// writes its pages after a job.
inline constexpr std::chrono::seconds kAppWait{30};

class AppProcess {
public:
    // extra: "-o name=value" pairs after the folders.
    AppProcess(const std::string& folder, std::vector<std::string> extra = {})
        : m_folder(folder + "/app")
    {
        std::vector<std::string> args{tq::test::binFolder() + "/ostravel-printer-app",
                                      "standalone",
                                      "-o",
                                      "state-folder=" + m_folder,
                                      "-o",
                                      "log-file=" + logFile(),
                                      "-o",
                                      "log-level=debug"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<char*> argv = tq::test::argvOf(args);
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            tq::test::execOrExit(argv);
        }
        ::close(out[1]);
        // The first line is the port; the pipe ends early when the program fails to start.
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_port = std::atoi(line.c_str());
    }
    ~AppProcess() { Stop(); }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // SIGTERM; the exit status, -1 when it did not exit by itself.
    int Stop()
    {
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

    int Port() const { return m_port; }
    const std::string& Folder() const { return m_folder; }
    std::string logFile() const { return m_folder + ".log"; }
    std::string PrinterUri(const std::string& name = "Ostravel") const
    {
        return "ipp://localhost:" + std::to_string(m_port) + "/ipp/print/" + name;
    }

    // ipptool -t with the test file of CUPS's ipptool folder (or a path), its output in outFile.
    int IppTool(const std::string& test, const std::vector<std::string>& options, const std::string& outFile,
                const std::string& name = "Ostravel") const
    {
        std::vector<std::string> args{"/usr/bin/ipptool", "-t"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(PrinterUri(name));
        args.push_back(test.find('/') == std::string::npos ? "/usr/share/cups/ipptool/" + test : test);
        return tq::test::runToEnd(args, outFile);
    }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_status = -1;
};

} // namespace tq::printerapp::test
