#pragma once
// A tq-vprinter process for the tests that cross from the settings program's link to the
// virtual printer: started on a socket in a test folder, stopped (SIGTERM) with the object.
#include "support/ChildProcess.h"
#include "support/Wait.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tq::test {

// A model's settings file in the sources.
inline std::string modelFile(const std::string& name)
{
    return sourceFolder() + "/settings/resources/models/" + name;
}

class VirtualPrinterProcess {
public:
    // name: the socket's file name inside folder; extra: options and faults.
    VirtualPrinterProcess(const std::string& folder, const std::string& name, std::vector<std::string> extra = {})
        : m_socket(folder + "/" + name)
    {
        const std::string work = folder + "/" + name + ".d";
        std::filesystem::create_directories(work + "/state");
        std::filesystem::create_directories(work + "/out");
        m_out = work + "/out";
        m_stateFile = work + "/state/printer.ini";
        std::vector<std::string> args{binFolder() + "/tq-vprinter",
                                      "--socket",
                                      m_socket,
                                      "--model",
                                      "ZT-560",
                                      "--settings",
                                      modelFile("ZT-560_Menu.Dat"),
                                      "--state",
                                      work + "/state",
                                      "--out",
                                      m_out,
                                      "--tenth-ms",
                                      "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<char*> argv = argvOf(args);
        m_pid = ::fork();
        if (m_pid == 0)
            execOrExit(argv);
        waitUntilListening();
    }

    ~VirtualPrinterProcess() { stop(); }

    // The printer goes away: its socket is removed and every link to it closes.
    void stop() { end(SIGTERM); }
    // The printer dies where it stands: its socket file stays behind, answering no one.
    void kill() { end(SIGKILL); }
    VirtualPrinterProcess(const VirtualPrinterProcess&) = delete;
    VirtualPrinterProcess& operator=(const VirtualPrinterProcess&) = delete;

    bool running() const { return m_listening; }
    const std::string& socket() const { return m_socket; }
    const std::string& outFolder() const { return m_out; }
    // What the printer keeps across a restart, rewritten after every change that lasts.
    const std::string& stateFile() const { return m_stateFile; }

private:
    std::string m_socket;
    std::string m_out;
    std::string m_stateFile;
    pid_t m_pid = -1;
    bool m_listening = false;

    void end(int signal)
    {
        if (m_pid > 0) {
            ::kill(m_pid, signal);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    // The printer may take a moment to create its socket.
    void waitUntilListening()
    {
        if (m_pid < 0)
            return; // fork failed
        waitUntil(
            [this] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1; // it refused to start: nothing to wait for
                    return true;
                }
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                m_socket.copy(address.sun_path, sizeof address.sun_path - 1);
                m_listening = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                ::close(fd);
                return m_listening;
            },
            std::chrono::seconds(5));
    }
};

} // namespace tq::test
