/*
 * Counts the CPUs open to the caller and spreads numbered bands of work over threads. The bands
 * run concurrently on copies of the same function object, so whatever those copies refer to must
 * bear use from several threads at once.
 */
#include "system/System.h"

#include <sched.h>

#include <system_error>
#include <thread>
#include <vector>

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

void runBands(unsigned bands, const std::function<void(unsigned)>& band)
{
    std::vector<std::thread> threads;
    threads.reserve(bands > 0 ? bands - 1 : 0);
    try {
        for (unsigned i = 1; i < bands; ++i)
            threads.emplace_back(band, i);
    } catch (const std::system_error&) {
        // No more threads to be had: this thread takes the bands left.
    }
    if (bands > 0)
        band(0);
    // Thread k of the vector runs band k + 1, so the bands left start at size + 1: with 4 bands
    // and one thread started, this thread runs 0, 2 and 3.
    for (auto i = unsigned(threads.size()) + 1; i < bands; ++i)
        band(i);
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace tq::sys
