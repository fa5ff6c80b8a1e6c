// The print engines of the virtual printer, asked in this order whether they read a job.
// A new engine is a library under engines/ and one line here.
#include "print/JobSpool.h"

#include "dcraster/DcRasterEngine.h"
#include "headpass/HeadPassEngine.h"

namespace tq::vprinter {

void registerBuiltEngines(EngineRegistry& registry)
{
    registerHeadPassEngine(registry);
    registerDcRasterEngine(registry);
}

} // namespace tq::vprinter
