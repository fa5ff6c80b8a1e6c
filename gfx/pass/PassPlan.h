#pragma once
// Head passes of one page by pass mode: single passes per section (0), two-phase interlace
// over the page (1), over the content (2) or over tall sections (3), four-phase interlace over
// the content (4) or over tall sections (5).
#include "common/PageImage.h"
#include "pass/InkCount.h"
#include "pass/PassWriter.h"
#include "pass/Sections.h"

#include <cstdint>
#include <vector>

namespace tq::gfx {

// Interlace masks, ANDed with every byte of a row: [phase][row entry].
constexpr std::uint8_t kTwoPhaseMasks[2][2] = {{0xAA, 0x55}, {0x55, 0xAA}};
constexpr std::uint8_t kFourPhaseMasks[4][4] = {
    {0x88, 0x44, 0x22, 0x11}, {0x44, 0x22, 0x11, 0x88}, {0x22, 0x11, 0x88, 0x44}, {0x11, 0x88, 0x44, 0x22}};

struct PassPlan {
    std::uint16_t passMode = 0;
    bool preferUnidir = false; // one-direction printing for interlaced passes
    bool bandHint = false;     // announce every band's height
};

// Prints the mono page through the writer, from StartPage to EndPage.
void PrintPasses(PassWriter& writer, const PageImage& mono, ContentRange range, const std::vector<Section>& sections,
                 const PassPlan& plan);

} // namespace tq::gfx
