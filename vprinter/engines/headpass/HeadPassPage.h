#pragma once
// One printed sheet as the head-pass reader rebuilt it, with what the stream said about it.
#include "headpass/HeadGeometry.h"
#include "headpass/InkSheet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tq::vprinter::headpass {

struct HeadPassPage {
    explicit HeadPassPage(const HeadGeometry& geometry, uint32_t maxWidth, uint32_t maxHeight)
        : head(geometry)
        , sheet(geometry.paperColumns(), maxWidth, maxHeight)
    {
    }

    HeadGeometry head;
    InkSheet sheet;
    uint32_t number = 0;               // 1 for the first page of the stream
    uint32_t pageLength = 0;           // head rows set by ESC ( C, 0 when none
    uint32_t fedRows = 0;              // head rows fed since the page began
    uint16_t leftMargin = 0;           // head columns, the last ESC & a L of the page
    std::optional<bool> lastPage;      // ESC & l L: true for 0 (last), false for 1
    std::optional<uint8_t> duplex;     // ESC & l S in force for this page
    std::optional<uint32_t> timeStamp; // the time-stamp frame before or on the page
    std::vector<uint32_t> bandHints;   // head rows announced by band-hint frames
    bool ejected = false;              // ended by form feed (else by feed or stream end)
    bool overlong = false;             // fed past the longest sheet the printer carries

    // Sheet height in head rows: the page length, stretched to what was fed or inked beyond it.
    uint32_t height() const;
};

} // namespace tq::vprinter::headpass
