// Page splitting and rendering of the black-and-red processor.
#include "DocumentProcessInk3.h"
#include "GfxLog.h"

namespace tq::gfx {

// Adds only the log line: storing, the use of keep and the result are those of
// DocumentProcessInk1::SavePage, so a change there changes this processor too.
bool DocumentProcessInk3::SavePage(const PageImage& page, bool keep) {
    log::Write("DocumentProcessInk3::SavePage: page stored without black/red split\n");
    return DocumentProcessInk1::SavePage(page, keep);
}

int DocumentProcessInk3::ProcessPageInternal(const PageImage& page, bool last, bool back) {
    log::Write("DocumentProcessInk3::ProcessPageInternal: page %ux%u, last=%d, back=%d, not rendered\n",
               page.width, page.height, int(last), int(back));
    return 0;
}

} // namespace tq::gfx
