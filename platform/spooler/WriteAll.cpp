/*
 * Writes a buffer to a descriptor in a loop, moving on by what each write took, until nothing is
 * left or a write fails.
 */
#include "spooler/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace tq::spooler {

bool writeAll(int fd, const void* bytes, std::size_t count)
{
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t w = ::write(fd, p, count);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        count -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace tq::spooler
