/*
 * Writes driver bytes to a descriptor; after one failure every later write returns 0 untried.
 */
#include "filter/FdChannel.h"

#include <spooler/WriteAll.h>

namespace tq::cups {

std::uint32_t FdChannel::write(const void* data, std::uint32_t count)
{
    if (m_failed || !spooler::writeAll(m_fd, data, count)) {
        m_failed = true;
        return 0;
    }
    return count;
}

} // namespace tq::cups
