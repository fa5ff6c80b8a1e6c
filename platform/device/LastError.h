#pragma once
// The thread's last-error value of device operations. It lives in this shared library so the
// port library and the programs that load it see one value per thread.
#include <cstdint>

namespace tq::device {

constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorInvalidAccess = 12; // any failure other than a time-out
constexpr std::uint32_t kErrorTimeout = 1460;     // the wait ran out

std::uint32_t lastError();
void setLastError(std::uint32_t error);

} // namespace tq::device
