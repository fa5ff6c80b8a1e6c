// Page rendering of the page-image processor: one DCRASTER image per page.
#include "DocumentProcessInk2.h"
#include "GfxLog.h"
#include "dcraster/ParallelDeflateSink.h"
#include "dcraster/RasterObjectWriter.h"

namespace tq::gfx {

int DocumentProcessInk2::ProcessPageInternal(const PageImage& page, bool last, bool /*back: not used here*/) {
    log::Write("%s: size=%ux%u, unit=%ux%u, resolution=%ux%u, pins=%u, bpp=%u, pitch=%d\n",
               "DocumentProcessInk2::ProcessPageInternal", page.width, page.height, unsigned(params.deviceXRes),
               unsigned(params.deviceYRes), unsigned(page.xdpi), unsigned(page.ydpi), unsigned(params.pins),
               unsigned(page.bitsPerPixel), int(page.pitch));
    if (page.xdpi == 0 || page.ydpi == 0) {
        log::Write("resolution is invalid\n");
        return -1;
    }
    if (page.width == 0 || page.height == 0) {
        log::Write("raster size is invalid\n");
        return -1;
    }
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
