// Page rendering of the one-colour head-pass processor.
#include "processors/DocumentProcessInk1.h"
#include "common/GfxLog.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

namespace tq::gfx {

namespace {

// Passes kept for copies, over all stored pages: an A4 page at 600 dpi takes some 4 MB.
constexpr std::size_t kKeptPassesBudget = 24u << 20;

} // namespace

// The side does not matter to a one-colour job, so back is unnamed; DocumentProcessInk3 extends
// this job and uses it to swap the ink halves.
PassPageJob DocumentProcessInk1::MakePassPageJob(bool last, bool) const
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
    const PassPageJob job = MakePassPageJob(last, back);
    // Calls the virtual ConvertColorToMono, so a page stored in colour is reduced by the
    // subclass's conversion if there is one.
    const MonoConverter convert = [this](const PageImage& in, PageImage& out) { return ConvertColorToMono(in, out); };
    // A stored page printed more than once makes its passes once.
    if (m_printing && m_options.copies > 1)
        return ProcessPassPage(page, TurnsBack(back), convert, job, m_printing->passes, KeptPassesRoom(*m_printing));
    return ProcessPassPage(page, TurnsBack(back), convert, job);
}

bool DocumentProcessInk1::ResendsPasses(const StoredPage& stored, bool back) const
{
    // The shape is built from the same virtual job and the same turn as in rendering, so an
    // override of MakePassPageJob also affects which kept passes match.
    return m_options.copies > 1 && stored.passes.Holds(ShapeOf(MakePassPageJob(false, back), TurnsBack(back)));
}

std::size_t DocumentProcessInk1::KeptPassesBudget() const
{
    return kKeptPassesBudget;
}

std::size_t DocumentProcessInk1::KeptPassesRoom(const StoredPage& stored) const
{
    std::size_t used = 0;
    // The page itself is left out because the result is the limit for its own passes. Capacity is
    // counted, as that is the memory really held.
    for (const auto& other : m_store)
        if (other.get() != &stored)
            used += other->passes.Capacity();
    const std::size_t budget = KeptPassesBudget();
    // With a budget of 24 MB and 20 MB used by others, 4 MB remain; at 24 MB or more the unsigned
    // subtraction could wrap, so the answer is 0.
    return used < budget ? budget - used : 0;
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
    // release() stops mono from freeing the rows on return; on failure out is left untouched.
    out.bits = mono.bits.release();
    return true;
}

} // namespace tq::gfx
