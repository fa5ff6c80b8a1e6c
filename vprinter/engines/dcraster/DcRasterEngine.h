#pragma once
// The printer's DCRASTER print engine, registered with the printer core at start.
#include "PrintEngine.h"

namespace tq::vprinter {

void registerDcRasterEngine(EngineRegistry& registry);

} // namespace tq::vprinter
