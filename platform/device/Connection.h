#pragma once
// One open device behind a handle. Internal to the device layer.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tq::device::detail {

using Clock = std::chrono::steady_clock;

// A deadline from a time-out in ms; a negative time-out never expires.
class Deadline {
public:
    explicit Deadline(int timeoutMs);
    // Milliseconds left for poll(): -1 without end, 0 when expired.
    int remainingMs() const;
    bool expired() const { return remainingMs() == 0; }

private:
    std::optional<Clock::time_point> m_end;
};

enum class Wait { Ready, Timeout, Cancelled, Failed };

// Cancellation of the operations that wait when cancel() is called: each operation takes a
// ticket at its start and is cancelled when the generation moved on.
class Canceller {
public:
    Canceller();
    ~Canceller();
    Canceller(const Canceller&) = delete;
    Canceller& operator=(const Canceller&) = delete;

    bool valid() const { return m_eventFd >= 0; }
    std::uint64_t ticket() const { return m_generation.load(); }
    void cancel();
    // Waits for events on fd; Cancelled when cancel() was called after the ticket was taken.
    Wait wait(int fd, short events, const Deadline& deadline, std::uint64_t ticket);

private:
    int m_eventFd = -1;
    std::atomic<std::uint64_t> m_generation{0};
};

class Connection {
public:
    virtual ~Connection() = default;
    // Each returns the bytes moved and sets the thread's last error.
    virtual std::size_t read(void* buffer, std::size_t count, int timeoutMs) = 0;
    virtual std::size_t write(const void* bytes, std::size_t count, int timeoutMs) = 0;
    virtual std::optional<std::uint8_t> status(int timeoutMs) = 0;
    virtual std::optional<std::string> deviceId(int timeoutMs) = 0;
    void cancel() { m_canceller.cancel(); }

protected:
    Canceller m_canceller;
};

std::unique_ptr<Connection> openUsblp(const std::string& node);
std::unique_ptr<Connection> openSocket(const std::string& node);

// The IEEE 1284 id as the printer sends it: two bytes big-endian length (counting themselves),
// then the text. Lengths that do not fit the received bytes are cut to them.
std::string deviceIdFromIeee1284(const unsigned char* data, std::size_t size);

} // namespace tq::device::detail
