// Page splitting and rendering of the black-and-red processor.
#include "processors/DocumentProcessInk3.h"
#include "common/GfxLog.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

#include <new>

namespace tq::gfx {

bool DocumentProcessInk3::SavePage(const PageImage& page, bool keep)
{
    log::Write("saving page %u\n", m_pageNumber);
    MonoSettings settings;
    settings.gamma = m_options.gamma;
    settings.threshold = m_ink1.threshold;
    OwnedPage mono;
    if (m_dumpName.empty()) {
        // The split is reduced to one bit as it is made, never held in colour.
        if (ConvertSplitToMono(page, settings, mono))
            return StorePage(mono.page, std::move(mono.bits), keep);
    }
    OwnedPage split;
    try {
        split = SplitBlackRed(page);
    } catch (const std::bad_alloc&) {
        log::Write("failed to split page %u into black and red\n", m_pageNumber);
        return false;
    }
    if (!m_dumpName.empty())
        DumpPage(split.page);
    if (ConvertToMono(split.page, settings, mono))
        return StorePage(mono.page, std::move(mono.bits), keep);
    return StorePage(split.page, keep);
}

PassPageJob DocumentProcessInk3::MakePassPageJob(bool last, bool back) const
{
    PassPageJob job = DocumentProcessInk1::MakePassPageJob(last, back);
    job.twoColour = true;
    job.dupRed = m_dupRed;
    // A back side turned by half a turn carries its black half on the right.
    job.swapHalves = TurnsBack(back);
    return job;
}

} // namespace tq::gfx
