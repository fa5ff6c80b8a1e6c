#pragma once
// A printer at the far end of a virtual printer socket, for tests: it answers status and
// device-id requests, records the bytes written to it, and answers each write with what the
// test's reply function returns (raw link bytes, so a test can send cut or broken frames).
// Its frame code is its own, written from the printer's side.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tq::test {

class FakePrinter {
public:
    // What the printer sends after a write frame.
    struct Reply {
        std::string bytes;
        bool closeAfter = false; // hang up once the bytes are sent
    };

    explicit FakePrinter(std::string socketPath);
    ~FakePrinter();
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    const std::string& path() const { return m_path; }

    void setStatus(std::uint8_t status) { m_status = status; }
    void setDeviceId(std::string id);
    void setReply(std::function<Reply(const std::string& written)> reply);
    // Sent to each host as soon as it connects: output the printer still had pending.
    void setGreeting(std::string bytes);
    // Sends bytes to every connected host (to the next one when none is connected).
    void push(std::string_view bytes);

    std::vector<std::string> writes() const; // payloads of the write frames, in order
    int connections() const { return m_connections; }
    int openConnections() const { return m_openConnections; }

    static std::string frame(char type, std::string_view payload);
    static std::string data(std::string_view payload) { return frame('R', payload); }

private:
    struct Client {
        int fd;
        std::string pending;
    };

    std::string m_path;
    int m_listenFd = -1;
    int m_stopFd = -1;
    std::thread m_thread;
    std::atomic<std::uint8_t> m_status{0};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_openConnections{0};
    mutable std::mutex m_mutex;
    std::string m_deviceId = "MFG:Ostravel;MDL:ZT-408;SN:FAKE01;";
    std::function<Reply(const std::string&)> m_reply;
    std::vector<std::string> m_writes;
    std::vector<std::string> m_pushes;
    std::string m_greeting;
    std::vector<Client> m_clients;

    void run();
    // False when the client is to be dropped.
    bool handle(Client& client);
};

} // namespace tq::test
