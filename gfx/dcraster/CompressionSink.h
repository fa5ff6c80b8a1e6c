#pragma once
// The one seam between the DCRASTER packet code and the compressor. The encoder hands every
// row's packets to a sink, and the sink delivers one complete zlib stream in pieces. A faster
// road (blocks deflated in parallel and joined into one stream) replaces ZlibDeflateSink
// without touching the packet code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tq::gfx {

// Receives compressed bytes as they become ready.
using ByteOutput = std::function<void(std::size_t count, const std::uint8_t* bytes)>;

class CompressionSink {
public:
    virtual ~CompressionSink() = default;
    // Compresses count bytes; last ends the stream after them. False on a compressor failure.
    virtual bool Write(const std::uint8_t* bytes, std::size_t count, bool last) = 0;
};

// Makes a sink for one stream that delivers into output; null when it cannot be created.
using SinkFactory = std::function<std::unique_ptr<CompressionSink>(int level, ByteOutput output)>;

// Plain zlib deflate with a 32768-byte output buffer that is drained after every Write.
class ZlibDeflateSink final : public CompressionSink {
public:
    static constexpr std::size_t kOutputBufferSize = 32768;

    static std::unique_ptr<CompressionSink> Create(int level, ByteOutput output);
    ~ZlibDeflateSink() override;
    bool Write(const std::uint8_t* bytes, std::size_t count, bool last) override;

private:
    struct State;
    explicit ZlibDeflateSink(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace tq::gfx
