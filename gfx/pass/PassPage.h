#pragma once
// Renders one mono page as head passes: ink counts, content range, sections, time stamp, the
// start_page and end_page bytes, and the passes of the job's pass mode.
#include "common/JobParams.h"
#include "common/PageImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tq::gfx {

// What a page's writer sends depends on the job fields below but last, timeStamp, startPage
// and endPage (PassShape names them): a field added here belongs in PassShape too.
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

// Everything but the page that the writer's bytes of a page depend on.
struct PassShape {
    std::uint16_t passMode = 0, deviceXRes = 0, deviceYRes = 0, pins = 0;
    std::uint32_t pageLengthRows = 0;
    bool twoColour = false, swapHalves = false, noEject = false, useLocPos = false, preferUnidir = false,
         bandHint = false, dupRed = false, turnBack = false;
    bool operator==(const PassShape&) const = default;
};
PassShape ShapeOf(const PassPageJob& job, bool turnBack);

// The writer's bytes of one page, kept so that its copies send them again instead of making
// the passes anew: a copy differs only in its last-page mark and, around these bytes, in its
// time stamp. The bytes lie in pieces of at most kPiece bytes, so that keeping them neither
// copies them as they grow nor holds much more memory than they take.
struct KeptPasses {
    static constexpr std::size_t kPiece = std::size_t(1) << 20;

    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t size = 0;   // bytes in all pieces; 0: nothing kept
    std::size_t markAt = 0; // offset of the last-page mark's value byte
    PassShape shape;
    bool refused = false; // the passes of shape did not fit: not tried again

    bool Holds(const PassShape& wanted) const { return size > 0 && !refused && shape == wanted; }
    bool Refuses(const PassShape& wanted) const { return refused && shape == wanted; }
    // Adds bytes while size stays within room; false (nothing added) otherwise or when memory
    // runs out.
    bool Append(const std::uint8_t* data, std::size_t count, std::size_t room);
    // Memory the pieces hold.
    std::size_t Capacity() const;
    void Clear();
};

// Prints the mono page (bit 1 = ink); 0 when done.
int RenderPassPage(const PageImage& mono, const PassPageJob& job);
// The same, also keeping the writer's bytes in kept when they fit in room bytes (kept is left
// empty otherwise); the bytes sent are the same either way.
int RenderPassPage(const PageImage& mono, const PassPageJob& job, bool turnBack, KeptPasses& kept, std::size_t room);
// Sends a page again from kept bytes (which must hold the job's shape): time stamp, start_page
// bytes, the kept bytes with the job's last-page mark, end_page bytes.
int ResendPassPage(const KeptPasses& kept, const PassPageJob& job);

// Reduces a page to one bit into out (bits allocated with new[]); false when it cannot.
using MonoConverter = std::function<bool(const PageImage& page, PageImage& out)>;

// The whole page rendering: checks the page, reduces it to one bit, turns back sides of
// vertical two-sided jobs by half a turn, and prints it. -1 for a page of no resolution or
// size (nothing is sent) and for a page that could not be reduced (printed as a blank sheet so
// the paper still moves by one page).
int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job);
// The same for a page printed more than once: when kept holds the bytes of this shape they are
// sent again (the page's rows are not read; its header alone is checked); otherwise a one-bit
// page is printed as above and its bytes kept when they fit in room bytes. A page that needs
// reducing is printed as above and not kept.
int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job,
                    KeptPasses& kept, std::size_t room);

} // namespace tq::gfx
