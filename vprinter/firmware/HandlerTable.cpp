#include "firmware/HandlerTable.h"

#include "firmware/Protocol.h"

#include <algorithm>

namespace tq::vprinter {

namespace {

constexpr std::size_t kHeadLength = protocol::kFrameHead.size();
constexpr std::size_t kTailLength = protocol::kFrameTail.size();
constexpr std::size_t kClassOffset = kHeadLength;
constexpr std::size_t kParamsOffset = kHeadLength + 1;

// Tail check for a frame whose parameters are paramCount bytes long.
Match frameEndingAt(const HandlerEntry& entry, std::span<const std::uint8_t> bytes, std::size_t paramCount)
{
    std::size_t length = kParamsOffset + paramCount + kTailLength;
    if (bytes.size() < length) {
        // Only wait for bytes that can still complete a tail.
        std::size_t tailStart = kParamsOffset + paramCount;
        for (std::size_t i = tailStart; i < bytes.size(); ++i)
            if (bytes[i] != protocol::kFrameTail[i - tailStart])
                return {};
        return {MatchKind::NeedMore, 0, nullptr};
    }
    if (!std::equal(protocol::kFrameTail.begin(), protocol::kFrameTail.end(),
                    bytes.begin() + std::ptrdiff_t(length - kTailLength)))
        return {};
    return {MatchKind::Instruction, length, &entry};
}

} // namespace

void HandlerTable::add(HandlerEntry entry)
{
    m_entries.push_back(std::move(entry));
}

Match HandlerTable::matchEntry(const HandlerEntry& entry, std::span<const std::uint8_t> bytes) const
{
    if (bytes.size() <= kClassOffset)
        return {MatchKind::NeedMore, 0, nullptr};
    if (bytes[kClassOffset] != entry.cls)
        return {};
    std::size_t sel = entry.selector.size();
    for (std::size_t i = 0; i < sel; ++i) {
        if (kParamsOffset + i >= bytes.size())
            return {MatchKind::NeedMore, 0, nullptr};
        if (bytes[kParamsOffset + i] != entry.selector[i])
            return {};
    }
    switch (entry.shape) {
    case ParamShape::Fixed:
        return frameEndingAt(entry, bytes, sel + entry.minParams);
    case ParamShape::Counted: {
        std::size_t countAt = kParamsOffset + sel;
        if (countAt >= bytes.size())
            return {MatchKind::NeedMore, 0, nullptr};
        return frameEndingAt(entry, bytes, sel + 1 + bytes[countAt]);
    }
    case ParamShape::Range: {
        bool waiting = false;
        for (std::size_t n = entry.minParams; n <= entry.maxParams; ++n) {
            Match m = frameEndingAt(entry, bytes, sel + n);
            if (m.kind == MatchKind::Instruction)
                return waiting ? Match{MatchKind::NeedMore, 0, nullptr} : m;
            if (m.kind == MatchKind::NeedMore)
                waiting = true;
        }
        return waiting ? Match{MatchKind::NeedMore, 0, nullptr} : Match{};
    }
    }
    return {};
}

Match HandlerTable::match(std::span<const std::uint8_t> bytes) const
{
    for (const HandlerEntry& entry : m_entries) {
        Match m = matchEntry(entry, bytes);
        if (m.kind != MatchKind::NotInstruction)
            return m;
    }
    return {};
}

std::size_t HandlerTable::longestFrame() const
{
    std::size_t longest = 0;
    for (const HandlerEntry& e : m_entries) {
        std::size_t params = e.selector.size() + (e.shape == ParamShape::Counted ? 1 + 255 : e.maxParams);
        longest = std::max(longest, kParamsOffset + params + kTailLength);
    }
    return longest;
}

} // namespace tq::vprinter
