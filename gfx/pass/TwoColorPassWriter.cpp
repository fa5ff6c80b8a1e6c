/*
 * Prints one band in two inks without moving the paper between them: the feed request goes only to
 * the final red pass, so black and red fall on the same rows.
 */
#include "pass/TwoColorPassWriter.h"

namespace tq::gfx {

namespace {

constexpr std::uint8_t kSelectBlack[] = {0x1B, 0x72, 0x00}; // ESC r 0
constexpr std::uint8_t kSelectRed[] = {0x1B, 0x72, 0x01};   // ESC r 1
constexpr std::uint8_t kFeedNone[] = {0x1B, 0x4A, 0x00};    // ESC J 0: after the extra red pass

} // namespace

void TwoColorPassWriter::OutputBand(bool feedAfter)
{
    const std::uint32_t half = m_width / 2;
    // With m_width 1200, black starts at column 0 and red at column 600, or the reverse when the
    // halves are swapped.
    const std::uint32_t black = swapHalves ? half : 0;
    const std::uint32_t red = swapHalves ? 0 : half;
    Send(kSelectBlack, sizeof kSelectBlack);
    OutputColumns(black, half, false);
    if (printRedTwice) {
        Send(kSelectRed, sizeof kSelectRed);
        OutputColumns(red, half, false);
        Send(kFeedNone, sizeof kFeedNone);
    }
    Send(kSelectRed, sizeof kSelectRed);
    OutputColumns(red, half, feedAfter);
}

} // namespace tq::gfx
