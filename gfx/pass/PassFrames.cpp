#include "pass/PassFrames.h"

namespace tq::gfx {

namespace {

constexpr std::uint8_t kFrameOpen[] = {0x1B, 0x1D, 0x1E};  // ESC GS RS
constexpr std::uint8_t kFrameClose[] = {0x1B, 0x1D, 0x1F}; // ESC GS US
constexpr std::uint8_t kTimeStamp[] = {0x10, 0x1D};        // set the printer clock
constexpr std::uint8_t kBandHint[] = {0x13, 0x01};         // height of the next band

std::vector<std::uint8_t> Frame(const std::uint8_t (&command)[2], std::uint32_t value, int bytes)
{
    std::vector<std::uint8_t> f;
    f.reserve(sizeof kFrameOpen + sizeof command + std::size_t(bytes) + sizeof kFrameClose);
    for (const std::uint8_t b : kFrameOpen)
        f.push_back(b);
    for (const std::uint8_t b : command)
        f.push_back(b);
    for (int i = 0; i < bytes; ++i)
        f.push_back(std::uint8_t(value >> (8 * i)));
    for (const std::uint8_t b : kFrameClose)
        f.push_back(b);
    return f;
}

} // namespace

std::vector<std::uint8_t> TimeStampCommand(std::uint32_t seconds)
{
    return Frame(kTimeStamp, seconds, 4);
}

std::vector<std::uint8_t> BandHintCommand(std::uint16_t headRows)
{
    return Frame(kBandHint, headRows, 2);
}

std::uint32_t TimeStampValue(std::uint32_t option, std::time_t now)
{
    if (option >= kFixedTimeStampFrom)
        return option;
    // The zone is read once per process: calling tzset() for every page races with the
    // devices of other threads, and the zone does not change during a job.
    static const bool zoneRead = (tzset(), true);
    (void)zoneRead;
    return std::uint32_t(std::int64_t(now) - ::timezone);
}

} // namespace tq::gfx
