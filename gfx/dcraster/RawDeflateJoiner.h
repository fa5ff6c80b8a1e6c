#pragma once
// Lets a complete raw deflate stream be followed by another one. A whole-buffer compressor
// ends every stream with a final block; the joiner walks the blocks with zlib's inflate to find
// that block, clears its final mark and brings the stream to a byte boundary with an empty
// stored block, as a sync flush does. Independent streams so prepared join into one.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq::gfx {

class RawDeflateJoiner {
public:
    RawDeflateJoiner();
    ~RawDeflateJoiner();
    RawDeflateJoiner(const RawDeflateJoiner&) = delete;
    RawDeflateJoiner& operator=(const RawDeflateJoiner&) = delete;

    // False when the inflater could not be set up.
    bool ok() const { return m_initialised; }

    // Reopens the end of a complete raw deflate stream in place. False when raw is not one
    // complete stream (then raw is left as it was).
    bool OpenEnd(std::vector<std::uint8_t>& raw);

private:
    z_stream m_inflater{};
    bool m_initialised = false;
    std::vector<std::uint8_t> m_scratch; // inflated bytes, thrown away
};

} // namespace tq::gfx
