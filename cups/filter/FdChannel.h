#pragma once
// The job's printer handle for a CUPS filter: the stream goes to a file descriptor (standard
// output, read by the backend), forms are the ones every printer knows.
#include <PrinterChannel.h>

namespace tq::cups {

class FdChannel : public engine::PrinterChannel {
public:
    explicit FdChannel(int fd)
        : m_fd(fd)
    {
    }
    std::uint32_t write(const void* data, std::uint32_t count) override;
    // True once a write failed: the rest of the job is dropped.
    bool Failed() const { return m_failed; }

private:
    int m_fd;
    bool m_failed = false;
};

} // namespace tq::cups
