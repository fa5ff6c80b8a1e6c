/*
 * Plays the printer's side of a framed link on a Unix socket, with one thread that serves all
 * hosts. The constructor opens the socket and starts run(), which on each turn sends queued
 * pushes, takes in a new host, then lets handle() cut the received bytes into frames and answer
 * them. The test's thread leaves its settings and pushes under m_mutex and collects the recorded
 * writes the same way, while the status and the connection counts are atomics. m_clients has no
 * lock: it belongs to the printer thread until the destructor has joined it.
 */
#include "support/FakePrinter.h"

#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tq::test {

namespace {

// send may take only part of the bytes, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a host that has gone into an error here instead of a SIGPIPE that would end
// the test.
void sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

// A socket file left at the path would make bind fail, so it is removed first.
FakePrinter::FakePrinter(std::string socketPath)
    : m_path(std::move(socketPath))
{
    ::unlink(m_path.c_str());
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listenFd, 8) != 0)
        throw std::runtime_error("cannot listen on " + m_path);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Started last, because run() polls both descriptors from its first turn.
    m_thread = std::thread([this] { run(); });
}

// The write makes m_stopFd readable, which ends run(). Only after the join may the clients and
// descriptors be closed, since the thread uses them without a lock.
FakePrinter::~FakePrinter()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    for (auto& client : m_clients)
        ::close(client.fd);
    ::close(m_listenFd);
    ::close(m_stopFd);
    ::unlink(m_path.c_str());
}

void FakePrinter::setDeviceId(std::string id)
{
    std::lock_guard lock(m_mutex);
    m_deviceId = std::move(id);
}

// The function runs on the printer thread while m_mutex is held, so it must not call push(),
// writes() or a setter that takes the same mutex.
void FakePrinter::setReply(std::function<Reply(const std::string&)> reply)
{
    std::lock_guard lock(m_mutex);
    m_reply = std::move(reply);
}

void FakePrinter::setGreeting(std::string bytes)
{
    std::lock_guard lock(m_mutex);
    m_greeting = std::move(bytes);
}

void FakePrinter::push(std::string_view bytes)
{
    std::lock_guard lock(m_mutex);
    m_pushes.emplace_back(bytes); // goes out on the printer thread's next turn
}

std::vector<std::string> FakePrinter::writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

// One type byte, the payload's length in four bytes with the lowest first, then the payload: 300
// bytes of type R start with 'R', 0x2C, 0x01, 0, 0.
std::string FakePrinter::frame(char type, std::string_view payload)
{
    std::string out(1, type);
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((length >> (8 * i)) & 0xFF);
    out += payload;
    return out;
}

void FakePrinter::run()
{
    for (;;) {
        // Rebuilt each turn so that client i sits at fds[i + 2]. A push wakes no descriptor; the
        // 10 ms time-out is what gets it sent on an idle link.
        std::vector<pollfd> fds{{m_stopFd, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
        for (auto& client : m_clients)
            fds.push_back({client.fd, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 10);
        bool keepPushes = false;
        if (fds[0].revents & POLLIN)
            return;
        {
            // Pushes wait for a host to be connected.
            std::lock_guard lock(m_mutex);
            if (m_clients.empty())
                keepPushes = true;
            for (auto& bytes : m_pushes)
                for (auto& client : m_clients)
                    sendAll(client.fd, bytes);
            if (!keepPushes)
                m_pushes.clear();
        }
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                {
                    std::lock_guard lock(m_mutex);
                    // The greeting goes out before the host is counted or can receive a push, so
                    // it comes first on the link.
                    sendAll(fd, m_greeting);
                }
                m_clients.push_back({fd, {}});
                ++m_connections;
                ++m_openConnections;
            }
        }
        // A host accepted in this turn has no poll entry yet: with two polled clients fds has 4
        // entries, and the new index 2 fails 2 + 2 < 4 and waits for the next turn. A drop erases
        // from both lists to keep them in step, and i stays put for the client that moved up.
        for (std::size_t i = 0; i < m_clients.size() && i + 2 < fds.size();) {
            if ((fds[i + 2].revents & (POLLIN | POLLHUP)) && !handle(m_clients[i])) {
                ::close(m_clients[i].fd);
                m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i + 2));
                --m_openConnections;
                continue;
            }
            ++i;
        }
    }
}

bool FakePrinter::handle(Client& client)
{
    char chunk[65536];
    const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    client.pending.append(chunk, static_cast<std::size_t>(n));
    // A frame may arrive in pieces or several at once. The loop takes whole frames only; with a
    // length of 300 it waits for 305 bytes. Frames of other types are consumed without an answer.
    while (client.pending.size() >= 5) {
        const auto* p = reinterpret_cast<const unsigned char*>(client.pending.data());
        const std::size_t length = p[1] | p[2] << 8 | p[3] << 16 | std::size_t(p[4]) << 24;
        if (client.pending.size() < 5 + length)
            break;
        const char type = client.pending[0];
        std::string payload = client.pending.substr(5, length);
        client.pending.erase(0, 5 + length);
        if (type == 'S') {
            sendAll(client.fd, frame('s', std::string(1, static_cast<char>(m_status.load()))));
        } else if (type == 'I') {
            std::lock_guard lock(m_mutex);
            sendAll(client.fd, frame('i', m_deviceId));
        } else if (type == 'W') {
            Reply reply;
            {
                std::lock_guard lock(m_mutex);
                // Recorded before the reply is made, so a host that has its answer will find the
                // payload in writes().
                m_writes.push_back(payload);
                if (m_reply)
                    reply = m_reply(payload);
            }
            sendAll(client.fd, reply.bytes);
            if (reply.closeAfter)
                return false;
        }
    }
    return true;
}

} // namespace tq::test
