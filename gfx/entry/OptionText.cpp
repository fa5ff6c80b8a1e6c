/*
 * Builds the option text from the public DEVMODE, mapping vertical duplex to 2, horizontal to 1
 * and anything else to 0, as in "scale=100:copies=1:duplex=2".
 */
#include "entry/OptionText.h"

namespace tq::gfx {

std::string DevmodeOptionText(const tq::engine::DEVMODEW& dm)
{
    using namespace tq::engine;
    const int duplex = dm.dmDuplex == DMDUP_VERTICAL ? 2 : dm.dmDuplex == DMDUP_HORIZONTAL ? 1 : 0;
    std::string text = "scale=" + std::to_string(dm.dmScale) + ":copies=" + std::to_string(dm.dmCopies) +
                       ":duplex=" + std::to_string(duplex);
    if (dm.dmCollate == DMCOLLATE_TRUE)
        text += ":collate=1";
    return text;
}

} // namespace tq::gfx
