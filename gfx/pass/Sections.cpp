#include "pass/Sections.h"

#include "common/GfxLog.h"

namespace tq::gfx {

namespace {

void LogSection(const Section& s)
{
    log::Write("vertical section: %u-%u[%u]\n", s.start, s.end, s.Height());
}

} // namespace

std::vector<Section> FindSections(const std::vector<std::uint32_t>& rows, ContentRange range)
{
    std::vector<Section> sections;
    bool inside = true;
    std::uint32_t start = range.first;
    for (std::uint32_t y = range.first; y < range.last; ++y) {
        const bool ink = rows[y] != 0;
        if (inside && !ink) {
            sections.push_back({start, y});
            LogSection(sections.back());
            inside = false;
        } else if (!inside && ink) {
            start = y;
            inside = true;
        }
    }
    if (inside && range.first < range.last) {
        sections.push_back({start, range.last});
        LogSection(sections.back());
    }
    return sections;
}

void MergeSections(std::vector<Section>& sections, std::uint32_t bandHeight)
{
    log::Write("recalculate sections\n");
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
            if (sections[i + 1].end - sections[i].start <= bandHeight) {
                sections[i].end = sections[i + 1].end;
                sections.erase(sections.begin() + long(i) + 1);
                merged = true;
                break;
            }
        }
    }
    for (const Section& s : sections)
        LogSection(s);
}

} // namespace tq::gfx
