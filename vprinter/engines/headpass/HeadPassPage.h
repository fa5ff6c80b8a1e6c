#pragma once
// One printed sheet as the head-pass reader rebuilt it, with what the stream said about it.
#include "headpass/HeadGeometry.h"
#include "headpass/InkSheet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tq::vprinter::headpass {

// The longest sheet the printer carries, in head rows (a page length is at most 65535): the
// paper is fed no further, whatever the stream asks for.
constexpr uint32_t kLongestSheetRows = 65536;

// How much of a sheet the reader keeps, in head dots. The printer keeps the whole paper; a
// reader of arbitrary bytes may keep less, so that no stream makes it fill hundreds of MB.
// Ink beyond the columns misses the sheet; a sheet fed or set longer than the rows is cut
// there and reported, as the longest sheet is.
struct SheetBound {
    uint32_t columns = UINT32_MAX; // the paper's width bounds the sheet in any case
    uint32_t rows = kLongestSheetRows;
};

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
