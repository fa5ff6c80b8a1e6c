// Page rendering of the page-image processor: one DCRASTER image per page.
#include "processors/DocumentProcessInk2.h"
#include "common/GfxLog.h"
#include "dcraster/ParallelDeflateSink.h"
#include "dcraster/RasterObjectWriter.h"

namespace tq::gfx {

int DocumentProcessInk2::ProcessPageInternal(const PageImage& page, bool last, bool /*back: not used here*/) {
    if (!AcceptPage("DocumentProcessInk2::ProcessPageInternal", page, params))
        return -1;
    GFX_CHECKPOINT();

    RasterObjectWriter writer(params, page);
    writer.lastPage = last;
    writer.quality = quality;
    writer.grey = grey;
    // Every set of collated copies starts again at page 1, so each gets the reset.
    writer.firstPage = pageNumber <= 1;
    writer.collate = options.collate;
    writer.copies = options.copies;
    writer.duplex = options.duplex;
    // Level 9 is the dearest step of the page; blocks deflated on the machine's cores still
    // make one zlib stream.
    writer.SetSinkFactory(ParallelDeflateSink::Factory());

    writer.StartPage();
    if (printing && Replays(*printing)) {
        writer.ReplayPage(printing->output);
    } else if (printing && options.copies > 1) {
        // Later copies of this page send the same image: it is encoded once.
        printing->output.clear();
        writer.KeepImage(&printing->output);
        if (writer.RenderPage(page)) {
            printing->outputGrey = grey;
        } else {
            printing->output = {};
        }
        printing->output.shrink_to_fit();
    } else {
        writer.RenderPage(page);  // without an encoder only the reset and the page end go out
    }
    writer.EndPage();
    GFX_CHECKPOINT();
    return 0;
}

bool DocumentProcessInk2::Replays(const StoredPage& stored) const {
    return !stored.output.empty() && stored.outputGrey == grey;
}

} // namespace tq::gfx
