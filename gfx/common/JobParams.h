#pragma once
// Parameters the device hands to its document processor (copied by value).
#include <cstddef>
#include <cstdint>

namespace tq::gfx {

// Writes count bytes of the job; returns the bytes written, 0 on failure.
using WriteFunction = std::uint32_t (*)(void* context, const void* buffer, std::uint32_t count);

struct JobParams {
    std::uint16_t passMode = 0;
    std::uint16_t deviceXRes = 1200;
    std::uint16_t deviceYRes = 1200;
    std::uint16_t pins = 416;
    WriteFunction write = nullptr;
    void* writeContext = nullptr; // the printer handle
    void* reserved[2] = {nullptr, nullptr};
    std::uint32_t pageLengthRows = 0; // head rows, 0 when the page has no fixed length
    const char* options = nullptr;    // NUL-terminated option text, owned by the device
};
static_assert(sizeof(void*) != 8 || sizeof(JobParams) == 56);

// The job write function of the module: WritePrinter on the printer handle in context.
std::uint32_t WriteToPrinter(void* context, const void* buffer, std::uint32_t count);

// Sends bytes through the params' write function; false when it is missing or fails.
// Larger buffers go out in pieces the 32-bit count can carry.
bool WriteJob(const JobParams& params, const void* buffer, std::size_t count);

} // namespace tq::gfx
