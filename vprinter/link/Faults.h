#pragma once
// Faults the printer shows on request, and how a reply is cut into transfers.
#include "Reply.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace tq::vprinter::link {

struct LinkFaults {
    bool noReply = false;                // instructions are carried out, nothing is answered
    int lateReplyMs = 0;                 // every reply waits this long
    std::optional<std::size_t> cutReply; // only the first N bytes of a reply are sent
    std::size_t garbage = 0;             // N stray bytes before every reply
    bool closeMidReply = false;          // half a reply, then the printer drops the link
    bool busy = false;                   // the status byte always says busy
    // The printer is switched off once it has taken N bytes: the link closes inside the write
    // that reaches N, the socket goes and the printer stops.
    std::optional<std::size_t> offAfter;
};

struct TransferOptions {
    std::size_t transferSize = 0; // 0: a reply goes out in one transfer
    int transferPauseMs = 0;      // pause between the transfers of one reply
};

// One R frame to send, no earlier than notBefore.
struct Transfer {
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point notBefore{};
    bool nextOpen = false;   // waits for the host to open the printer again
    bool closeAfter = false; // the printer drops the link after this transfer
    // Length the frame announces when the link is cut inside it (more than bytes.size());
    // 0: the frame carries exactly its bytes.
    std::size_t announced = 0;
    std::uint64_t generation = 0; // connection that was open when the reply was made
};

// Stray bytes that never contain a frame head.
std::vector<std::uint8_t> garbageBytes(std::size_t count);

// Applies the faults and the transfer size to one reply.
std::vector<Transfer> planTransfers(const Reply& reply, const LinkFaults& faults, const TransferOptions& options,
                                    std::chrono::steady_clock::time_point now);

} // namespace tq::vprinter::link
