#pragma once
// The two framed commands of a head-pass page: the time stamp before the page and the band
// hint before a band. Both use the printer's instruction frame ESC GS RS ... ESC GS US.
#include <cstdint>
#include <ctime>
#include <vector>

namespace tq::gfx {

// 1B 1D 1E 10 1D, seconds as 32 bits, 1B 1D 1F.
std::vector<std::uint8_t> TimeStampCommand(std::uint32_t seconds);
// 1B 1D 1E 13 01, head rows as 16 bits, 1B 1D 1F.
std::vector<std::uint8_t> BandHintCommand(std::uint16_t headRows);

// Values from this one up are sent as given; smaller non-zero ones stand for "now".
constexpr std::uint32_t kFixedTimeStampFrom = 900000000;
// The time stamp to send for the time_stamp option: the value itself, or the local time
// (seconds since 1970 less the zone's offset west of UTC) at `now`.
std::uint32_t TimeStampValue(std::uint32_t option, std::time_t now);

} // namespace tq::gfx
