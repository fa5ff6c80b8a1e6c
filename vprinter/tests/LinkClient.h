#pragma once
// A host end of the printer's socket for the tests.
#include "link/LinkFrame.h"
#include "support/Wait.h"

#include <chrono>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <cstring>

namespace tq::vprinter::test {

class LinkClient {
public:
    // Retries while the printer is still starting (bounded, so a broken printer fails the test).
    explicit LinkClient(const std::string& path)
    {
        tq::test::waitUntil(
            [&] {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
                if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
                    m_fd = fd;
                else
                    ::close(fd);
                return m_fd >= 0;
            },
            std::chrono::seconds(5));
    }
    ~LinkClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LinkClient(const LinkClient&) = delete;
    LinkClient& operator=(const LinkClient&) = delete;

    bool connected() const { return m_fd >= 0; }

    bool send(std::uint8_t type, const std::vector<std::uint8_t>& payload = {})
    {
        auto bytes = link::encodeFrame(type, payload);
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }

    // The next frame from the printer; nullopt when the printer closed the link (or after a
    // generous safety limit).
    std::optional<link::Frame> next()
    {
        link::Frame frame;
        for (;;) {
            if (link::decodeFrame(m_buffer, frame) == link::DecodeResult::Frame)
                return frame;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return std::nullopt;
            std::uint8_t chunk[65536];
            ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::nullopt;
            m_buffer.insert(m_buffer.end(), chunk, chunk + n);
        }
    }

    // Bytes of a frame the link cut: what came after the last whole frame.
    const std::vector<std::uint8_t>& leftover() const { return m_buffer; }

private:
    int m_fd = -1;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace tq::vprinter::test
