#include "device/Connection.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tq::device::detail {

Deadline::Deadline(int timeoutMs)
{
    if (timeoutMs >= 0)
        m_end = Clock::now() + std::chrono::milliseconds(timeoutMs);
}

int Deadline::remainingMs() const
{
    if (!m_end)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_end - Clock::now()).count();
    if (left <= 0)
        return 0;
    return static_cast<int>(std::min<long long>(left, INT_MAX));
}

Canceller::Canceller()
    : m_eventFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

Canceller::~Canceller()
{
    if (m_eventFd >= 0)
        ::close(m_eventFd);
}

void Canceller::cancel()
{
    m_generation.fetch_add(1);
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_eventFd, &one, sizeof one);
}

Wait Canceller::wait(int fd, short events, const Deadline& deadline, std::uint64_t ticket)
{
    for (;;) {
        if (m_generation.load() != ticket)
            return Wait::Cancelled;
        pollfd fds[2] = {{fd, events, 0}, {m_eventFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, deadline.remainingMs());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        if (fds[1].revents & POLLIN) {
            // A cancel meant for an operation that has already ended wakes us once; drain it.
            std::uint64_t count = 0;
            [[maybe_unused]] auto r = ::read(m_eventFd, &count, sizeof count);
            if (m_generation.load() != ticket)
                return Wait::Cancelled;
        }
        if (fds[0].revents & (events | POLLHUP | POLLERR | POLLNVAL))
            return (fds[0].revents & POLLNVAL) ? Wait::Failed : Wait::Ready;
        if (n == 0 || deadline.expired())
            return Wait::Timeout;
    }
}

std::string deviceIdFromIeee1284(const unsigned char* data, std::size_t size)
{
    if (size < 2)
        return {};
    std::size_t length = (std::size_t(data[0]) << 8) | data[1];
    length = std::clamp<std::size_t>(length, 2, size);
    std::string text(reinterpret_cast<const char*>(data) + 2, length - 2);
    // The id is text; a zero ends it.
    if (auto zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

} // namespace tq::device::detail
