#pragma once
// The printer's end of the link: a Unix stream socket on which hosts connect, write
// instruction bytes, read the printer's replies and ask for the status byte and device id.
// Replies go to the connection that last wrote (or the newest one); what no host has read yet
// stays queued in the printer for the next connection, as on a real printer. Like a printer
// port, it takes one host's stream at a time: while the host that wrote last is connected and
// its stream is not at an end, another host's writes wait, unread, until it closes.
#include "Reply.h"
#include "link/Faults.h"
#include "link/LinkFrame.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace tq::vprinter::link {

// The printer behind the endpoint.
class Device {
public:
    virtual ~Device() = default;
    virtual std::vector<Reply> write(std::span<const std::uint8_t> bytes) = 0;
    // The connection that wrote the current job closed.
    virtual void hostClosed() = 0;
    // Whether the bytes written so far leave the printer inside a job (or anything else that
    // another host's bytes must not join).
    virtual bool midStream() = 0;
    virtual std::uint8_t statusByte() = 0;
    virtual std::string deviceId() = 0;
};

class Endpoint {
public:
    Endpoint(std::string socketPath, Device& device, LinkFaults faults = {}, TransferOptions transfers = {});
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Creates the socket's folder when missing, replaces a stale socket file, binds and
    // listens. False (with a debug line) when the socket cannot be made.
    bool open();
    // Serves hosts until requestStop(); then closes every connection and removes the socket.
    void run();
    // Safe from any thread and from a signal handler.
    void requestStop();

    const std::string& socketPath() const { return m_path; }

private:
    struct Connection {
        int fd = -1;
        std::uint64_t serial = 0;
        std::vector<std::uint8_t> inbound;
        bool askedId = false; // asked for the device id
        bool wrote = false;
        bool hungUp = false;  // a send to it failed: what it wrote is taken, nothing answered
        bool waiting = false; // its next frame is a write, held back while another host's stream is open
        // Transfers kept for the next opening that went to this connection before it wrote.
        // A connection that only asked for the device id (a port listing: on a real printer a
        // control request that never reads the data pipe) gives them back when it closes.
        std::vector<Transfer> unclaimed;
    };

    void acceptHost();
    enum class Received { Bytes, Nothing, Closed }; // Nothing: none waiting now

    bool readHost(Connection& c); // false: the connection is gone
    Received receive(Connection& c);
    bool handleFrames(Connection& c);
    bool handleFrame(Connection& c, const Frame& frame);
    // Whether a write from c must wait for the stream of the host that wrote last.
    bool mustWait(const Connection& c);
    // Serves the connections that waited, the longest waiting first, once they may write.
    void serveWaiting();
    void hangUp(int fd);
    void queueReplies(const std::vector<Reply>& replies);
    void sendDue();
    bool sendFrame(int fd, std::uint8_t type, std::span<const std::uint8_t> payload, std::size_t announced = 0);
    // A failed send: what the host wrote before it went is taken, then the link is dropped.
    bool sendOrHangUp(int fd, std::uint8_t type, std::span<const std::uint8_t> payload);
    void dropConnection(int fd);
    Connection* target();
    int pollTimeoutMs();
    int newestConnection() const;
    void shutdown();

    std::string m_path;
    Device& m_device;
    LinkFaults m_faults;
    TransferOptions m_transfers;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::map<int, Connection> m_connections;
    std::uint64_t m_nextSerial = 1;
    int m_activeFd = -1; // receives the replies
    int m_writerFd = -1; // wrote the job in progress
    std::deque<Transfer> m_outbox;
    std::size_t m_taken = 0; // bytes written to the printer, for the switch-off fault
};

} // namespace tq::vprinter::link
