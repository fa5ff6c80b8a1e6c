#include "processors/DocumentProcessInk2.h"

#include "common/GfxLog.h"

namespace tq::gfx {
namespace {

constexpr char kUniversalExit[] = "\x1b%-12345X"; // leaves the printer language

} // namespace

DocumentProcessInk2::DocumentProcessInk2(const JobParams& initial)
    : DocumentProcessInk1(initial)
{
    ParseClassOptions(OptionMap::Parse(m_optionText));
    log::Write("%s\n", "DocumentProcessInk2::DocumentProcessInk2");
}

DocumentProcessInk2::~DocumentProcessInk2() = default;

// The Ink1 keys were read by the Ink1 constructor; a re-initialisation reads only these.
void DocumentProcessInk2::ParseClassOptions(const OptionMap& map)
{
    if (map.Has("quality"))
        m_quality = std::uint8_t(map.Integer("quality"));
    if (map.Has("grey"))
        m_grey = map.Flag("grey");
}

void DocumentProcessInk2::DocPrologue()
{
}
void DocumentProcessInk2::DuplexCommand()
{
}

bool DocumentProcessInk2::SavePage(const PageImage& page, bool keep)
{
    return DocumentProcess::SavePage(page, keep);
}
void DocumentProcessInk2::DocEpilogue()
{
    Write(kUniversalExit, sizeof kUniversalExit - 1);
}

} // namespace tq::gfx
