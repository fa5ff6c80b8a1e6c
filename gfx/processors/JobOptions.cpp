/*
 * Overwrites job settings with the values an option text carries, narrowing each integer to its
 * field's width.
 */
#include "processors/JobOptions.h"

namespace tq::gfx {

void JobOptions::Read(const OptionMap& map)
{
    if (map.Has("duplex"))
        duplex = std::uint8_t(map.Integer("duplex"));
    if (map.Has("collate"))
        collate = map.Flag("collate");
    if (map.Has("nup"))
        nup = std::uint16_t(map.Integer("nup"));
    if (map.Has("copies"))
        copies = std::uint16_t(map.Integer("copies"));
    if (map.Has("scale"))
        scale = std::uint16_t(map.Integer("scale"));
    if (map.Has("gamma"))
        gamma = map.Real("gamma");
    // Tested after both keys are read, so collate=1 with copies=1 ends false.
    if (copies < 2)
        collate = false;
}

} // namespace tq::gfx
