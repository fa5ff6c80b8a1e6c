#pragma once
// Turns eight rows of a band (bit 1 = ink, most significant bit first) into one byte of each
// nozzle column: byte `group` of column c holds rows 8 x group .. 8 x group + 7 at c, the
// first row in the most significant bit.
#include <cstddef>
#include <cstdint>

namespace tq::gfx {

struct RowGroup {
    const std::uint8_t* rows = nullptr; // eight rows, stride bytes apart
    std::size_t stride = 0;             // a multiple of 16; every row readable up to it
    std::uint32_t width = 0;            // columns; bits past them are left out
};

// Columns of the band: column c starts at bytes + c x bytesPerColumn; group is the byte of each
// column that is written.
struct ColumnBand {
    std::uint8_t* bytes = nullptr;
    std::uint16_t bytesPerColumn = 0;
    std::uint16_t group = 0;
};

// Writes the columns of row bytes [fromByte, toByte) of the group, which holds no ink outside
// them. Columns whose eight bits are all 0 are not written: the band holds 0 there already.
using TransposeFunction = void (*)(const RowGroup& in, std::uint32_t fromByte, std::uint32_t toByte,
                                   const ColumnBand& out);

// 8 x 8 bits at a time in a 64-bit word; works everywhere.
void TransposeWords(const RowGroup& in, std::uint32_t fromByte, std::uint32_t toByte, const ColumnBand& out);
// 8 rows x 16 bytes at a time with SSE2; null where the processor has none.
extern const TransposeFunction kTransposeSse2;
// The fastest of the above on this processor.
TransposeFunction BestTranspose();

} // namespace tq::gfx
