/*
 * Counts the bytes of a page's rows, whichever sign pitch has.
 */
#include "PageImage.h"

#include <cstdlib>

namespace tq::gfx {

std::uint64_t PageImage::ByteSize() const {
    return std::uint64_t(height) * std::uint64_t(std::llabs(std::int64_t(pitch)));
}

} // namespace tq::gfx
