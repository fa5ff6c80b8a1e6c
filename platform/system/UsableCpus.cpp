/*
 * Counts the CPUs in the affinity mask, or else those of the machine, and answers 1 when neither
 * is known.
 */
#include "system/System.h"

#include <sched.h>

#include <thread>

namespace tq::sys {

unsigned usableCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return unsigned(count);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

} // namespace tq::sys
