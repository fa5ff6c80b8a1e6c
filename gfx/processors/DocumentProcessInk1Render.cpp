// Page rendering of the one-colour head-pass processor.
#include "processors/DocumentProcessInk1.h"
#include "common/GfxLog.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

namespace tq::gfx {

PassPageJob DocumentProcessInk1::MakePassPageJob(bool last) const
{
    PassPageJob job;
    job.params = m_params;
    job.last = last;
    job.noEject = m_ink1.nouseEject;
    job.useLocPos = m_ink1.useLocpos;
    job.preferUnidir = m_ink1.preferUnidir;
    job.bandHint = m_ink1.bandHint;
    job.timeStamp = m_ink1.timeStamp;
    job.startPage = m_startPageBytes;
    job.endPage = m_endPageBytes;
    return job;
}

int DocumentProcessInk1::ProcessPageInternal(const PageImage& page, bool last, bool back)
{
    const PassPageJob job = MakePassPageJob(last);
    const bool turnBack = m_options.duplex == 2 && back;
    return ProcessPassPage(
        page, turnBack, [this](const PageImage& in, PageImage& out) { return ConvertColorToMono(in, out); }, job);
}

bool DocumentProcessInk1::ConvertColorToMono(const PageImage& page, PageImage& out)
{
    MonoSettings settings;
    settings.gamma = m_options.gamma;
    settings.threshold = m_ink1.threshold;
    OwnedPage mono;
    if (!ConvertToMono(page, settings, mono))
        return false;
    out = mono.page;
    out.bits = mono.bits.release();
    return true;
}

} // namespace tq::gfx
