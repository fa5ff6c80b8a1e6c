// A usblp node (/dev/usb/lpN), opened non-blocking and driven by poll.
#include "device/Connection.h"
#include "device/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace tq::device::detail {

namespace {

// usblp's request for the IEEE 1284 device id; the buffer size is part of the number.
constexpr unsigned kUsblpGetDeviceIdNr = 1;
constexpr std::size_t kDeviceIdBufferSize = 1024;
constexpr unsigned long usblpGetDeviceId(std::size_t size)
{
    return _IOC(_IOC_READ, 'P', kUsblpGetDeviceIdNr, size);
}

// A read that returned nothing although poll said readable (a zero-length packet) is tried
// again after this pause.
constexpr auto kEmptyReadPause = std::chrono::milliseconds(5);

class UsblpConnection final : public Connection {
public:
    explicit UsblpConnection(int fd)
        : m_fd(fd)
    {
    }
    ~UsblpConnection() override { ::close(m_fd); }

    std::size_t read(void* buffer, std::size_t count, int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, count);
            if (n > 0) {
                setLastError(kErrorSuccess);
                return static_cast<std::size_t>(n);
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                setLastError(kErrorInvalidAccess);
                return 0;
            }
            if (deadline.expired()) {
                setLastError(kErrorTimeout);
                return 0;
            }
            if (n == 0) {
                if (m_canceller.ticket() != ticket) {
                    setLastError(kErrorInvalidAccess);
                    return 0;
                }
                std::this_thread::sleep_for(kEmptyReadPause);
                continue;
            }
            if (!waitOrFail(POLLIN, deadline, ticket))
                return 0;
        }
    }

    std::size_t write(const void* bytes, std::size_t count, int timeoutMs) override
    {
        const Deadline deadline(timeoutMs);
        const auto ticket = m_canceller.ticket();
        const auto* p = static_cast<const unsigned char*>(bytes);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(m_fd, p + done, count - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                setLastError(kErrorInvalidAccess);
                return done;
            }
            if (!waitOrFail(POLLOUT, deadline, ticket))
                return done;
        }
        setLastError(kErrorSuccess);
        return done;
    }

    std::optional<std::uint8_t> status(int) override
    {
        int value = 0;
        if (::ioctl(m_fd, LPGETSTATUS, &value) < 0) {
            setLastError(kErrorInvalidAccess);
            return std::nullopt;
        }
        setLastError(kErrorSuccess);
        return static_cast<std::uint8_t>(value & 0xFF);
    }

    std::optional<std::string> deviceId(int) override
    {
        unsigned char buffer[kDeviceIdBufferSize] = {};
        if (::ioctl(m_fd, usblpGetDeviceId(sizeof buffer), buffer) < 0) {
            setLastError(kErrorInvalidAccess);
            return std::nullopt;
        }
        setLastError(kErrorSuccess);
        return deviceIdFromIeee1284(buffer, sizeof buffer);
    }

private:
    int m_fd;

    // Sets the last error and returns false unless the node became ready.
    bool waitOrFail(short events, const Deadline& deadline, std::uint64_t ticket)
    {
        switch (m_canceller.wait(m_fd, events, deadline, ticket)) {
        case Wait::Ready:
            return true;
        case Wait::Timeout:
            setLastError(kErrorTimeout);
            return false;
        case Wait::Cancelled:
        case Wait::Failed:
            break;
        }
        setLastError(kErrorInvalidAccess);
        return false;
    }
};

} // namespace

std::unique_ptr<Connection> openUsblp(const std::string& node)
{
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    return std::make_unique<UsblpConnection>(fd);
}

} // namespace tq::device::detail
