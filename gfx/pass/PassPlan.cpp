#include "pass/PassPlan.h"

#include "common/GfxLog.h"
#include "pass/PassFrames.h"

#include <algorithm>

namespace tq::gfx {

namespace {

class Planner {
public:
    Planner(PassWriter& writer, const PageImage& mono, ContentRange range, const std::vector<Section>& sections,
            const PassPlan& plan)
        : m_w(writer)
        , m_page(mono)
        , m_range(range)
        , m_sections(sections)
        , m_plan(plan)
        , m_band(writer.BandHeight())
    {
    }

    void Run()
    {
        m_w.StartPage();
        m_w.FeedRows(m_range.first);
        switch (m_plan.passMode) {
        case 1:
            TwoPhaseOverPage();
            break;
        case 2:
            TwoPhaseOverContent();
            break;
        case 3:
            EachSection([&](std::size_t i) { TwoPhaseSection(i); });
            break;
        case 4:
            FourPhaseOverContent();
            break;
        case 5:
            EachSection([&](std::size_t i) { FourPhaseSection(i); });
            break;
        default:
            EachSection([&](std::size_t i) { SinglePassSection(i, true); });
            break;
        }
        m_w.EndPage();
    }

private:
    // Steps of at least one row, so that a head of very few rows cannot stall a loop.
    std::uint32_t Step(std::uint32_t rows) const { return std::max<std::uint32_t>(rows, 1); }
    bool HasNext(std::size_t i) const { return i + 1 < m_sections.size(); }

    void Unidir(bool on)
    {
        if (m_plan.preferUnidir)
            m_w.SetUnidirectional(on);
    }
    void Hint(std::uint32_t rows)
    {
        if (!m_plan.bandHint)
            return;
        const auto bytes = BandHintCommand(std::uint16_t(m_w.HeadRows(rows)));
        m_w.Send(bytes.data(), bytes.size());
    }
    void GapFeed(std::size_t i)
    {
        if (HasNext(i))
            m_w.FeedRows(m_sections[i + 1].start - m_sections[i].end);
    }

    // Rows [y, y + rows) of the page ANDed with the mask of their row entry, then the band out.
    template <std::size_t Phases, std::size_t Entries>
    void MaskedPass(std::uint32_t y, std::uint32_t rows, const std::uint8_t (&masks)[Phases][Entries], unsigned phase,
                    unsigned entries)
    {
        rows = std::min(rows, m_page.height - y);
        for (std::uint32_t r = y; r < y + rows; ++r)
            m_w.AddMaskedRow(m_page.Row(r), masks[phase][r % entries], false);
        m_w.Flush(false);
    }

    void SinglePassSection(std::size_t i, bool hints)
    {
        const Section& s = m_sections[i];
        log::Write("<0>%u-%u[%u]\n", s.start, s.end, s.Height());
        if (hints)
            Hint(s.Height());
        for (std::uint32_t y = s.start; y < s.end; ++y)
            m_w.AddRow(m_page.Row(y), true);
        m_w.Flush(HasNext(i));
    }

    template <typename Print> void EachSection(Print print)
    {
        for (std::size_t i = 0; i < m_sections.size(); ++i) {
            print(i);
            GapFeed(i);
        }
    }

    void TwoPhaseOverPage()
    {
        Unidir(true);
        std::uint32_t y = m_range.first;
        unsigned phase = 0;
        bool opening = true;
        while (y < m_page.height) {
            const std::uint32_t rows = opening ? m_band / 2 : std::min<std::uint32_t>(m_band, m_page.height - y);
            log::Write("<1>%u-%u[%u],odd=%u\n", y, y + rows, rows, phase);
            MaskedPass(y, rows, kTwoPhaseMasks, phase, 2);
            phase = 1 - phase;
            std::uint32_t advance = 0;
            const std::uint32_t stride = Step(m_band > 0 ? m_band - 1 : 0);
            if (opening) {
                opening = false;
            } else if (m_page.height - y > m_band / 2 && m_page.height - y > stride) {
                advance = stride;
                m_w.FeedRows(advance);
            } else {
                // A pass that would start below the page prints nothing; feeding for it would
                // move the paper past the page end and shift the next sheet.
                advance = m_page.height - y;
            }
            y += advance;
            if (advance % 2)
                phase = 1 - phase;
        }
    }

    // One interlaced sweep: passes start in rows [from, to) and print no lower than bottom.
    struct Sweep {
        std::uint32_t from, to, bottom;
        unsigned maskEntries;    // rows of the mask cycle
        std::uint32_t feedAbove; // full bands step on while more rows than this remain to bottom
        bool hints;
        bool feedRest; // feed to bottom after the last pass: a section follows
    };

    // Phases - 1 opening passes at the first row, each a step taller, then full bands a step
    // apart, the step being band / Phases; each pass takes the next phase's mask.
    template <std::size_t Phases, std::size_t Entries>
    void Interlace(const std::uint8_t (&masks)[Phases][Entries], const Sweep& s)
    {
        Unidir(true);
        const std::uint32_t step = Step(m_band / Phases);
        std::uint32_t y = s.from;
        unsigned phase = 0;
        bool opening = true;
        while (y < s.to) {
            const std::uint32_t rows =
                opening ? (phase + 1) * (m_band / Phases) : std::min<std::uint32_t>(m_band, s.bottom - y);
            log::Write("<1>%u-%u[%u],%s=%u\n", y, y + rows, rows, Phases == 2 ? "odd" : "phase", phase);
            if (s.hints)
                Hint(rows);
            MaskedPass(y, rows, masks, phase, s.maskEntries);
            phase = (phase + 1) % Phases;
            if (opening) {
                opening = phase != Phases - 1;
            } else if (s.bottom - y > s.feedAbove) {
                m_w.FeedRows(step);
                y += step;
            } else {
                if (s.feedRest)
                    m_w.FeedRows(s.bottom - y);
                y = s.bottom;
            }
        }
    }

    // A section no taller than a band needs no interlace: one pass, in both directions.
    bool PrintedWhole(std::size_t i, bool hints)
    {
        if (m_sections[i].Height() > m_band)
            return false;
        Unidir(false);
        SinglePassSection(i, hints);
        return true;
    }

    void TwoPhaseOverContent()
    {
        Interlace(kTwoPhaseMasks, {.from = m_range.first,
                                   .to = m_range.last,
                                   .bottom = m_page.height,
                                   .maskEntries = 2,
                                   .feedAbove = m_band / 2,
                                   .hints = false,
                                   .feedRest = false});
    }

    void TwoPhaseSection(std::size_t i)
    {
        const Section& s = m_sections[i];
        if (!PrintedWhole(i, true))
            Interlace(kTwoPhaseMasks, {.from = s.start,
                                       .to = s.end,
                                       .bottom = s.end,
                                       .maskEntries = 2,
                                       .feedAbove = m_band / 2,
                                       .hints = true,
                                       .feedRest = HasNext(i)});
    }

    // Over the content the four-phase masks cycle every two rows, and a band steps on while a
    // quarter band remains; over a section they cycle every four rows and half a band must remain.
    void FourPhaseOverContent()
    {
        Interlace(kFourPhaseMasks, {.from = m_range.first,
                                    .to = m_range.last,
                                    .bottom = m_page.height,
                                    .maskEntries = 2,
                                    .feedAbove = m_band / 4,
                                    .hints = false,
                                    .feedRest = false});
    }

    void FourPhaseSection(std::size_t i)
    {
        const Section& s = m_sections[i];
        if (!PrintedWhole(i, false))
            Interlace(kFourPhaseMasks, {.from = s.start,
                                        .to = s.end,
                                        .bottom = s.end,
                                        .maskEntries = 4,
                                        .feedAbove = m_band / 2,
                                        .hints = false,
                                        .feedRest = HasNext(i)});
    }

    PassWriter& m_w;
    const PageImage& m_page;
    ContentRange m_range;
    const std::vector<Section>& m_sections;
    PassPlan m_plan;
    std::uint32_t m_band;
};

} // namespace

void PrintPasses(PassWriter& writer, const PageImage& mono, ContentRange range, const std::vector<Section>& sections,
                 const PassPlan& plan)
{
    Planner(writer, mono, range, sections, plan).Run();
}

} // namespace tq::gfx
