#pragma once
// The CPUs this process may run on (its affinity mask), not the machine's: a job pinned to one
// CPU gains nothing from a second thread.
namespace tq::gfx {

// At least 1.
unsigned UsableCpus();

} // namespace tq::gfx
