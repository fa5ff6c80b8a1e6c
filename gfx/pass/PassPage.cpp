#include "pass/PassPage.h"

#include "common/GfxLog.h"
#include "pass/InkCount.h"
#include "pass/MonoImage.h"
#include "pass/PassFrames.h"
#include "pass/PassPlan.h"
#include "pass/Sections.h"
#include "pass/TwoColorPassWriter.h"

#include <chrono>
#include <ctime>
#include <memory>

namespace tq::gfx {

namespace {

void Send(const JobParams& params, const std::vector<std::uint8_t>& bytes)
{
    if (!bytes.empty())
        WriteJob(params, bytes.data(), bytes.size());
}

double Percent(std::uint64_t ink, const PageImage& page)
{
    return double(ink) * 100.0 / page.width / page.height;
}

std::unique_ptr<PassWriter> MakeWriter(const PageImage& mono, const PassPageJob& job)
{
    const JobParams& p = job.params;
    std::unique_ptr<PassWriter> writer;
    if (job.twoColour) {
        auto two = std::make_unique<TwoColorPassWriter>(p.deviceXRes, p.deviceYRes, mono.xdpi, mono.ydpi, p.write,
                                                        p.writeContext, mono.width, p.pageLengthRows, p.pins);
        two->printRedTwice = job.dupRed;
        two->swapHalves = job.swapHalves;
        writer = std::move(two);
    } else {
        writer = std::make_unique<PassWriter>(p.deviceXRes, p.deviceYRes, mono.xdpi, mono.ydpi, p.write, p.writeContext,
                                              mono.width, p.pageLengthRows, p.pins);
    }
    writer->lastPage = job.last;
    writer->noEject = job.noEject;
    writer->useLocPos = job.useLocPos;
    return writer;
}

} // namespace

int RenderPassPage(const PageImage& mono, const PassPageJob& job)
{
    InkCounts ink = job.twoColour ? CountRowHalves(mono) : CountRows(mono);
    if (job.twoColour)
        log::Write("ink covering ratio: %.2f%%[B],%.2f%%[R]\n", Percent(ink.left, mono), Percent(ink.right, mono));
    else
        log::Write("ink covering ratio: %.2f%%\n", Percent(ink.left, mono));

    const ContentRange range = FindContentRange(ink.rows);
    log::Write("content vertical range: %u-%u\n", range.first, range.last);
    std::vector<Section> sections = FindSections(ink.rows, range);
    const std::uint32_t bandHeight =
        job.params.deviceYRes ? std::uint32_t(job.params.pins) * mono.ydpi / job.params.deviceYRes : 0;
    MergeSections(sections, bandHeight);

    const auto started = std::chrono::steady_clock::now();
    if (job.timeStamp != 0) {
        const std::uint32_t v = TimeStampValue(job.timeStamp, std::time(nullptr));
        log::Write("output timestamp %8.8XH\n", v);
        Send(job.params, TimeStampCommand(v));
    }
    Send(job.params, job.startPage);
    GFX_CHECKPOINT();
    {
        std::unique_ptr<PassWriter> writer = MakeWriter(mono, job);
        PassPlan plan;
        plan.passMode = job.params.passMode;
        plan.preferUnidir = job.preferUnidir;
        plan.bandHint = job.bandHint;
        PrintPasses(*writer, mono, range, sections, plan);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    log::Write("conversion takes %lldms\n", static_cast<long long>(ms.count()));
    Send(job.params, job.endPage);
    GFX_CHECKPOINT();
    log::Flush();
    return 0;
}

int ProcessPassPage(const PageImage& page, bool turnBack, const MonoConverter& convert, const PassPageJob& job)
{
    if (!AcceptPage("DocumentProcessInk1::ProcessPageInternal", page, job.params))
        return -1;
    GFX_CHECKPOINT();
    OwnedPage mono;
    int result = 0;
    PageImage converted;
    if (convert && convert(page, converted)) {
        mono.page = converted;
        mono.bits.reset(converted.bits);
    } else if (page.bitsPerPixel == 1) {
        // Already one bit: printed as it is (copied only when it must be turned).
        mono.page = page;
        if (turnBack)
            mono = CopyPage(page);
    } else {
        // Colour rows read as one-bit data would print noise: a blank sheet keeps the paper
        // and the sides of two-sided jobs in step instead.
        mono = BlankMono(page);
        result = -1;
    }
    if (turnBack)
        TurnHalf(mono.page);
    const int rendered = RenderPassPage(mono.page, job);
    return result != 0 ? result : rendered;
}

} // namespace tq::gfx
