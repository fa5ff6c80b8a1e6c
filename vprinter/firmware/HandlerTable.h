#pragma once
// The firmware's instruction table: which frames it answers, how long each one is, and the
// handler that runs it. Frames that no entry describes are not instructions; the parser hands
// their bytes on as print data.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tq::vprinter {

// One instruction: the class byte and every byte between it and the frame tail.
struct Instruction {
    std::uint8_t cls = 0;
    std::vector<std::uint8_t> params;
};

enum class ParamShape {
    Fixed,   // exactly minParams bytes after the selector
    Range,   // minParams..maxParams bytes after the selector, ended by the first frame tail
    Counted, // a count byte after the selector, then that many bytes
};

struct HandlerEntry {
    std::uint8_t cls = 0;
    std::vector<std::uint8_t> selector; // first parameter bytes that pick this entry
    ParamShape shape = ParamShape::Fixed;
    std::size_t minParams = 0;
    std::size_t maxParams = 0;
    std::function<void(const Instruction&)> handler;
};

enum class MatchKind {
    Instruction,    // a whole frame of a known instruction
    NotInstruction, // no entry describes these bytes
    NeedMore,       // an entry may match once more bytes arrive
};

struct Match {
    MatchKind kind = MatchKind::NotInstruction;
    std::size_t length = 0; // whole frame, head to tail, for Instruction
    const HandlerEntry* entry = nullptr;
};

class HandlerTable {
public:
    // Entries are tried in the order they were added; the first that matches or may still
    // match decides.
    void add(HandlerEntry entry);

    // bytes begin with the frame head.
    Match match(std::span<const std::uint8_t> bytes) const;

    // The longest frame any entry describes, so a parser knows how much to hold back.
    std::size_t longestFrame() const;

private:
    Match matchEntry(const HandlerEntry& entry, std::span<const std::uint8_t> bytes) const;

    std::vector<HandlerEntry> m_entries;
};

} // namespace tq::vprinter
