#pragma once
// The printer's head-pass print engine, registered with the printer core at start.
#include "PrintEngine.h"

#include "headpass/HeadPassPage.h"

#include <string>

namespace tq::vprinter {

// The printer's engine keeps whole sheets; a reader of arbitrary bytes may bound them.
void registerHeadPassEngine(EngineRegistry& registry, headpass::SheetBound bound = {});

namespace headpass {
// The sheet as a page image at head resolution: grey when only black was fired, else colour
// (black over red prints black).
tq::vprinter::PageImage sheetImage(const HeadPassPage& page);

struct CommandRecord;
// One line of the command listing: the stream offset in hexadecimal, then what the command says.
std::string listingLine(const CommandRecord& command);
} // namespace headpass

} // namespace tq::vprinter
