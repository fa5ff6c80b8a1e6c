#pragma once
// What the firmware hands the link to send: one reply, as one transfer. A reply marked nextOpen
// waits until the host opens the printer again (the rest of a reply too large for one read).
#include <cstdint>
#include <vector>

namespace tq::vprinter {

struct Reply {
    std::vector<std::uint8_t> bytes;
    bool nextOpen = false;
};

} // namespace tq::vprinter
