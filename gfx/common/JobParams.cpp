/*
 * Connects the job's output to the spooler and sends buffers of any size through it in pieces.
 */
#include "common/JobParams.h"

#include <EngServices.h>

#include <algorithm>

namespace tq::gfx {

std::uint32_t WriteToPrinter(void* context, const void* buffer, std::uint32_t count)
{
    engine::DWORD written = 0;
    // A failed call reports 0 even if written was set.
    if (!engine::EngWritePrinter(context, buffer, count, &written))
        return 0;
    return written;
}

bool WriteJob(const JobParams& params, const void* buffer, std::size_t count)
{
    if (!params.write)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    constexpr std::size_t kPiece = 0x40000000;
    while (count > 0) {
        const auto piece = std::uint32_t(std::min(count, kPiece));
        // A short write counts as failure; the pieces before it have already gone out.
        if (params.write(params.writeContext, bytes, piece) != piece)
            return false;
        bytes += piece;
        count -= piece;
    }
    return true;
}

} // namespace tq::gfx
