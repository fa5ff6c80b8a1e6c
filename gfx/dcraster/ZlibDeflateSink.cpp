/*
 * Compresses a byte sequence into one zlib stream and hands the output to a callback in pieces no
 * larger than its buffer. Create sets up the state and returns null without a callback or when
 * zlib refuses. Each Write then feeds the same z_stream, and the call with last set finishes it,
 * after which further writes return false.
 */
#include "dcraster/CompressionSink.h"

#include "dcraster/ZlibAllocator.h"

namespace tq::gfx {

struct ZlibDeflateSink::State {
    z_stream stream{};
    bool initialised = false;
    bool ended = false;
    ByteOutput output;
    std::vector<std::uint8_t> buffer;

    ~State()
    {
        if (initialised)
            deflateEnd(&stream);
    }
};

std::unique_ptr<CompressionSink> ZlibDeflateSink::Create(int level, ByteOutput output)
{
    if (!output)
        return nullptr;
    auto state = std::make_unique<State>();
    state->output = std::move(output);
    state->buffer.resize(kOutputBufferSize);
    // Must come before deflateInit, which already allocates through these hooks.
    zlib_heap::Use(state->stream);
    if (deflateInit(&state->stream, level) != Z_OK)
        return nullptr;
    state->initialised = true;
    return std::unique_ptr<CompressionSink>(new ZlibDeflateSink(std::move(state)));
}

ZlibDeflateSink::ZlibDeflateSink(std::unique_ptr<State> state)
    : m_state(std::move(state))
{
}

ZlibDeflateSink::~ZlibDeflateSink() = default;

bool ZlibDeflateSink::Write(const std::uint8_t* bytes, std::size_t count, bool last)
{
    State& s = *m_state;
    if (s.ended)
        return false;
    z_stream& z = s.stream;
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(count);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    // Drain while deflate fills the whole output buffer; every piece goes out at once so the
    // sink never holds more than one buffer of compressed bytes.
    int rc = Z_OK;
    do {
        z.next_out = s.buffer.data();
        z.avail_out = static_cast<uInt>(s.buffer.size());
        rc = deflate(&z, flush);
        // Z_BUF_ERROR is let through: when a round fills the buffer exactly, the next may find
        // nothing left to do and report it, harmlessly.
        if (rc == Z_STREAM_ERROR)
            return false;
        const std::size_t have = s.buffer.size() - z.avail_out;
        if (have > 0)
            s.output(have, s.buffer.data());
    } while (z.avail_out == 0);
    if (last) {
        s.ended = true;
        return rc == Z_STREAM_END;
    }
    return true;
}

} // namespace tq::gfx
