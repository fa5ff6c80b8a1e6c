#include "link/Endpoint.h"

#include <debug/Debug.h>
#include <files/PrivateFiles.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tq::vprinter::link {

namespace {

constexpr int kBacklog = 8;
constexpr std::size_t kReadChunk = 65536;
// A host that stops reading cannot stall the printer for longer than this per frame.
constexpr int kSendTimeoutMs = 2000;

constexpr mode_t kSocketMode = 0600;

// The printer serves its own user (and root, as a spooler's backend runs): the kernel's word
// on who connected, not anything the host says.
bool peerMayPrint(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
        debug::line("vprinter: cannot learn who connected; link refused");
        return false;
    }
    if (peer.uid != ::geteuid() && peer.uid != 0) {
        debug::line("vprinter: user " + std::to_string(peer.uid) + " may not use this printer; link refused");
        return false;
    }
    return true;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

Endpoint::Endpoint(std::string socketPath, Device& device, LinkFaults faults, TransferOptions transfers)
    : m_path(std::move(socketPath))
    , m_device(device)
    , m_faults(faults)
    , m_transfers(transfers)
{
    if (::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_stopPipe[0] = m_stopPipe[1] = -1;
}

Endpoint::~Endpoint()
{
    shutdown();
    closeFd(m_stopPipe[0]);
    closeFd(m_stopPipe[1]);
}

bool Endpoint::open()
{
    sockaddr_un addr{};
    if (m_path.empty() || m_path.size() >= sizeof addr.sun_path || m_stopPipe[0] < 0) {
        debug::line("vprinter: unusable socket path " + m_path);
        return false;
    }
    // The socket's folder is the user's alone: made 0700, and refused when it is a link,
    // belongs to another user or others may write to it (they could have put a socket of
    // their own there, or replace ours).
    const std::string folder = std::filesystem::path(m_path).parent_path().string();
    if (!folder.empty()) {
        const files::FolderCheck check = files::preparePrivateFolder(folder, files::OpenFolder::Refuse);
        if (check != files::FolderCheck::Ok) {
            debug::line("vprinter: the socket folder " + folder + " " + files::folderCheckText(check) + "; refused");
            return false;
        }
    }
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(m_path.c_str());

    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    // 0600 before anyone may connect (the folder keeps others out meanwhile).
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(m_path.c_str(), kSocketMode) != 0 || ::listen(m_listenFd, kBacklog) != 0) {
        debug::line("vprinter: cannot listen on " + m_path + ": " + std::strerror(errno));
        closeFd(m_listenFd);
        return false;
    }
    return true;
}

void Endpoint::requestStop()
{
    if (m_stopPipe[1] >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(m_stopPipe[1], &b, 1);
    }
}

void Endpoint::run()
{
    if (m_listenFd < 0)
        return;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({m_stopPipe[0], POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        // A waiting host is not read: its writes stay in the socket, as at a busy port.
        for (const auto& [fd, c] : m_connections)
            if (!c.waiting)
                fds.push_back({fd, POLLIN, 0});
        int n = ::poll(fds.data(), nfds_t(fds.size()), pollTimeoutMs());
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN)
            acceptHost();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            auto it = m_connections.find(fds[i].fd);
            if (it != m_connections.end() && !readHost(it->second))
                dropConnection(fds[i].fd);
        }
        sendDue();
        serveWaiting();
    }
    shutdown();
}

void Endpoint::shutdown()
{
    while (!m_connections.empty())
        dropConnection(m_connections.begin()->first);
    if (m_listenFd >= 0) {
        closeFd(m_listenFd);
        ::unlink(m_path.c_str());
    }
}

void Endpoint::acceptHost()
{
    int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!peerMayPrint(fd)) {
        ::close(fd);
        return;
    }
    timeval tv{kSendTimeoutMs / 1000, (kSendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    Connection c;
    c.fd = fd;
    c.serial = m_nextSerial++;
    m_connections[fd] = std::move(c);
    m_activeFd = fd;
}

bool Endpoint::readHost(Connection& c)
{
    switch (receive(c)) {
    case Received::Bytes:
        return handleFrames(c);
    case Received::Nothing:
        return true;
    case Received::Closed:
        break;
    }
    return false;
}

Endpoint::Received Endpoint::receive(Connection& c)
{
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (;;) {
        const ssize_t n = ::recv(c.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) {
            c.inbound.insert(c.inbound.end(), chunk.begin(), chunk.begin() + n);
            return Received::Bytes;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Received::Nothing : Received::Closed;
    }
}

// False when the connection is to be dropped (or already was).
bool Endpoint::handleFrames(Connection& c)
{
    Frame frame;
    for (;;) {
        c.waiting = !c.inbound.empty() && c.inbound.front() == kWrite && mustWait(c);
        if (c.waiting)
            return true;
        DecodeResult r = decodeFrame(c.inbound, frame);
        if (r == DecodeResult::NeedMore)
            return true;
        if (r == DecodeResult::Invalid) {
            debug::line("vprinter: frame too long, link dropped");
            return false;
        }
        if (!handleFrame(c, frame))
            return false;
    }
}

// A host may write and hang up before an answer to it has gone out (a job sent while the
// rest of a large menu waited for this opening): when the printer cannot send to it, what it
// wrote is still in the socket, and the printer takes it before the link goes.
void Endpoint::hangUp(int fd)
{
    auto it = m_connections.find(fd);
    if (it != m_connections.end()) {
        Connection& c = it->second;
        c.hungUp = true;
        bool open = true;
        while ((open = handleFrames(c)) && !c.waiting && receive(c) == Received::Bytes) {}
        // One that waits to write keeps what it wrote until its turn; replies go elsewhere.
        if (open && c.waiting) {
            if (fd == m_activeFd)
                m_activeFd = newestConnection();
            return;
        }
    }
    dropConnection(fd);
}

bool Endpoint::mustWait(const Connection& c)
{
    return m_writerFd >= 0 && m_writerFd != c.fd && m_device.midStream();
}

void Endpoint::serveWaiting()
{
    for (;;) {
        Connection* next = nullptr;
        for (auto& [fd, c] : m_connections)
            if (c.waiting && (!next || c.serial < next->serial))
                next = &c;
        if (!next || mustWait(*next))
            return;
        const int fd = next->fd;
        if (!handleFrames(*next))
            dropConnection(fd);
        else if (next->hungUp && !next->waiting)
            hangUp(fd); // the rest of what it wrote, then the link goes
    }
}

bool Endpoint::handleFrame(Connection& c, const Frame& frame)
{
    switch (frame.type) {
    case kWrite: {
        int fd = c.fd;
        c.wrote = true;
        c.unclaimed.clear();
        m_activeFd = fd;
        m_writerFd = fd;
        std::span<const std::uint8_t> bytes = frame.payload;
        const bool off = m_faults.offAfter && m_taken + bytes.size() >= *m_faults.offAfter;
        if (off)
            bytes = bytes.first(*m_faults.offAfter - m_taken);
        m_taken += bytes.size();
        queueReplies(m_device.write(bytes));
        if (off) {
            debug::line("vprinter: switched off after " + std::to_string(m_taken) + " bytes");
            requestStop();
            return false;
        }
        if (c.hungUp)
            return true;
        // Replies that are due go out before the host's next request is looked at, so a
        // status request after a write always sees them sent first.
        sendDue();
        return m_connections.count(fd) != 0; // a fault or a failed send may have dropped the link
    }
    case kStatus: {
        if (c.hungUp)
            return true;
        std::uint8_t status = m_faults.busy ? 0x1F : m_device.statusByte();
        return sendOrHangUp(c.fd, kStatusReply, std::span(&status, 1));
    }
    case kDeviceId: {
        c.askedId = true;
        if (c.hungUp)
            return true;
        std::string id = m_device.deviceId();
        return sendOrHangUp(c.fd, kDeviceIdReply,
                            std::span(reinterpret_cast<const std::uint8_t*>(id.data()), id.size()));
    }
    default:
        debug::line("vprinter: unknown link frame type, link dropped");
        return false;
    }
}

void Endpoint::queueReplies(const std::vector<Reply>& replies)
{
    auto now = std::chrono::steady_clock::now();
    std::uint64_t generation = 0;
    if (auto it = m_connections.find(m_activeFd); it != m_connections.end())
        generation = it->second.serial;
    for (const Reply& reply : replies)
        for (Transfer& t : planTransfers(reply, m_faults, m_transfers, now)) {
            t.generation = generation;
            m_outbox.push_back(std::move(t));
        }
}

Endpoint::Connection* Endpoint::target()
{
    auto it = m_connections.find(m_activeFd);
    return it == m_connections.end() ? nullptr : &it->second;
}

void Endpoint::sendDue()
{
    auto now = std::chrono::steady_clock::now();
    while (!m_outbox.empty()) {
        Connection* c = target();
        Transfer& t = m_outbox.front();
        if (!c || t.notBefore > now || (t.nextOpen && c->serial <= t.generation))
            return;
        int fd = c->fd;
        if (t.nextOpen && !c->wrote)
            c->unclaimed.push_back(t);
        const bool ok = (t.bytes.empty() && t.announced == 0) || sendFrame(fd, kRead, t.bytes, t.announced);
        const bool close = t.closeAfter;
        const std::uint64_t generation = t.generation;
        m_outbox.pop_front();
        if (close) {
            // The rest of the reply dies with the link.
            while (!m_outbox.empty() && m_outbox.front().generation == generation && !m_outbox.front().nextOpen)
                m_outbox.pop_front();
            dropConnection(fd);
        } else if (!ok) {
            hangUp(fd);
        }
    }
}

int Endpoint::newestConnection() const
{
    int fd = -1;
    std::uint64_t serial = 0;
    for (const auto& [f, c] : m_connections)
        if (!c.hungUp && c.serial > serial) {
            serial = c.serial;
            fd = f;
        }
    return fd;
}

int Endpoint::pollTimeoutMs()
{
    Connection* c = target();
    if (m_outbox.empty() || !c)
        return -1;
    const Transfer& t = m_outbox.front();
    if (t.nextOpen && c->serial <= t.generation)
        return -1; // waits for the next connection, not for a time
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(t.notBefore - std::chrono::steady_clock::now());
    return wait.count() <= 0 ? 0 : int(wait.count()) + 1;
}

bool Endpoint::sendFrame(int fd, std::uint8_t type, std::span<const std::uint8_t> payload, std::size_t announced)
{
    std::vector<std::uint8_t> bytes = encodeFrame(type, payload);
    if (announced > payload.size()) {
        // A frame the link cuts: its header promises more than follows.
        for (int i = 0; i < 4; ++i)
            bytes[1 + i] = std::uint8_t(announced >> (8 * i));
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

bool Endpoint::sendOrHangUp(int fd, std::uint8_t type, std::span<const std::uint8_t> payload)
{
    if (sendFrame(fd, type, payload))
        return true;
    hangUp(fd);
    return false;
}

void Endpoint::dropConnection(int fd)
{
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    ::close(fd);
    if (it->second.askedId && !it->second.wrote) {
        // Back to the printer, for the next connection after this one.
        for (auto t = it->second.unclaimed.rbegin(); t != it->second.unclaimed.rend(); ++t) {
            t->generation = it->second.serial;
            m_outbox.push_front(std::move(*t));
        }
    }
    m_connections.erase(it);
    if (fd == m_writerFd) {
        m_writerFd = -1;
        m_device.hostClosed();
    }
    if (fd == m_activeFd)
        m_activeFd = newestConnection();
}

} // namespace tq::vprinter::link
