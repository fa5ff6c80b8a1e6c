#include "link/Faults.h"

#include <algorithm>

namespace tq::vprinter::link {

namespace {
constexpr std::uint8_t kGarbagePattern[] = {0x55, 0xAA, 0x00, 0xFF};
}

std::vector<std::uint8_t> garbageBytes(std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = kGarbagePattern[i % std::size(kGarbagePattern)];
    return out;
}

namespace {

// The link breaks after half the reply: the transfer it breaks in announces its whole length
// but carries only the bytes before the cut, and the later transfers never go out.
void cutMidReply(std::vector<Transfer>& transfers, std::size_t keep, std::chrono::steady_clock::time_point when)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < transfers.size(); ++i) {
        Transfer& t = transfers[i];
        if (at + t.bytes.size() > keep) {
            t.announced = t.bytes.size();
            t.bytes.resize(keep - at);
            t.closeAfter = true;
            transfers.resize(i + 1);
            return;
        }
        at += t.bytes.size();
    }
    // Nothing to cut (an empty reply): the link just closes.
    Transfer t;
    t.notBefore = when;
    t.closeAfter = true;
    transfers.push_back(std::move(t));
}

} // namespace

std::vector<Transfer> planTransfers(const Reply& reply, const LinkFaults& faults, const TransferOptions& options,
                                    std::chrono::steady_clock::time_point now)
{
    if (faults.noReply)
        return {};
    std::vector<std::uint8_t> bytes = garbageBytes(faults.garbage);
    bytes.insert(bytes.end(), reply.bytes.begin(), reply.bytes.end());
    if (faults.cutReply && *faults.cutReply < bytes.size())
        bytes.resize(*faults.cutReply);

    auto when = now + std::chrono::milliseconds(faults.lateReplyMs);
    std::size_t size = options.transferSize ? options.transferSize : std::max<std::size_t>(bytes.size(), 1);
    std::vector<Transfer> transfers;
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        Transfer t;
        auto end = bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at + size));
        t.bytes.assign(bytes.begin() + std::ptrdiff_t(at), end);
        t.notBefore = when;
        t.nextOpen = reply.nextOpen && at == 0;
        transfers.push_back(std::move(t));
        when += std::chrono::milliseconds(options.transferPauseMs);
    }
    if (faults.closeMidReply)
        cutMidReply(transfers, bytes.size() / 2, when);
    return transfers;
}

} // namespace tq::vprinter::link
