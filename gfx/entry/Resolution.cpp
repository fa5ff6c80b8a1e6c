/*
 * Turns the DEVMODE's two resolution fields into dots per inch and a pass mode, and separately
 * fits one axis to the print head's resolution.
 */
#include "entry/Resolution.h"

#include <Ddi.h>

#include <initializer_list>

namespace tq::gfx {

PageResolution ResolvePageResolution(short printQuality, short yResolution)
{
    using namespace tq::engine;
    PageResolution r;
    r.xdpi = std::uint16_t(printQuality);
    r.ydpi = std::uint16_t(yResolution);
    r.passMode = 0;
    // A positive y resolution rules out the quality presets: -4 with 600 gives 600 x 600, pass
    // mode 0.
    if (yResolution > 0) {
        if (printQuality < 0)
            r.xdpi = std::uint16_t(yResolution);
        return r;
    }
    switch (printQuality) {
    case DMRES_HIGH:
        r = {600, 600, 2};
        break;
    case DMRES_MEDIUM:
        r = {600, 600, 3};
        break;
    case DMRES_LOW:
    case DMRES_DRAFT:
        r = {300, 600, 0};
        break;
    default:
        if (printQuality > 0)
            r = {std::uint16_t(printQuality), std::uint16_t(printQuality), 0};
        else
            r = {600, 600, 0};
    }
    return r;
}

std::uint16_t FitToHead(std::uint16_t dpi, std::uint16_t deviceRes, bool& changed)
{
    changed = false;
    // With a 1200 head, 300 passes at divisor 4, while 400 matches none and becomes 600. The
    // remainder test stops a truncated quotient from matching.
    for (unsigned divisor : {1u, 2u, 4u, 8u})
        if (dpi != 0 && deviceRes % divisor == 0 && dpi == deviceRes / divisor)
            return dpi;
    changed = true;
    return std::uint16_t(deviceRes / 2);
}

} // namespace tq::gfx
