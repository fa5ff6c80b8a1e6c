#pragma once
// Head-pass writer of the black-and-red head: the page is a double-width image, black on the
// left half and red on the right; every band is printed twice, once per ink.
#include "pass/PassWriter.h"

namespace tq::gfx {

class TwoColorPassWriter : public PassWriter {
public:
    // width: the double width of the split page.
    using PassWriter::PassWriter;

    void OutputBand(bool feedAfter) override;

    bool swapHalves = false;    // black from the right half (back sides turned by half a turn)
    bool printRedTwice = false; // red half printed a second time in every band

protected:
    // One half lands on the paper; the margin centres it.
    std::uint32_t PrintedWidth() const override { return m_width / 2; }
};

} // namespace tq::gfx
