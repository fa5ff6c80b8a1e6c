#include "dcraster/RawDeflateJoiner.h"

#include "dcraster/ZlibAllocator.h"

namespace tq::gfx {
namespace {

constexpr int kRawWindowBits = -15;
constexpr std::size_t kScratchSize = 65536;
// inflate's data_type while it stops at block boundaries: the unused bits of the last byte it
// took, whether the block just read is the final one, whether it stopped right after a block.
constexpr int kUnusedBitsMask = 7;
constexpr int kInFinalBlock = 64;
constexpr int kAtBlockEnd = 128;
// An empty stored block after its three header bits (not final, type 0) and the padding to
// the byte boundary: length 0 and its complement.
constexpr std::uint8_t kEmptyStoredLength[] = {0x00, 0x00, 0xFF, 0xFF};
constexpr unsigned kBlockHeaderBits = 3;

// A bit of the stream: byte index and bit within it, least significant first.
struct BitPosition {
    std::size_t byte = 0;
    unsigned bit = 0;
};

// The bit after the last one inflate took, given the bytes taken and the unused bits.
BitPosition After(std::size_t taken, int unusedBits)
{
    if (unusedBits == 0)
        return {taken, 0};
    return {taken - 1, static_cast<unsigned>(8 - unusedBits)};
}

} // namespace

RawDeflateJoiner::RawDeflateJoiner()
{
    zlib_heap::Use(m_inflater);
    m_initialised = inflateInit2(&m_inflater, kRawWindowBits) == Z_OK;
    if (m_initialised)
        m_scratch.resize(kScratchSize);
}

RawDeflateJoiner::~RawDeflateJoiner()
{
    if (m_initialised)
        inflateEnd(&m_inflater);
}

bool RawDeflateJoiner::OpenEnd(std::vector<std::uint8_t>& raw)
{
    if (!m_initialised || raw.empty() || inflateReset(&m_inflater) != Z_OK)
        return false;
    z_stream& z = m_inflater;
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    BitPosition header; // of the block being inflated; the first starts at bit 0
    BitPosition end;
    for (;;) {
        z.next_out = m_scratch.data();
        z.avail_out = static_cast<uInt>(m_scratch.size());
        const int rc = inflate(&z, Z_BLOCK);
        if (rc != Z_OK)
            return false; // a cut or broken stream, or one that ends without a block end
        if ((z.data_type & kAtBlockEnd) == 0)
            continue; // only the scratch was full
        const BitPosition next = After(static_cast<std::size_t>(z.next_in - raw.data()), z.data_type & kUnusedBitsMask);
        if (z.data_type & kInFinalBlock) {
            end = next;
            break;
        }
        header = next;
    }
    raw[header.byte] = static_cast<std::uint8_t>(raw[header.byte] & ~(1u << header.bit));
    // Drop whatever follows the last block, and the padding bits of its last byte.
    const std::size_t used = end.byte + (end.bit > 0 ? 1 : 0);
    raw.resize(used);
    if (end.bit > 0)
        raw.back() = static_cast<std::uint8_t>(raw.back() & ((1u << end.bit) - 1));
    // The stored block's header bits are zeros: they fit in the padding of the last byte, or
    // take one more.
    const unsigned room = end.bit == 0 ? 0 : 8 - end.bit;
    if (room < kBlockHeaderBits)
        raw.push_back(0);
    raw.insert(raw.end(), std::begin(kEmptyStoredLength), std::end(kEmptyStoredLength));
    return true;
}

} // namespace tq::gfx
