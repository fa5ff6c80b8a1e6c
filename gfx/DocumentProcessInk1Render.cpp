// Page rendering of the one-colour head-pass processor.
#include "DocumentProcessInk1.h"
#include "GfxLog.h"

namespace tq::gfx {

int DocumentProcessInk1::ProcessPageInternal(const PageImage& page, bool last, bool back) {
    log::Write("DocumentProcessInk1::ProcessPageInternal: page %ux%u, last=%d, back=%d, not rendered\n",
               page.width, page.height, int(last), int(back));
    return 0;
}

bool DocumentProcessInk1::ConvertColorToMono(const PageImage& page, PageImage& out) {
    (void)out;
    log::Write("DocumentProcessInk1::ConvertColorToMono: %u bpp page not converted\n",
               unsigned(page.bitsPerPixel));
    return false;
}

} // namespace tq::gfx
