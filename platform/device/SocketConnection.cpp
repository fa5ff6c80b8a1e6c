// A virtual printer socket: a Unix stream socket carrying the link's frames.
#include "device/Connection.h"
#include "device/LastError.h"
#include "device/LinkFrame.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tq::device::detail {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

class SocketConnection final : public Connection {
public:
    explicit SocketConnection(int fd)
        : m_fd(fd)
    {
        m_parser.onData = [this](std::string_view bytes) { m_data.append(bytes); };
        m_parser.onFrame = [this](char type, std::string_view payload) {
            if (type == link::kStatusReply && payload.size() == 1)
                m_statusReplies.push_back(static_cast<std::uint8_t>(payload[0]));
            else if (type == link::kIdReply)
                m_idReplies.emplace_back(payload);
            // Anything else is no answer to us and is skipped.
        };
    }
    ~SocketConnection() override { ::close(m_fd); }

    std::size_t read(void* buffer, std::size_t count, int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        if (count == 0) {
            setLastError(kErrorSuccess);
            return 0;
        }
        // A read ends with a whole transfer (an R frame) or a full buffer, as a USB read ends
        // with a short packet: a transfer that the link cuts is a failed read, not a short reply.
        const bool whole = receiveUntil(
            [this, count] {
                const std::size_t have = m_data.size() - m_dataStart;
                return have >= count || (have > 0 && !m_parser.inData());
            },
            deadline, ticket);
        const std::size_t n = std::min(count, m_data.size() - m_dataStart);
        if (n == 0)
            return 0; // the last error is set
        std::memcpy(buffer, m_data.data() + m_dataStart, n);
        m_dataStart += n;
        if (m_dataStart == m_data.size()) {
            m_data.clear();
            m_dataStart = 0;
        }
        if (whole)
            setLastError(kErrorSuccess);
        return n;
    }

    std::size_t write(const void* bytes, std::size_t count, int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        const auto* p = static_cast<const char*>(bytes);
        std::size_t done = 0;
        // The printer takes its bytes as one stream, so a long write goes out as several frames;
        // none is larger than a printer accepts.
        do {
            const std::size_t piece = std::min(count - done, link::kMaxWritePayload);
            std::string frame = link::frameHeader(link::kWrite, static_cast<std::uint32_t>(piece));
            frame.append(p + done, piece);
            const std::size_t sent = sendFrame(frame, deadline, ticket);
            if (sent < frame.size()) // the last error is set
                return done + (sent > link::kHeaderSize ? sent - link::kHeaderSize : 0);
            done += piece;
        } while (done < count);
        setLastError(kErrorSuccess);
        return done;
    }

    std::optional<std::uint8_t> status(int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        if (!request(link::kStatusRequest, deadline, ticket) ||
            !receiveUntil([this] { return !m_statusReplies.empty(); }, deadline, ticket))
            return std::nullopt;
        const std::uint8_t value = m_statusReplies.front();
        m_statusReplies.pop_front();
        setLastError(kErrorSuccess);
        return value;
    }

    std::optional<std::string> deviceId(int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        if (!request(link::kIdRequest, deadline, ticket) ||
            !receiveUntil([this] { return !m_idReplies.empty(); }, deadline, ticket))
            return std::nullopt;
        std::string value = std::move(m_idReplies.front());
        m_idReplies.pop_front();
        setLastError(kErrorSuccess);
        return value;
    }

private:
    int m_fd;
    link::FrameParser m_parser;
    std::string m_data; // received printer bytes not yet read
    std::size_t m_dataStart = 0;
    std::deque<std::uint8_t> m_statusReplies;
    std::deque<std::string> m_idReplies;
    bool m_closed = false; // peer gone or stream out of step: nothing more arrives

    bool request(char type, const Deadline& deadline, std::uint64_t ticket)
    {
        const std::string frame = link::frameHeader(type, 0);
        return sendFrame(frame, deadline, ticket) == frame.size();
    }

    // Sends one frame; half a frame leaves the link out of step, so it counts as closed.
    std::size_t sendFrame(const std::string& frame, const Deadline& deadline, std::uint64_t ticket)
    {
        const std::size_t sent = sendAll(frame.data(), frame.size(), deadline, ticket);
        if (sent > 0 && sent < frame.size())
            m_closed = true;
        return sent;
    }

    bool failWith(std::uint32_t error)
    {
        setLastError(error);
        return false;
    }

    // Receives until ready() holds; sets the last error and returns false otherwise.
    template <typename Ready> bool receiveUntil(Ready ready, const Deadline& deadline, std::uint64_t ticket)
    {
        char chunk[kReceiveChunk];
        while (!ready()) {
            if (m_closed)
                return failWith(kErrorInvalidAccess);
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                if (!m_parser.feed(std::string_view(chunk, static_cast<std::size_t>(n))))
                    m_closed = true;
                continue;
            }
            if (n == 0) {
                m_closed = true;
                continue;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                m_closed = true;
                continue;
            }
            if (deadline.expired())
                return failWith(kErrorTimeout);
            switch (m_canceller.wait(m_fd, POLLIN, deadline, ticket)) {
            case Wait::Ready:
                break;
            case Wait::Timeout:
                return failWith(kErrorTimeout);
            case Wait::Cancelled:
            case Wait::Failed:
                return failWith(kErrorInvalidAccess);
            }
        }
        return true;
    }

    // Returns the bytes sent; sets the last error when that is fewer than count.
    std::size_t sendAll(const void* bytes, std::size_t count, const Deadline& deadline, std::uint64_t ticket)
    {
        const auto* p = static_cast<const char*>(bytes);
        std::size_t done = 0;
        while (done < count) {
            if (m_closed) {
                setLastError(kErrorInvalidAccess);
                return done;
            }
            const ssize_t n = ::send(m_fd, p + done, count - done, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                m_closed = true;
                continue;
            }
            if (deadline.expired()) {
                setLastError(kErrorTimeout);
                return done;
            }
            switch (m_canceller.wait(m_fd, POLLOUT, deadline, ticket)) {
            case Wait::Ready:
                break;
            case Wait::Timeout:
                setLastError(kErrorTimeout);
                return done;
            case Wait::Cancelled:
            case Wait::Failed:
                setLastError(kErrorInvalidAccess);
                return done;
            }
        }
        return done;
    }
};

} // namespace

std::unique_ptr<Connection> openSocket(const std::string& node)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (node.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, node.data(), node.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketConnection>(fd);
}

} // namespace tq::device::detail
