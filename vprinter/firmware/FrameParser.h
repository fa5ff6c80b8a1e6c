#pragma once
// Splits the bytes from the host into the instructions of the handler table and print data.
// A frame may arrive in pieces: a possible start of an instruction is held back until it is
// complete or proves to be something else.
#include "firmware/HandlerTable.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tq::vprinter {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void instruction(const HandlerEntry& entry, const Instruction& instruction) = 0;
    virtual void printData(std::span<const std::uint8_t> bytes) = 0;
};

class FrameParser {
public:
    explicit FrameParser(const HandlerTable& table);

    void feed(std::span<const std::uint8_t> bytes, FrameSink& sink);
    // End of the host's stream: what is held back is print data.
    void flush(FrameSink& sink);

    std::size_t heldBytes() const { return m_held.size(); }

private:
    const HandlerTable& m_table;
    std::vector<std::uint8_t> m_held;
};

} // namespace tq::vprinter
