/*
 * Keeps the pages of a job until a subclass renders them, and sends the bytes that open and close
 * the document. Init copies the parameters and parses the option text, StartDoc writes the opening
 * bytes, SavePage appends to m_store, and FinishDocument writes the closing bytes. m_pageNumber is
 * only read here; the subclass advances it before saving a page. Stored rows are copied, adopted
 * or borrowed from the lent surface, and borrowed ones must be taken over in ReturnSurface before
 * the device draws there again.
 */
#include "processors/DocumentProcess.h"

#include "processors/DumpPattern.h"
#include "common/GfxLog.h"
#include "common/PrivateFile.h"
#include "system/System.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tq::gfx {

DocumentProcess::DocumentProcess(const JobParams& initial)
{
    // Virtual calls made during construction stop at this class, so ParseClassOptions does nothing
    // here and a subclass has to parse its own keys in its constructor.
    DocumentProcess::Init(initial, true);
}

DocumentProcess::~DocumentProcess()
{
    log::Flush();
}

void DocumentProcess::Init(const JobParams& next, bool reinit)
{
    if (reinit) {
        m_params = next;
        // The device's option text dies with the device; a parked processor outlives it.
        m_optionText = next.options ? next.options : "";
        // The copied pointer still refers to the caller's text, so it is redirected to the member
        // string.
        m_params.options = m_optionText.c_str();
        ParseOptions(m_optionText.c_str());
    }
    // Without reinit, only the class keys are read again, from the text kept by the last full
    // Init.
    ParseClassOptions(OptionMap::Parse(m_optionText));
}

void DocumentProcess::ParseOptions(const char* text)
{
    log::Write("parsing options: %s\n", text ? text : "");
    m_options.Reset();
    const OptionMap map = OptionMap::Parse(text);
    m_options.Read(map);
    m_dumpName = map.Text("dump_name");
    if (map.Has("start_doc"))
        m_startDocBytes = map.Bytes("start_doc");
    if (map.Has("end_doc"))
        m_endDocBytes = map.Bytes("end_doc");
    if (map.Has("start_page"))
        m_startPageBytes = map.Bytes("start_page");
    if (map.Has("end_page"))
        m_endPageBytes = map.Bytes("end_page");
    if (text && *text)
        m_options.text = text;
}

void DocumentProcess::ParseClassOptions(const OptionMap&)
{
}

bool DocumentProcess::StartDoc()
{
    m_docOpen = true;
    m_docEnded = false;
    DocPrologue();
    DuplexCommand();
    if (!m_startDocBytes.empty())
        Write(m_startDocBytes);
    // Collation makes a processor hold the whole document until EndDoc; with it off,
    // DocumentProcessInk1 can print pages as they arrive.
    if (m_options.collate && m_options.copies < 2) {
        log::Write("collating is meaningless with one copy, disable it\n");
        m_options.collate = false;
    }
    return true;
}

bool DocumentProcess::EndDoc()
{
    // Pages still stored are dropped unprinted, so a subclass that prints them at the end has to
    // do so before they are released.
    ReleaseAll();
    FinishDocument();
    return true;
}

void DocumentProcess::FinishDocument()
{
    // m_docOpen stays true after the end, so m_docEnded is what makes a second call return without
    // writing the closing bytes again.
    if (!m_docOpen || m_docEnded)
        return;
    if (!m_endDocBytes.empty())
        Write(m_endDocBytes);
    DocEpilogue();
    m_docEnded = true;
}

void DocumentProcess::DocPrologue()
{
}
void DocumentProcess::DocEpilogue()
{
}
void DocumentProcess::DuplexCommand()
{
}

bool DocumentProcess::IsDocumentOpen() const
{
    return m_docOpen && !m_docEnded;
}

bool DocumentProcess::SavePage(const PageImage& page, bool keep)
{
    log::Write("saving page %u\n", m_pageNumber);
    if (!m_dumpName.empty())
        DumpPage(page);
    return StorePage(page, keep);
}

namespace {

void logStored(const StoredPage& stored, bool keep)
{
    // A compressedSize of 0 marks raw rows; that counts as a failure only when keep asked for
    // compression.
    if (stored.compressedSize > 0) {
        log::Write("page compressed to %llu\n", static_cast<unsigned long long>(stored.compressedSize));
    } else {
        if (keep)
            log::Write("failed to compress page, use original\n");
        log::Write("store page without compressing [%llu]\n", static_cast<unsigned long long>(stored.RawSize()));
    }
}

} // namespace

bool DocumentProcess::StorePage(const PageImage& page, bool keep)
{
    // Only a page that begins exactly at the lent pointer is borrowed. The null test stops a page
    // without bits from matching when no surface is lent.
    const bool inSurface = m_lentSurface && page.bits == m_lentSurface;
    // Borrowed rows are logged once they are owned.
    return Keep(inSurface ? StoredPage::Borrow(page, keep) : StoredPage::Make(page, keep), keep, !inSurface);
}

bool DocumentProcess::StorePage(const PageImage& page, std::unique_ptr<std::uint8_t[]> rows, bool keep)
{
    return Keep(StoredPage::Adopt(page, std::move(rows), keep), keep, true);
}

bool DocumentProcess::Keep(std::unique_ptr<StoredPage> stored, bool keep, bool logged)
{
    if (!stored) {
        log::Write("failed to store page %u\n", m_pageNumber);
        return false;
    }
    if (logged)
        logStored(*stored, keep);
    // The number is stamped now because m_pageNumber has usually moved on by the time the page is
    // printed.
    stored->number = m_pageNumber;
    m_store.push_back(std::move(stored));
    return true;
}

void DocumentProcess::ReturnSurface(bool)
{
    for (const auto& stored : m_store) {
        if (!stored->borrowed)
            continue;
        if (!stored->Own(m_spareRows))
            log::Write("failed to store page %u\n", stored->number);
        else
            logStored(*stored, stored->keep);
    }
    // Cleared once the borrowed pages have been dealt with; until LendSurface is called again,
    // StorePage borrows nothing.
    m_lentSurface = nullptr;
}

void DocumentProcess::DropFirst()
{
    if (m_store.empty())
        return;
    StoredPage& first = *m_store.front();
    // The larger buffer survives: with 1 MB spare and a raw page of 4 MB, the 4 MB is kept and the
    // 1 MB goes with the page. Compressed data is not worth keeping for raw rows.
    if (first.compressedSize == 0 && first.data.capacity() > m_spareRows.capacity())
        m_spareRows.swap(first.data);
    m_store.pop_front();
}

void DocumentProcess::DumpPage(const PageImage& page)
{
    const auto name = FormatDumpName(m_dumpName, m_pageNumber);
    if (!name) {
        log::Write("dump name %s is not a pattern of one page number, no dump\n", m_dumpName.c_str());
        return;
    }
    // The name comes with the job's options: it names a file in the TMP folder, not a path.
    if (name->find('/') != std::string::npos) {
        log::Write("dump name %s leaves the TMP folder, no dump\n", name->c_str());
        return;
    }
    const std::string path = sys::tempPath() + "/" + *name;
    if (path.size() > 1023)
        return;
    // The extension in the dump name picks the file format, so a name without a known one gives no
    // dump.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN) {
        log::Write("no image format for %s\n", path.c_str());
        return;
    }
    const unsigned bpp = page.bitsPerPixel;
    if (!page.bits || page.width == 0 || page.height == 0 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return;
    FIBITMAP* image = FreeImage_Allocate(int(page.width), int(page.height), int(bpp));
    if (!image)
        return;
    // Bits are rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 30 bytes at 24 bits.
    const std::size_t rowBytes = (std::size_t(page.width) * bpp + 7) / 8;
    const unsigned imagePitch = FreeImage_GetPitch(image);
    // FreeImage counts scan lines from the bottom, so row 0 goes to line height - 1. Its lines are
    // padded, hence the copy length is the smaller of the two row sizes.
    for (std::uint32_t y = 0; y < page.height; ++y)
        std::memcpy(FreeImage_GetScanLine(image, int(page.height - 1 - y)), page.Row(y),
                    std::min<std::size_t>(rowBytes, imagePitch));
    // FreeImage returns null for 24 and 32 bits, which have no palette. One-bit pages get white
    // for 0 and black for 1, since a set bit is ink; 4 and 8 bits copy 16 or 256 entries from the
    // page.
    if (RGBQUAD* palette = FreeImage_GetPalette(image)) {
        if (bpp == 1) {
            palette[0] = RGBQUAD{255, 255, 255, 0};
            palette[1] = RGBQUAD{0, 0, 0, 0};
        } else {
            std::memcpy(palette, page.palette, sizeof(RGBQUAD) * (std::size_t(1) << bpp));
        }
    }
    // Dots per inch become dots per metre: 600 dpi gives 23622.
    FreeImage_SetDotsPerMeterX(image, unsigned(std::floor(page.xdpi * 1000.0 / 25.4)));
    FreeImage_SetDotsPerMeterY(image, unsigned(std::floor(page.ydpi * 1000.0 / 25.4)));
    log::Write("dumping image to %s\n", path.c_str());
    if (!SaveImagePrivately(format, image, path, format == FIF_PNG ? PNG_Z_BEST_SPEED : 0))
        log::Write("failed to dump image to %s\n", path.c_str());
    FreeImage_Unload(image);
}

void DocumentProcess::ReleasePage(StoredPage* page)
{
    // Matched by address; a page that is not in the store is ignored.
    const auto it =
        std::find_if(m_store.begin(), m_store.end(), [page](const auto& stored) { return stored.get() == page; });
    if (it != m_store.end())
        m_store.erase(it);
}

void DocumentProcess::ReleaseAll()
{
    m_store.clear();
    m_spareRows = {};
}

bool DocumentProcess::Write(const void* data, std::size_t count)
{
    return WriteJob(m_params, data, count);
}

bool DocumentProcess::Write(const std::vector<std::uint8_t>& bytes)
{
    return Write(bytes.data(), bytes.size());
}

} // namespace tq::gfx
