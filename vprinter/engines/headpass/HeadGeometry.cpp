#include "headpass/HeadGeometry.h"

namespace tq::vprinter::headpass {

std::optional<DotDensity> densityOfMode(uint8_t mode)
{
    // Mode byte of ESC * : head columns per data column, head rows per data bit.
    static constexpr DotDensity kModes[] = {
        {4, 4}, // 0: 300 x 300 on a 1200 head
        {2, 2}, // 1: 600 x 600
        {1, 1}, // 2: full head resolution
        {2, 1}, // 3: half across, full down
        {4, 2}, // 4: quarter across, half down
        {8, 4}, // 5: eighth across, quarter down
        {8, 8}, // 6: eighth across and down
        {2, 4}, // 7: half across, quarter down
        {8, 2}, // 8: eighth across, half down
    };
    if (mode >= sizeof kModes / sizeof kModes[0])
        return std::nullopt;
    return kModes[mode];
}

} // namespace tq::vprinter::headpass
