#pragma once
// The printer's head-pass print engine, registered with the printer core at start.
#include "PrintEngine.h"

#include "headpass/HeadPassPage.h"

namespace tq::vprinter {

void registerHeadPassEngine(EngineRegistry& registry);

namespace headpass {
// The sheet as a page image at head resolution: grey when only black was fired, else colour
// (black over red prints black).
tq::vprinter::PageImage sheetImage(const HeadPassPage& page);
} // namespace headpass

} // namespace tq::vprinter
