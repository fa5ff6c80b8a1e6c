#pragma once
// Deflate in blocks that still writes one zlib stream, as pigz does: the input is cut into
// blocks, each block is deflated on its own and ends on a byte boundary with the stream open
// (the last one finishes it), the blocks are joined in order between the zlib header and the
// Adler-32 of the whole input, combined from the blocks' sums. Two engines: zlib, each block
// with the 32 KiB before it as its dictionary and ended by a sync flush; libdeflate, faster and
// as dense at the same level, each block whole on its own and its final block reopened
// (RawDeflateJoiner). Only a bounded number of blocks is in flight; compressed bytes reach the
// output on the caller's thread, in order, in pieces of at most 32768 bytes. With one thread
// the caller's thread deflates the blocks itself.
#include "dcraster/CompressionSink.h"

#include <cstddef>
#include <memory>

namespace tq::gfx {

class ParallelDeflateSink final : public CompressionSink {
public:
    enum class Engine { kZlib, kLibdeflate };

    // Input bytes per block; large enough that the restart at each block costs little. Blocks
    // without a dictionary are longer so that the history lost at each start costs as little.
    static constexpr std::size_t kBlockSize = 128 * 1024;
    static constexpr std::size_t kIndependentBlockSize = 1024 * 1024;
    // Deflate's window: every block may refer back this far into the input before it.
    static constexpr std::size_t kDictionarySize = 32768;
    static constexpr std::size_t kOutputPiece = 32768;
    // A spooler process prints more than one job; a page takes no more threads than this.
    static constexpr unsigned kMaxThreads = 8;

    static std::size_t DefaultBlockSize(Engine engine);

    // threads 0: as many as the process may run on, at most kMaxThreads; blockSize 0: the
    // engine's. Null when the compressor or its threads cannot be set up.
    static std::unique_ptr<CompressionSink> Create(int level, ByteOutput output, unsigned threads = 0,
                                                   std::size_t blockSize = 0, Engine engine = Engine::kLibdeflate);
    // A factory for the encoder: this sink, or the plain zlib sink when this one cannot be made
    // or, with the zlib engine, when the process may run on a single CPU.
    static SinkFactory Factory(unsigned threads = 0, std::size_t blockSize = 0, Engine engine = Engine::kLibdeflate);

    ~ParallelDeflateSink() override;
    bool Write(const std::uint8_t* bytes, std::size_t count, bool last) override;

    // Threads that deflate the blocks; 1: the caller's own.
    unsigned Threads() const;

private:
    struct State;
    explicit ParallelDeflateSink(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace tq::gfx
