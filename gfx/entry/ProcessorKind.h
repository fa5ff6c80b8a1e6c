#pragma once
// The processor kinds of the driver-private DEVMODE part: which document processor renders
// the job's pages.
#include <cstdint>

namespace tq::gfx::kinds {

// Head passes in one colour; the page resolution must divide the head's.
inline constexpr std::uint16_t kHeadPass = 100;
// Whole page images in the DCRASTER stream, grey or colour, at any resolution.
inline constexpr std::uint16_t kPageImage = 101;
// Head passes in black and red, or in black alone when the option "mono" is set; the page
// resolution must divide the head's, as for kHeadPass.
inline constexpr std::uint16_t kBlackRed = 103;

} // namespace tq::gfx::kinds
