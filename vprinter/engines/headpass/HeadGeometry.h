#pragma once
// The print head the reader emulates: its native resolution, its nozzle count and the paper
// width it carries. Bit-image commands are decoded against this geometry.
#include <cstdint>
#include <optional>

namespace tq::vprinter::headpass {

struct HeadGeometry {
    uint16_t xres = 1200; // head columns per inch
    uint16_t yres = 1200; // head rows per inch
    uint16_t pins = 416;  // nozzles in the column, at yres
    // Paper width carried by the mechanism: 8.5 inches.
    uint32_t paperColumns() const { return uint32_t(xres) * 85 / 10; }
};

// What one mode byte of the bit-image command selects: every data column covers `columnStep`
// head columns and every bit of a column `rowStep` head rows.
struct DotDensity {
    uint8_t columnStep;
    uint8_t rowStep;
};

// Mode byte -> dot density; nullopt for a mode the head does not know.
std::optional<DotDensity> densityOfMode(uint8_t mode);

// Rows of one band (nozzles used at that density) and bytes of one data column.
inline uint32_t bandRows(const HeadGeometry& head, DotDensity d)
{
    return head.pins / d.rowStep;
}
inline uint32_t bytesPerColumn(const HeadGeometry& head, DotDensity d)
{
    return (bandRows(head, d) + 7) / 8;
}

} // namespace tq::vprinter::headpass
