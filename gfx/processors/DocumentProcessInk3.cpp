/*
 * Adds the dup_red key to the options of the one-colour processor. The constructor parses all
 * class keys again because the base constructors cannot reach this override.
 */
#include "processors/DocumentProcessInk3.h"

#include "common/GfxLog.h"

namespace tq::gfx {

DocumentProcessInk3::DocumentProcessInk3(const JobParams& initial)
    : DocumentProcessInk1(initial)
{
    ParseClassOptions(OptionMap::Parse(m_optionText));
    log::Write("%s\n", "DocumentProcessInk3::DocumentProcessInk3");
}

DocumentProcessInk3::~DocumentProcessInk3() = default;

void DocumentProcessInk3::ParseClassOptions(const OptionMap& map)
{
    DocumentProcessInk1::ParseClassOptions(map);
    // Only the low byte counts: 1 sets the flag, 256 clears it.
    if (map.Has("dup_red"))
        m_dupRed = (map.Integer("dup_red") & 0xFF) != 0;
}

} // namespace tq::gfx
