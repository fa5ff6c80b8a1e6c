#pragma once
// Renders one mono page as head passes: ink counts, content range, sections, time stamp, the
// start_page and end_page bytes, and the passes of the job's pass mode.
#include "common/JobParams.h"
#include "common/PageImage.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tq::gfx {

struct PassPageJob {
    JobParams params;        // pass mode, head, pins, page length, write function
    bool twoColour = false;  // the page is split: black half left, red half right
    bool last = false;       // final page of a set or of the job
    bool swapHalves = false; // two colours: black from the right half
    bool noEject = false;    // feed to the page length instead of a form feed
    bool useLocPos = false;  // skip blank columns with absolute positions
    bool preferUnidir = false;
    bool bandHint = false;
    bool dupRed = false;         // two colours: red half printed twice
    std::uint32_t timeStamp = 0; // 0: none
    std::vector<std::uint8_t> startPage, endPage;
};

// Prints the mono page (bit 1 = ink); 0 when done.
int RenderPassPage(const PageImage& mono, const PassPageJob& job);

// Reduces a page to one bit into out (bits allocated with new[]); false when it cannot.
using MonoConverter = std::function<bool(const PageImage& page, PageImage& out)>;

// The whole page rendering: checks the page, reduces it to one bit, turns back sides of
// vertical two-sided jobs by half a turn, and prints it. -1 for a page of no resolution or
// size (nothing is sent) and for a page that could not be reduced (printed as a blank sheet so
// the paper still moves by one page).
int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job);

} // namespace tq::gfx
