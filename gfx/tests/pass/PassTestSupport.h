/*
 * A byte sink and a byte string builder for comparing whole command streams: a writer is given
 * Sink::Write as its callback with the sink's address as context, and chained Bytes calls spell
 * out the stream expected in the sink.
 */
#pragma once
// Collects what a writer sends through the job's write function.
#include "common/JobParams.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tq::gfx::testing {

struct Sink {
    std::vector<std::uint8_t> bytes;

    static std::uint32_t Write(void* context, const void* buffer, std::uint32_t count)
    {
        auto* self = static_cast<Sink*>(context);
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        self->bytes.insert(self->bytes.end(), p, p + count);
        return count;
    }
    void Clear() { bytes.clear(); }
};

// Byte string builder for expected streams.
struct Bytes {
    std::vector<std::uint8_t> v;
    Bytes& operator()(std::initializer_list<std::uint8_t> b)
    {
        v.insert(v.end(), b);
        return *this;
    }
    // Low byte first: 300 is 0x012C and goes out as 2C 01.
    Bytes& u16(std::uint16_t x) { return (*this)({std::uint8_t(x), std::uint8_t(x >> 8)}); }
    Bytes& fill(std::size_t n, std::uint8_t value)
    {
        v.insert(v.end(), n, value);
        return *this;
    }
    Bytes& append(const std::vector<std::uint8_t>& b)
    {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
};

} // namespace tq::gfx::testing
