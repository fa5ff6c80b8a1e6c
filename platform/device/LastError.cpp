#include "device/LastError.h"

namespace tq::device {

namespace {
thread_local std::uint32_t t_lastError = kErrorSuccess;
}

std::uint32_t lastError()
{
    return t_lastError;
}

void setLastError(std::uint32_t error)
{
    t_lastError = error;
}

} // namespace tq::device
