/*
 * Decides when and in what order stored pages are printed. An arriving page triggers the printing
 * of those before it, because only then is it known that they are not the last; EndDoc prints the
 * rest. Collated jobs wait entirely for EndDoc, since each set needs every page. All printing goes
 * through PrintStored and RenderStored to the virtual ProcessPageInternal, so subclasses change
 * the rendering and keep the order.
 */
#include "processors/DocumentProcessInk1.h"

#include "common/GfxLog.h"

#include <memory>

namespace tq::gfx {
namespace {

constexpr std::uint8_t kReset[] = {0x1B, 0x40}; // ESC @: printer reset, document start
// ESC & l S n: two-sided printing; n follows below.
constexpr std::uint8_t kDuplexPrefix[] = {0x1B, 0x26, 0x6C, 0x53};

std::uint8_t duplexValue(std::uint8_t duplex)
{
    // The printer numbers the modes the other way round: the option's 2, whose back sides
    // TurnsBack turns, is sent as 1, and 1 as 2.
    switch (duplex) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// A key that is absent leaves its field as it was, so reading a second map only overrides what
// that map names.
void Ink1Options::Read(const OptionMap& map)
{
    if (map.Has("nouse_eject"))
        nouseEject = map.Flag("nouse_eject");
    if (map.Has("time_stamp"))
        timeStamp = std::uint32_t(map.Integer("time_stamp"));
    if (map.Has("prefer_unidir"))
        preferUnidir = map.Flag("prefer_unidir");
    if (map.Has("threshold"))
        threshold = std::uint8_t(map.Integer("threshold"));
    if (map.Has("use_locpos"))
        useLocpos = map.Flag("use_locpos");
    if (map.Has("band_hint"))
        bandHint = map.Flag("band_hint");
}

DocumentProcessInk1::DocumentProcessInk1(const JobParams& initial)
    : DocumentProcess(initial)
{
    GFX_CHECKPOINT();
    // The base constructor could not reach this class's override, and m_ink1 did not exist yet, so
    // the keys are read here.
    ParseClassOptions(OptionMap::Parse(m_optionText));
    log::Write("%s\n", "DocumentProcessInk1::DocumentProcessInk1");
}

DocumentProcessInk1::~DocumentProcessInk1() = default;

void DocumentProcessInk1::ParseClassOptions(const OptionMap& map)
{
    m_ink1.Read(map);
}

void DocumentProcessInk1::DocPrologue()
{
    Write(kReset, sizeof kReset);
}

void DocumentProcessInk1::DuplexCommand()
{
    if (m_options.duplex == 0)
        return;
    std::uint8_t command[sizeof kDuplexPrefix + 1];
    std::copy(std::begin(kDuplexPrefix), std::end(kDuplexPrefix), command);
    // The value goes out as a raw byte, not a digit: duplex 1 sends 1B 26 6C 53 02.
    command[sizeof kDuplexPrefix] = duplexValue(m_options.duplex);
    Write(command, sizeof command);
}

bool DocumentProcessInk1::SavePage(const PageImage& page, bool keep)
{
    log::Write("saving page %u\n", m_pageNumber);
    if (!m_dumpName.empty())
        DumpPage(page);
    PageImage mono;
    if (!ConvertColorToMono(page, mono))
        return StorePage(page, keep);
    // Takes over the array ConvertColorToMono allocated, so it is freed on every path; StorePage
    // then adopts it without a copy.
    std::unique_ptr<std::uint8_t[]> owned(mono.bits);
    return StorePage(mono, std::move(owned), keep);
}

int DocumentProcessInk1::PrintStored(StoredPage& stored, bool last, bool back, std::uint32_t copy)
{
    // The stored rows are unpacked only when the renderer will read them. When an earlier copy
    // left its output or passes, the header alone is enough.
    if (!Replays(stored) && !ResendsPasses(stored, back))
        return PrintStored(stored, StoredPageView(stored), last, back, copy);
    log::Write("page %u, %u/%u copies\n", stored.number, copy, unsigned(m_options.copies));
    return RenderStored(stored, stored.header, last, back);
}

int DocumentProcessInk1::PrintStored(StoredPage& stored, const StoredPageView& view, bool last, bool back,
                                     std::uint32_t copy)
{
    log::Write("page %u, %u/%u copies\n", stored.number, copy, unsigned(m_options.copies));
    if (!view.Valid()) {
        log::Write("failed to restore page %u\n", stored.number);
        return -1;
    }
    return RenderStored(stored, view.Page(), last, back);
}

int DocumentProcessInk1::RenderStored(StoredPage& stored, const PageImage& page, bool last, bool back)
{
    // Renderers read pageNumber as the number of the page they render.
    const std::uint32_t received = m_pageNumber;
    // While page 3 is being received, page 2 may be printing: the number is 2 during the render
    // and 3 again afterwards, so that counting goes on correctly. m_printing lets the renderer
    // find what earlier copies kept.
    m_pageNumber = stored.number;
    m_printing = &stored;
    const int result = ProcessPageInternal(page, last, back);
    m_printing = nullptr;
    m_pageNumber = received;
    return result;
}

bool DocumentProcessInk1::Replays(const StoredPage&) const
{
    // This class keeps passes rather than finished output, so its repeated copies are recognised
    // by ResendsPasses instead.
    return false;
}

int DocumentProcessInk1::PrintCopiesOfFirst(bool lastItem)
{
    int result = 0;
    const std::uint32_t copies = m_options.copies;
    // One view serves all copies. The store must not be empty here.
    const StoredPageView view(*m_store[0]);
    for (std::uint32_t copy = 1; copy <= copies; ++copy)
        result = PrintStored(*m_store[0], view, lastItem && copy == copies, false, copy);
    DropFirst();
    return result;
}

void DocumentProcessInk1::ReturnSurface(bool nextPage)
{
    // If no page follows, this one may be the last and has to wait for EndDoc to be printed with
    // last set; the base call then gives it its own rows. After printing here the store is empty,
    // so ProcessPage does not print the page again.
    if (nextPage && !m_options.collate && m_options.duplex == 0 && m_store.size() == 1 && m_store[0]->borrowed)
        PrintCopiesOfFirst(false);
    DocumentProcess::ReturnSurface(nextPage);
}

int DocumentProcessInk1::ProcessPage(const PageImage& page)
{
    ++m_pageNumber;
    log::Write("getting page %u\n", m_pageNumber);
    GFX_CHECKPOINT();
    int result = 0;
    const std::uint32_t copies = m_options.copies;
    if (!m_options.collate) {
        if (m_options.duplex != 0) {
            // A sheet waits for both sides: page 3 arriving prints pages 1 and 2, front and back
            // in turn for each copy.
            if (m_store.size() >= 2) {
                for (std::uint32_t copy = 1; copy <= copies; ++copy) {
                    PrintStored(*m_store[0], false, false, copy);
                    result = PrintStored(*m_store[1], false, true, copy);
                }
                DropFirst();
                DropFirst();
            }
        } else if (!m_store.empty()) {
            result = PrintCopiesOfFirst(false);
        }
    }
    GFX_CHECKPOINT();
    // A one-sided single copy leaves the store as soon as the next page comes, so compressing it
    // would gain little; stored raw, its memory can be reused through DropFirst.
    const bool keep = m_options.duplex != 0 || m_options.copies > 1;
    SavePage(page, keep);
    GFX_CHECKPOINT();
    log::Flush();
    // The result belongs to the earlier pages printed by this call, and is 0 when none were.
    return result;
}

bool DocumentProcessInk1::EndDoc()
{
    log::Write("DocumentProcessInk1::EndDoc\n");
    const std::size_t n = m_store.size();
    const std::uint32_t copies = m_options.copies;
    const bool twoSided = m_options.duplex != 0;
    if (m_options.collate) {
        // Three one-sided pages in two copies come out as 1 2 3 1 2 3, with last set on page 3 of
        // both sets.
        for (std::uint32_t copy = 1; copy <= copies; ++copy) {
            for (std::size_t i = 0; i < n; i += twoSided ? 2 : 1) {
                // With an odd count the final page has no partner: of 5 pages, 1-2 and 3-4 are
                // sheets and 5 is printed alone as a front.
                if (twoSided && i + 1 < n) {
                    PrintStored(*m_store[i], false, false, copy);
                    PrintStored(*m_store[i + 1], i + 1 == n - 1, true, copy);
                } else {
                    PrintStored(*m_store[i], i == n - 1, false, copy);
                }
            }
        }
    } else {
        for (std::size_t i = 0; i < n; i += twoSided ? 2 : 1) {
            // Uncollated, last is set once in the whole job: on the final copy of the final page,
            // or on its back side when it is a sheet.
            const bool lastItem = i + (twoSided ? 2 : 1) >= n;
            if (twoSided && i + 1 < n) {
                for (std::uint32_t copy = 1; copy <= copies; ++copy) {
                    PrintStored(*m_store[i], false, false, copy);
                    PrintStored(*m_store[i + 1], lastItem && copy == copies, true, copy);
                }
            } else {
                const StoredPageView view(*m_store[i]);
                for (std::uint32_t copy = 1; copy <= copies; ++copy)
                    PrintStored(*m_store[i], view, lastItem && copy == copies, false, copy);
            }
        }
    }
    // Every page has been rendered by now, so the closing bytes follow the last of them.
    ReleaseAll();
    FinishDocument();
    log::Flush();
    return true;
}

} // namespace tq::gfx
