/*
 * Takes one job from address check to exit status in a single call of Send, which blocks until the
 * printer can be opened, copies the input to its handle piece by piece and closes it. The cancel
 * flag, changed from outside, is polled by the waiting loops and ends them early. setReason keeps
 * the queue in step with two remembered flags, and m_gone carries the cause of a failed write from
 * writeAll back to Send.
 */
#include "backend/PortJob.h"

#include "backend/TqusbDevices.h"

#include <device/LastError.h>

#include <cups/backend.h>

#include <cerrno>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace tq::cups {
namespace {

// A piece of the job per write.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

PortJob::PortJob(spooler::UsbPortLibrary& library, std::string uri, SchedulerMessages& messages,
                 const volatile std::sig_atomic_t& cancel, PortTimings timings)
    : m_library(library)
    , m_uri(std::move(uri))
    , m_messages(messages)
    , m_cancel(cancel)
    , m_timings(timings)
{
}

void PortJob::pause(int ms) const
{
    // In short steps, so a cancelled job does not wait the whole time.
    for (int waited = 0; waited < ms && !m_cancel; waited += 100) {
        const timespec step{0, 100 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

void PortJob::setReason(const char* reason, std::optional<bool>& shown, bool on)
{
    // An empty optional equals neither true nor false, so the first call gets through; repeating
    // the same state sends nothing.
    if (shown == on)
        return;
    shown = on;
    m_messages.State(on ? '+' : '-', reason);
}

bool PortJob::waitForPrinter(spooler::UsbPortLibrary::Handle& handle)
{
    while (!m_cancel) {
        if (const auto printer = printerOf(m_uri, m_library.list())) {
            // A listed printer that cannot be opened counts as absent and is tried again from a
            // fresh list.
            if (const auto opened = m_library.open(printer->index)) {
                handle = *opened;
                setReason(kOfflineReason, m_offlineShown, false);
                m_messages.Info("printing on " + printer->portName);
                return true;
            }
        }
        // Tested before setReason changes the flag, so the message appears once and not at each
        // look.
        if (m_offlineShown != true)
            m_messages.Info("waiting for the printer to be switched on");
        setReason(kOfflineReason, m_offlineShown, true);
        pause(m_timings.lookAgainMs);
    }
    return false;
}

bool PortJob::writeAll(spooler::UsbPortLibrary::Handle handle, const std::uint8_t* bytes, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        // The printer may take part of a piece: after 20000 of 65536 bytes the next write offers
        // the remaining 45536.
        const int written = m_library.write(handle, bytes + done, int(count - done), m_timings.writeTimeoutMs);
        if (written > 0) {
            done += std::size_t(written);
            continue;
        }
        // A time-out: the printer is there but takes nothing now (busy, out of paper, paused).
        if (device::lastError() == device::kErrorTimeout) {
            if (m_busyShown != true)
                m_messages.Info("the printer is busy; waiting");
            setReason(kBusyReason, m_busyShown, true);
            if (m_cancel)
                return false;
            continue;
        }
        m_gone = true;
        return false;
    }
    setReason(kBusyReason, m_busyShown, false);
    return true;
}

int PortJob::Send(int input)
{
    // printerOf finds nothing for a foreign address, so without this check the wait would last
    // until a cancel.
    if (!isDeviceUri(m_uri)) {
        m_messages.Error(m_uri + " is not an address of this backend");
        return CUPS_BACKEND_FAILED;
    }
    spooler::UsbPortLibrary::Handle handle = 0;
    if (!waitForPrinter(handle))
        return CUPS_BACKEND_OK; // cancelled before it started
    std::vector<std::uint8_t> piece(kPieceSize);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(input, piece.data(), piece.size());
        // A signal such as the cancel may interrupt the read; the rest of the input is still to be
        // sent.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_messages.Error("cannot read the job");
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(handle, piece.data(), std::size_t(n))) {
            ok = false;
            break;
        }
    }
    m_library.close(handle);
    if (m_gone) {
        setReason(kBusyReason, m_busyShown, false);
        setReason(kOfflineReason, m_offlineShown, true);
        m_messages.Error("the printer went away during the job; it will be sent again whole");
        return CUPS_BACKEND_RETRY;
    }
    // A cancel during a busy wait also leaves ok false, but it does not count as a failed job.
    if (!ok && !m_cancel)
        return CUPS_BACKEND_FAILED;
    setReason(kBusyReason, m_busyShown, false);
    return CUPS_BACKEND_OK;
}

} // namespace tq::cups
