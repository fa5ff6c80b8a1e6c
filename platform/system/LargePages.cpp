/*
 * Rounds a memory range inward to 2 MiB boundaries and asks the kernel for huge pages on what is
 * left.
 */
#include "system/System.h"

#include <sys/mman.h>

#include <cstdint>

namespace tq::sys {

void adviseLargePages(void* memory, std::size_t size)
{
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    // The start rounds up and the end down: 5 MiB from address 1 MiB gives 2 to 6 MiB.
    const auto begin = (reinterpret_cast<std::uintptr_t>(memory) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + size) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a hint only
}

} // namespace tq::sys
