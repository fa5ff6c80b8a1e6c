// A virtual printer's replies come over the link as frames that the host splits however the
// socket delivers them: the host's parser must take any bytes, never hold a data payload whole,
// and hand over the same frames and data whatever the cut.
#include "FuzzSplit.h"

#include "device/LinkFrame.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace link = tq::device::link;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "host link frames: %s\n", what);
        std::abort();
    }
}

struct Reading {
    std::string data;                                 // every data payload in order
    std::vector<std::pair<char, std::string>> frames; // the other frames, with where data stood
    std::vector<std::size_t> dataAt;
    bool broken = false;
    bool operator==(const Reading&) const = default;
};

Reading read(std::span<const std::uint8_t> bytes, const std::vector<std::size_t>& pieces)
{
    Reading r;
    link::FrameParser parser;
    parser.onData = [&](std::string_view piece) { r.data.append(piece); };
    parser.onFrame = [&](char type, std::string_view payload) {
        check(payload.size() <= link::kMaxControlPayload, "a control payload over the limit");
        r.frames.emplace_back(type, std::string(payload));
        r.dataAt.push_back(r.data.size());
    };
    bool ok = true;
    tq::fuzz::FeedInPieces(bytes, pieces, [&](const std::uint8_t* p, std::size_t n) {
        const bool fed = parser.feed(std::string_view(reinterpret_cast<const char*>(p), n));
        check(ok || !fed, "the parser takes bytes again after it broke");
        ok = ok && fed;
    });
    r.broken = parser.broken();
    check(r.broken == !ok, "broken() and feed() disagree");
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<std::size_t> whole = size ? std::vector<std::size_t>{size} : std::vector<std::size_t>{};
    const Reading reference = read(bytes, whole);
    check(reference == read(bytes, tq::fuzz::PieceLengths(bytes)), "frames depend on how the bytes are cut");
    if (size <= tq::fuzz::kSingleByteLimit)
        check(reference == read(bytes, tq::fuzz::SingleBytes(size)), "frames differ byte by byte");

    // What the host's own header says is read back as that frame.
    if (!reference.broken && size >= 1) {
        const char type = char(data[0]);
        const std::string payload(reinterpret_cast<const char*>(data), size);
        const std::string framed = link::frameHeader(type, std::uint32_t(payload.size())) + payload;
        const Reading back =
            read(std::span(reinterpret_cast<const std::uint8_t*>(framed.data()), framed.size()), {framed.size()});
        if (type == link::kRead)
            check(back.data == payload && back.frames.empty(), "a data frame does not read back");
        else if (!back.broken)
            check(back.frames.size() == 1 && back.frames[0].second == payload, "a frame does not read back");
    }
    return 0;
}
