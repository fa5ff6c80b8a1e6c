// Page rendering of the page-image processor: one DCRASTER image per page.
#include "processors/DocumentProcessInk2.h"
#include "common/GfxLog.h"
#include "dcraster/ParallelDeflateSink.h"
#include "dcraster/RasterObjectWriter.h"

namespace tq::gfx {

int DocumentProcessInk2::ProcessPageInternal(const PageImage& page, bool last, bool /*back: not used here*/)
{
    if (!AcceptPage("DocumentProcessInk2::ProcessPageInternal", page, m_params))
        return -1;
    GFX_CHECKPOINT();

    RasterObjectWriter writer(m_params, page);
    writer.lastPage = last;
    writer.quality = m_quality;
    writer.grey = m_grey;
    // Every set of collated copies starts again at page 1, so each gets the reset.
    writer.firstPage = m_pageNumber <= 1;
    writer.collate = m_options.collate;
    writer.copies = m_options.copies;
    writer.duplex = m_options.duplex;
    // Level 9 is the dearest step of the page; blocks deflated on the machine's cores still
    // make one zlib stream.
    writer.SetSinkFactory(ParallelDeflateSink::Factory());

    writer.StartPage();
    if (m_printing && Replays(*m_printing)) {
        writer.ReplayPage(m_printing->output);
    } else if (m_printing && m_options.copies > 1) {
        // Later copies of this page send the same image: it is encoded once.
        m_printing->output.clear();
        writer.KeepImage(&m_printing->output);
        if (writer.RenderPage(page)) {
            m_printing->outputGrey = m_grey;
        } else {
            m_printing->output = {};
        }
        m_printing->output.shrink_to_fit();
    } else {
        writer.RenderPage(page); // without an encoder only the reset and the page end go out
    }
    writer.EndPage();
    GFX_CHECKPOINT();
    return 0;
}

bool DocumentProcessInk2::Replays(const StoredPage& stored) const
{
    return !stored.output.empty() && stored.outputGrey == m_grey;
}

} // namespace tq::gfx
