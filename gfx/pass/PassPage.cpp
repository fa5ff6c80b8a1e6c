/*
 * Prints one page with the pin head: the page is brought to one bit, its ink rows are grouped into
 * sections, and the passes made from them go out between the job's start and end bytes. For pages
 * printed several times, KeepingSink stands between writer and job and collects the passes in a
 * KeptPasses, which later copies send again without rendering. The time stamp and the start and
 * end bytes stay outside the kept data, and the one kept byte that depends on the copy, the
 * last-page mark, is replaced on sending. A kept result is used only while its PassShape matches
 * the job.
 */
#include "pass/PassPage.h"

#include "common/GfxLog.h"
#include "pass/InkCount.h"
#include "pass/MonoImage.h"
#include "pass/PassFrames.h"
#include "pass/PassPlan.h"
#include "pass/Sections.h"
#include "pass/TwoColorPassWriter.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <new>

namespace tq::gfx {

namespace {

void Send(const JobParams& params, const std::vector<std::uint8_t>& bytes)
{
    // Start and end sequences may be empty; nothing is written for them then.
    if (!bytes.empty())
        WriteJob(params, bytes.data(), bytes.size());
}

double Percent(std::uint64_t ink, const PageImage& page)
{
    return double(ink) * 100.0 / page.width / page.height;
}

std::unique_ptr<PassWriter> MakeWriter(const PageImage& mono, const PassPageJob& job, WriteFunction write,
                                       void* context)
{
    const JobParams& p = job.params;
    std::unique_ptr<PassWriter> writer;
    // The two red options exist only on the two-colour writer, so they are set before it is handed
    // over as a plain PassWriter.
    if (job.twoColour) {
        auto two = std::make_unique<TwoColorPassWriter>(p.deviceXRes, p.deviceYRes, mono.xdpi, mono.ydpi, write,
                                                        context, mono.width, p.pageLengthRows, p.pins);
        two->printRedTwice = job.dupRed;
        two->swapHalves = job.swapHalves;
        writer = std::move(two);
    } else {
        writer = std::make_unique<PassWriter>(p.deviceXRes, p.deviceYRes, mono.xdpi, mono.ydpi, write, context,
                                              mono.width, p.pageLengthRows, p.pins);
    }
    writer->lastPage = job.last;
    writer->noEject = job.noEject;
    writer->useLocPos = job.useLocPos;
    return writer;
}

// Holds what the writer sends while it fits the room, so that the page's copies can send it
// again; what does not fit goes on at once, and with it everything held so far.
class KeepingSink {
public:
    KeepingSink(const JobParams& out, KeptPasses& kept, std::size_t room)
        : m_out(out)
        , m_kept(kept)
        , m_room(room)
    {
    }

    // Callback for the writer, with the sink as context. Held bytes are reported as written
    // although they have not gone out yet; after a spill the result is that of the job's own
    // write, with 0 for failure.
    static std::uint32_t Write(void* context, const void* data, std::uint32_t count)
    {
        auto& sink = *static_cast<KeepingSink*>(context);
        // Once spilled, nothing is held again, since later bytes would otherwise go out behind
        // newer ones.
        if (!sink.m_spilled && sink.m_kept.Append(static_cast<const std::uint8_t*>(data), count, sink.m_room))
            return count;
        sink.Spill();
        return WriteJob(sink.m_out, data, count) ? count : 0;
    }

    // Sends what is held; true when everything the writer sent is held.
    bool Finish()
    {
        // After a spill the job already has everything, so sending again would print the passes
        // twice.
        if (m_spilled)
            return false;
        SendHeld();
        return true;
    }

private:
    void SendHeld()
    {
        for (const auto& piece : m_kept.pieces)
            Send(m_out, piece);
    }

    void Spill()
    {
        if (m_spilled)
            return;
        m_spilled = true;
        SendHeld();
        // Frees the memory at once, as an incomplete set of passes is of no use to the copies.
        m_kept.Clear();
    }

    const JobParams& m_out;
    KeptPasses& m_kept;
    std::size_t m_room;
    bool m_spilled = false;
};

void SendTimeStamp(const PassPageJob& job)
{
    if (job.timeStamp == 0)
        return;
    // Small option values stand for the current time, so each copy is stamped with its own moment.
    // That is why the stamp is never part of the kept passes.
    const std::uint32_t v = TimeStampValue(job.timeStamp, std::time(nullptr));
    log::Write("output timestamp %8.8XH\n", v);
    Send(job.params, TimeStampCommand(v));
}

// The page's passes; the writer's bytes go to keeping when given (markAt then tells where the
// last-page mark lies in them), else straight to the job. True when keeping holds them all.
bool Render(const PageImage& mono, const PassPageJob& job, KeepingSink* keeping, std::size_t* markAt)
{
    InkCounts ink = job.twoColour ? CountRowHalves(mono) : CountRows(mono);
    if (job.twoColour)
        log::Write("ink covering ratio: %.2f%%[B],%.2f%%[R]\n", Percent(ink.left, mono), Percent(ink.right, mono));
    else
        log::Write("ink covering ratio: %.2f%%\n", Percent(ink.left, mono));

    const ContentRange range = FindContentRange(ink.rows);
    log::Write("content vertical range: %u-%u\n", range.first, range.last);
    std::vector<Section> sections = FindSections(ink.rows, range);
    // Height of one head pass in page rows: 9 pins at 72 per inch on a page of 144 dpi cover 9 x
    // 144 / 72 = 18 rows. A device resolution of 0 gives 0 instead of a division by zero.
    const std::uint32_t bandHeight =
        job.params.deviceYRes ? std::uint32_t(job.params.pins) * mono.ydpi / job.params.deviceYRes : 0;
    MergeSections(sections, bandHeight);

    const auto started = std::chrono::steady_clock::now();
    // The stamp and start bytes go straight to the job even when passes are held. That keeps the
    // order, because held passes leave only during a spill or in Finish, both later.
    SendTimeStamp(job);
    Send(job.params, job.startPage);
    GFX_CHECKPOINT();
    {
        std::unique_ptr<PassWriter> writer = keeping ? MakeWriter(mono, job, &KeepingSink::Write, keeping)
                                                     : MakeWriter(mono, job, job.params.write, job.params.writeContext);
        // Counted in the writer's own bytes, so it can be used directly as an index into the kept
        // data.
        if (markAt)
            *markAt = writer->PageMarkOffset();
        PassPlan plan;
        plan.passMode = job.params.passMode;
        plan.preferUnidir = job.preferUnidir;
        plan.bandHint = job.bandHint;
        PrintPasses(*writer, mono, range, sections, plan);
    }
    // The block above has destroyed the writer by now, so anything it might still send at its end
    // has reached the sink. The passes must also be out before the end bytes follow.
    const bool kept = keeping && keeping->Finish();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log::Write("conversion takes %lldms\n", static_cast<long long>(ms.count()));
    Send(job.params, job.endPage);
    GFX_CHECKPOINT();
    log::Flush();
    return kept;
}

// The page to print in one bit: the converter's result, the page itself when it is one bit
// already (asItIs), or a blank sheet (-1) when it cannot be reduced.
int MonoOf(const PageImage& page, bool turnBack, const MonoConverter& convert, OwnedPage& mono, bool& asItIs)
{
    asItIs = false;
    int result = 0;
    PageImage converted;
    // The converter gives up ownership of its rows: they are released with delete[], so they must
    // come from new[].
    if (convert && convert(page, converted)) {
        mono.page = converted;
        mono.bits.reset(converted.bits);
    } else if (page.bitsPerPixel == 1) {
        // Already one bit: printed as it is (copied only when it must be turned).
        mono.page = page;
        // Without a turn the result only borrows the caller's rows, which must stay valid while
        // printing. The copy keeps TurnHalf from changing the caller's page.
        if (turnBack)
            mono = CopyPage(page);
        asItIs = true;
    } else {
        // Colour rows read as one-bit data would print noise: a blank sheet keeps the paper
        // and the sides of two-sided jobs in step instead.
        mono = BlankMono(page);
        result = -1;
    }
    if (turnBack)
        TurnHalf(mono.page);
    return result;
}

} // namespace

// Gathers the settings that decide the bytes of the passes. A new option that changes the writer's
// output must be added here, or copies would be sent with passes made for another value. The
// last-page flag is left out because it is replaced on sending. Pixels are not part of it, so one
// KeptPasses must serve one page only.
PassShape ShapeOf(const PassPageJob& job, bool turnBack)
{
    PassShape shape;
    shape.passMode = job.params.passMode;
    shape.deviceXRes = job.params.deviceXRes;
    shape.deviceYRes = job.params.deviceYRes;
    shape.pins = job.params.pins;
    shape.pageLengthRows = job.params.pageLengthRows;
    shape.twoColour = job.twoColour;
    shape.swapHalves = job.swapHalves;
    shape.noEject = job.noEject;
    shape.useLocPos = job.useLocPos;
    shape.preferUnidir = job.preferUnidir;
    shape.bandHint = job.bandHint;
    shape.dupRed = job.dupRed;
    shape.turnBack = turnBack;
    return shape;
}

int RenderPassPage(const PageImage& mono, const PassPageJob& job)
{
    Render(mono, job, nullptr, nullptr);
    return 0;
}

bool KeptPasses::Append(const std::uint8_t* data, std::size_t count, std::size_t room)
{
    // Written as subtractions so that no sum can overflow; the first test keeps room - count from
    // wrapping. With room 100 and size 80, 30 bytes are refused because 80 > 70, and nothing has
    // been stored.
    if (count > room || size > room - count)
        return false;
    try {
        while (count > 0) {
            if (pieces.empty() || pieces.back().size() == pieces.back().capacity()) {
                pieces.emplace_back();
                // Each piece gets its full capacity at once and is never filled beyond it, so held
                // bytes are not moved as the data grows. The last piece reserves no more than the
                // room left asks for.
                pieces.back().reserve(std::min(kPiece, room - size));
            }
            std::vector<std::uint8_t>& piece = pieces.back();
            const std::size_t n = std::min(count, piece.capacity() - piece.size());
            piece.insert(piece.end(), data, data + n);
            data += n;
            count -= n;
            size += n;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Counts reserved memory, which can exceed size while the last piece is partly filled.
std::size_t KeptPasses::Capacity() const
{
    std::size_t held = 0;
    for (const auto& piece : pieces)
        held += piece.capacity();
    return held;
}

// Leaves shape alone; RenderPassPage relies on this when it marks a shape as refused after
// clearing.
void KeptPasses::Clear()
{
    pieces = {};
    size = 0;
    markAt = 0;
    refused = false;
}

int RenderPassPage(const PageImage& mono, const PassPageJob& job, bool turnBack, KeptPasses& kept, std::size_t room)
{
    kept.Clear();
    kept.shape = ShapeOf(job, turnBack);
    bool held = false;
    std::size_t markAt = 0;
    if (room > 0) {
        KeepingSink sink(job.params, kept, room);
        held = Render(mono, job, &sink, &markAt);
    } else {
        Render(mono, job, nullptr, nullptr);
    }
    // Kept only if the mark lies in the first piece and holds the expected value, since
    // ResendPassPage replaces it there. A size above markAt also ensures that a first piece
    // exists.
    if (held && markAt < kept.size && markAt < kept.pieces.front().size() &&
        kept.pieces.front()[markAt] == PassWriter::PageMarkValue(job.last)) {
        kept.pieces.back().shrink_to_fit();
        kept.markAt = markAt;
        log::Write("passes kept for the copies: %zu bytes\n", kept.size);
        return 0;
    }
    // The page itself has been printed in full, so the result is still 0. The refusal stays with
    // the shape, so further copies do not try to keep it again.
    kept.Clear();
    kept.refused = true;
    log::Write("passes not kept for the copies: more than %zu bytes\n", room);
    return 0;
}

int ResendPassPage(const KeptPasses& kept, const PassPageJob& job)
{
    // Checked before anything is sent, so -1 means the job has received no bytes of this copy.
    if (kept.size == 0 || kept.markAt >= kept.pieces.front().size())
        return -1;
    SendTimeStamp(job);
    Send(job.params, job.startPage);
    log::Write(job.last ? "last page\n" : "middle page\n");
    const std::uint8_t mark = PassWriter::PageMarkValue(job.last);
    const std::vector<std::uint8_t>& first = kept.pieces.front();
    // Sends the first piece around the mark: with markAt 5 and 100 bytes, 5 bytes, the new mark,
    // then 94. The kept data stays unchanged and can serve further copies, last or not.
    WriteJob(job.params, first.data(), kept.markAt);
    WriteJob(job.params, &mark, 1);
    WriteJob(job.params, first.data() + kept.markAt + 1, first.size() - kept.markAt - 1);
    for (std::size_t i = 1; i < kept.pieces.size(); ++i)
        Send(job.params, kept.pieces[i]);
    log::Write("passes sent again: %zu bytes\n", kept.size);
    Send(job.params, job.endPage);
    log::Flush();
    return 0;
}

namespace {

// The page rendering; with kept, a page printed more than once (see the header).
int Process(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job,
            KeptPasses* kept, std::size_t room)
{
    if (!AcceptPage("DocumentProcessInk1::ProcessPageInternal", page, job.params))
        return -1;
    GFX_CHECKPOINT();
    const PassShape shape = ShapeOf(job, turnBack);
    // Comes before the test for rows, so a copy whose passes are held can be printed even if the
    // page no longer has its pixels.
    if (kept && kept->Holds(shape))
        return ResendPassPage(*kept, job);
    if (kept && kept->Refuses(shape))
        kept = nullptr; // too large to keep: made anew for every copy
    else if (kept)
        kept->Clear(); // made for another shape
    if (!page.bits) {
        log::Write("page has no rows\n");
        return -1;
    }
    OwnedPage mono;
    bool asItIs = false;
    const int result = MonoOf(page, turnBack, convert, mono, asItIs);
    // Only pages that arrived in one bit are kept; converted pages and blank replacements are
    // rendered for each copy.
    const int rendered =
        kept && asItIs ? RenderPassPage(mono.page, job, turnBack, *kept, room) : RenderPassPage(mono.page, job);
    // A blank replacement sheet has been printed by now, yet the caller still gets -1 for the
    // failed reduction.
    return result != 0 ? result : rendered;
}

} // namespace

int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job)
{
    return Process(page, turnBack, convert, job, nullptr, 0);
}

// The caller passes the same kept object for every copy of a page; the first call fills it and
// later ones send from it.
int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job,
                    KeptPasses& kept, std::size_t room)
{
    return Process(page, turnBack, convert, job, &kept, room);
}

} // namespace tq::gfx
