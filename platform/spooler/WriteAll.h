#pragma once
// Writing a whole buffer to a file descriptor, for job files and file ports.
#include <cstddef>

namespace tq::spooler {

// True when every byte was written; a write cut short by a signal goes on.
bool writeAll(int fd, const void* bytes, std::size_t count);

} // namespace tq::spooler
