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
    writer.RenderPage(page);  // without an encoder only the reset and the page end go out
    writer.EndPage();
    GFX_CHECKPOINT();
    return 0;
}

} // namespace tq::gfx
