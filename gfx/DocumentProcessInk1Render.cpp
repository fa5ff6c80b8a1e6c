// Page rendering of the one-colour head-pass processor.
#include "DocumentProcessInk1.h"
#include "GfxLog.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

namespace tq::gfx {

int DocumentProcessInk1::ProcessPageInternal(const PageImage& page, bool last, bool back) {
    const PassPageJob job = MakePassPageJob(params, ink1, last, startPageBytes, endPageBytes);
    // The back flag counts only when duplex is 2; with any other setting a back page is handled
    // like a front page.
    const bool turnBack = options.duplex == 2 && back;
    return ProcessPassPage(page, turnBack,
                           [this](const PageImage& in, PageImage& out) { return ConvertColorToMono(in, out); },
                           job);
}

bool DocumentProcessInk1::ConvertColorToMono(const PageImage& page, PageImage& out) {
    MonoSettings settings;
    settings.gamma = options.gamma;
    settings.threshold = ink1.threshold;
    OwnedPage mono;
    if (!ConvertToMono(page, settings, mono))
        return false;
    // The fields are copied first, then the row buffer is released from its owner into out.
    // Without the release it would be freed on return; now whoever holds out must free it. On
    // failure out stays untouched.
    out = mono.page;
    out.bits = mono.bits.release();
    return true;
}

} // namespace tq::gfx
