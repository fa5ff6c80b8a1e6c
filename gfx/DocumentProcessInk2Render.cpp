// Page rendering of the page-image processor.
#include "DocumentProcessInk2.h"
#include "GfxLog.h"

namespace tq::gfx {

int DocumentProcessInk2::ProcessPageInternal(const PageImage& page, bool last, bool back) {
    log::Write("DocumentProcessInk2::ProcessPageInternal: page %ux%u, last=%d, back=%d, not rendered\n",
               page.width, page.height, int(last), int(back));
    return 0;
}

} // namespace tq::gfx
