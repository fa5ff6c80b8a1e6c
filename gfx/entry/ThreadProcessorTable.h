#pragma once
// Processors parked by threads across a device reset: when the engine disables a device in
// the middle of a document and enables it again, the processor (and its stored pages) waits
// here under the thread's id. The table owns what is parked; a thread's entry goes when the
// thread ends.
#include "processors/DocumentProcess.h"

#include <memory>

namespace tq::gfx::ThreadProcessorTable {

// Parks processor for the calling thread, replacing (destroying) an earlier one.
void Park(std::unique_ptr<DocumentProcess> processor);
// Takes the calling thread's parked processor out of the table; null when none.
std::unique_ptr<DocumentProcess> Take();
// Destroys the calling thread's parked processor, if any.
void Clear();
// Number of parked processors (all threads).
std::size_t Size();

} // namespace tq::gfx::ThreadProcessorTable
