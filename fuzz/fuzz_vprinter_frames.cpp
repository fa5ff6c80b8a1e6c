// What a host writes reaches the virtual printer as link frames, and their payloads as
// instructions and print data: the printer must take any bytes, and what it answers, prints
// and keeps must not depend on how the bytes were cut into reads.
#include "FuzzSplit.h"

#include "firmware/Firmware.h"
#include "link/LinkFrame.h"
#include "state/PrinterMenu.h"
#include "state/PrinterState.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tq::vprinter;

void check(bool ok, const char* what)
{
    // Aborting makes the fuzzer keep the input as a finding, with the line printed before it as
    // the reason.
    if (!ok) {
        std::fprintf(stderr, "virtual printer frames: %s\n", what);
        std::abort();
    }
}

// Joins whatever the firmware hands over into one byte string and one list of job numbers. How the
// data was split into printData calls therefore leaves no trace in a comparison, only content and
// order do.
class RecordingSink : public PrintDataSink {
public:
    void printData(std::span<const std::uint8_t> bytes) override
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    int endJob(std::uint32_t jobNumber) override
    {
        jobs.push_back(jobNumber);
        return 1;
    }
    std::vector<std::uint8_t> data;
    std::vector<std::uint32_t> jobs;
};

const PrinterMenu& menu()
{
    // Loaded once and kept for the whole process, because the entry point runs for a great many
    // inputs. A menu that cannot be loaded gives way to a default one.
    static const PrinterMenu* m = new PrinterMenu(PrinterMenu::load(TQ_FUZZ_VPRINTER_MENU).value_or(PrinterMenu{}));
    return *m;
}

// Everything compared between two readings of the same bytes; the memberwise equality also takes
// in the state the firmware ends with.
struct Outcome {
    std::vector<std::uint8_t> replies;
    std::vector<std::uint8_t> printData;
    std::vector<std::uint32_t> jobs;
    PrinterState state;
    bool operator==(const Outcome&) const = default;
};

// The firmware behind the frame parser, on a clock that never moves.
Outcome firmwareReading(std::span<const std::uint8_t> bytes, const std::vector<std::size_t>& pieces)
{
    PrinterState state;
    state.model = "ZT-408";
    state.serial = "SN1";
    RecordingSink sink;
    FirmwareOptions options;
    const auto start = std::chrono::steady_clock::time_point{};
    // With a fixed time, nothing the firmware times by this clock can tell two readings apart.
    options.clock = [start] { return start; };
    // The firmware gets the address of sink, so sink is declared first and outlives it.
    Firmware firmware(state, menu(), options, &sink);
    Outcome out;
    tq::fuzz::FeedInPieces(bytes, pieces, [&](const std::uint8_t* p, std::size_t n) {
        for (const Reply& r : firmware.receive(std::span(p, n)))
            out.replies.insert(out.replies.end(), r.bytes.begin(), r.bytes.end());
    });
    // Must come before the results are taken, so that whatever the firmware still hands over at
    // the end of the stream is counted too.
    firmware.endOfStream();
    out.printData = std::move(sink.data);
    out.jobs = std::move(sink.jobs);
    out.state = firmware.state();
    return out;
}

struct FrameReading {
    std::vector<link::Frame> frames;
    bool invalid = false;
    std::size_t held = 0; // bytes of an unfinished frame
    bool operator==(const FrameReading& o) const
    {
        // Equal frame counts are settled first, which keeps index i valid in both lists below.
        if (invalid != o.invalid || held != o.held || frames.size() != o.frames.size())
            return false;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].type != o.frames[i].type || frames[i].payload != o.frames[i].payload)
                return false;
        return true;
    }
};

// The printer's end of the link, as its endpoint reads a connection.
FrameReading linkReading(std::span<const std::uint8_t> bytes, const std::vector<std::size_t>& pieces)
{
    FrameReading out;
    std::vector<std::uint8_t> inbound;
    tq::fuzz::FeedInPieces(bytes, pieces, [&](const std::uint8_t* p, std::size_t n) {
        // An invalid frame ends the reading for good; otherwise later pieces could add frames that
        // a reading in one piece never reaches.
        if (out.invalid)
            return;
        inbound.insert(inbound.end(), p, p + n);
        // One piece may complete several frames or none. The loop relies on decodeFrame taking
        // each decoded frame off inbound; the unfinished rest waits there for the next piece.
        for (;;) {
            link::Frame frame;
            const link::DecodeResult r = link::decodeFrame(inbound, frame);
            if (r == link::DecodeResult::NeedMore)
                break;
            if (r == link::DecodeResult::Invalid) {
                out.invalid = true;
                return;
            }
            check(frame.payload.size() <= link::kMaxPayload, "a frame longer than the limit");
            out.frames.push_back(std::move(frame));
        }
    });
    // After an invalid frame the bytes left over depend on the cut: one read leaves the whole rest
    // of the input in inbound, short reads only what had arrived. They are reported as 0 to keep
    // readings comparable.
    out.held = out.invalid ? 0 : inbound.size();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::vector<std::size_t> whole = size ? std::vector<std::size_t>{size} : std::vector<std::size_t>{};
    const std::vector<std::size_t> pieces = tq::fuzz::PieceLengths(bytes);

    const FrameReading frames = linkReading(bytes, whole);
    check(frames == linkReading(bytes, pieces), "link frames depend on how the bytes are cut");
    // Each frame re-encoded gives back the bytes it came from.
    std::vector<std::uint8_t> again;
    for (const link::Frame& f : frames.frames) {
        const auto encoded = link::encodeFrame(f.type, f.payload);
        again.insert(again.end(), encoded.begin(), encoded.end());
    }
    // Only the length of again is compared, so the bytes of an unfinished or invalid frame at the
    // end play no part.
    check(std::equal(again.begin(), again.end(), bytes.begin()), "a frame does not encode to its bytes");

    const Outcome reference = firmwareReading(bytes, whole);
    check(reference == firmwareReading(bytes, pieces), "the printer's answers depend on how the bytes are cut");
    // Single bytes put a cut at every position, inside headers as well as payloads; inputs above
    // the limit are spared this extra run.
    if (size <= tq::fuzz::kSingleByteLimit)
        check(reference == firmwareReading(bytes, tq::fuzz::SingleBytes(size)), "the answers differ byte by byte");
    return 0;
}
