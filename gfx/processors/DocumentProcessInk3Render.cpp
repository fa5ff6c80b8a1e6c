// Page splitting and rendering of the black-and-red processor.
#include "processors/DocumentProcessInk3.h"
#include "common/GfxLog.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

#include <new>

namespace tq::gfx {

bool DocumentProcessInk3::SavePage(const PageImage& page, bool keep) {
    log::Write("saving page %u\n", pageNumber);
    MonoSettings settings;
    settings.gamma = options.gamma;
    settings.threshold = ink1.threshold;
    OwnedPage mono;
    if (dumpName.empty()) {
        // The split is reduced to one bit as it is made, never held in colour.
        if (ConvertSplitToMono(page, settings, mono)) return StorePage(mono.page, keep);
    }
    OwnedPage split;
    try {
        split = SplitBlackRed(page);
    } catch (const std::bad_alloc&) {
        log::Write("failed to split page %u into black and red\n", pageNumber);
        return false;
    }
    if (!dumpName.empty()) DumpPage(split.page);
    if (ConvertToMono(split.page, settings, mono)) return StorePage(mono.page, keep);
    return StorePage(split.page, keep);
}

int DocumentProcessInk3::ProcessPageInternal(const PageImage& page, bool last, bool back) {
    PassPageJob job = MakePassPageJob(last);
    job.twoColour = true;
    job.dupRed = dupRed;
    // A back side turned by half a turn carries its black half on the right.
    const bool turnBack = options.duplex == 2 && back;
    job.swapHalves = turnBack;
    return ProcessPassPage(page, turnBack,
                           [this](const PageImage& in, PageImage& out) { return ConvertColorToMono(in, out); },
                           job);
}

} // namespace tq::gfx
