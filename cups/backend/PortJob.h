#pragma once
// Sending one job to a printer through the USB port library: waits for the printer while it is
// not there, writes the job in pieces with the library's time-outs, waits while the printer
// takes nothing, and, when the printer goes away in the middle, gives the job back to the
// scheduler to be sent again whole.
#include "common/SchedulerMessages.h"

#include <spooler/UsbPortLibrary.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

namespace tq::cups {

// How long one write may wait for the printer, and how often an absent printer is looked for.
struct PortTimings {
    int writeTimeoutMs = 10000;
    int lookAgainMs = 5000;
};

// The reasons the queue shows.
inline constexpr const char* kOfflineReason = "offline-report";
inline constexpr const char* kBusyReason = "com.ostravel-busy-report";

class PortJob {
public:
    // The printer's serial names it; the job's bytes come from input.
    PortJob(spooler::UsbPortLibrary& library, std::string uri, SchedulerMessages& messages,
            const volatile std::sig_atomic_t& cancel, PortTimings timings = {});

    // A CUPS backend exit status: OK, FAILED (an address of another printer kind) or RETRY
    // (the printer went away during the job; nothing is lost, the scheduler sends it again).
    int Send(int input);

private:
    bool waitForPrinter(spooler::UsbPortLibrary::Handle& handle);
    bool writeAll(spooler::UsbPortLibrary::Handle handle, const std::uint8_t* bytes, std::size_t count);
    void pause(int ms) const;
    void setReason(const char* reason, std::optional<bool>& shown, bool on);

    spooler::UsbPortLibrary& m_library;
    std::string m_uri;
    SchedulerMessages& m_messages;
    const volatile std::sig_atomic_t& m_cancel;
    PortTimings m_timings;
    // Whether the queue shows the reason; unknown at the start, since an earlier try of the job
    // may have left it there, so the first change is always sent.
    std::optional<bool> m_offlineShown;
    std::optional<bool> m_busyShown;
    bool m_gone = false;
};

} // namespace tq::cups
