#include "firmware/FrameParser.h"

#include "firmware/Protocol.h"

#include <algorithm>
#include <cstring>

namespace tq::vprinter {

namespace {

constexpr std::size_t kHeadLength = protocol::kFrameHead.size();

// True when the bytes are the frame head or its beginning.
bool startsLikeHead(std::span<const std::uint8_t> bytes)
{
    std::size_t n = std::min(bytes.size(), kHeadLength);
    return std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(n), protocol::kFrameHead.begin());
}

} // namespace

FrameParser::FrameParser(const HandlerTable& table)
    : m_table(table)
{
}

void FrameParser::feed(std::span<const std::uint8_t> input, FrameSink& sink)
{
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> bytes = input;
    if (!m_held.empty()) {
        joined = std::move(m_held);
        m_held.clear();
        joined.insert(joined.end(), input.begin(), input.end());
        bytes = joined;
    }

    std::size_t dataStart = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const void* found = std::memchr(bytes.data() + pos, protocol::kFrameHead[0], bytes.size() - pos);
        if (!found)
            break;
        pos = std::size_t(static_cast<const std::uint8_t*>(found) - bytes.data());
        std::span<const std::uint8_t> rest = bytes.subspan(pos);
        if (!startsLikeHead(rest)) {
            ++pos;
            continue;
        }
        Match m = rest.size() < kHeadLength ? Match{MatchKind::NeedMore, 0, nullptr} : m_table.match(rest);
        if (m.kind == MatchKind::NotInstruction) {
            ++pos;
            continue;
        }
        if (pos > dataStart)
            sink.printData(bytes.subspan(dataStart, pos - dataStart));
        if (m.kind == MatchKind::NeedMore) {
            m_held.assign(rest.begin(), rest.end());
            return;
        }
        Instruction instruction;
        instruction.cls = rest[kHeadLength];
        instruction.params.assign(rest.begin() + std::ptrdiff_t(kHeadLength + 1),
                                  rest.begin() + std::ptrdiff_t(m.length - protocol::kFrameTail.size()));
        pos += m.length;
        dataStart = pos;
        sink.instruction(*m.entry, instruction);
    }
    if (dataStart < bytes.size())
        sink.printData(bytes.subspan(dataStart));
}

void FrameParser::flush(FrameSink& sink)
{
    if (m_held.empty())
        return;
    std::vector<std::uint8_t> held = std::move(m_held);
    m_held.clear();
    sink.printData(held);
}

} // namespace tq::vprinter
