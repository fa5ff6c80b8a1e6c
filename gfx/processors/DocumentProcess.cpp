#include "processors/DocumentProcess.h"

#include "processors/DumpPattern.h"
#include "common/GfxLog.h"
#include "common/PrivateFile.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tq::gfx {

DocumentProcess::DocumentProcess(const JobParams& initial) {
    DocumentProcess::Init(initial, true);
}

DocumentProcess::~DocumentProcess() { log::Flush(); }

void DocumentProcess::Init(const JobParams& next, bool reinit) {
    if (reinit) {
        params = next;
        // The device's option text dies with the device; a parked processor outlives it.
        optionText = next.options ? next.options : "";
        params.options = optionText.c_str();
        ParseOptions(optionText.c_str());
    }
    ParseClassOptions(OptionMap::Parse(optionText));
}

void DocumentProcess::ParseOptions(const char* text) {
    log::Write("parsing options: %s\n", text ? text : "");
    options.Reset();
    const OptionMap map = OptionMap::Parse(text);
    options.Read(map);
    dumpName = map.Text("dump_name");
    if (map.Has("start_doc")) startDocBytes = map.Bytes("start_doc");
    if (map.Has("end_doc")) endDocBytes = map.Bytes("end_doc");
    if (map.Has("start_page")) startPageBytes = map.Bytes("start_page");
    if (map.Has("end_page")) endPageBytes = map.Bytes("end_page");
    if (text && *text) options.text = text;
}

void DocumentProcess::ParseClassOptions(const OptionMap&) {}

bool DocumentProcess::StartDoc() {
    docOpen = true;
    docEnded = false;
    DocPrologue();
    DuplexCommand();
    if (!startDocBytes.empty()) Write(startDocBytes);
    if (options.collate && options.copies < 2) {
        log::Write("collating is meaningless with one copy, disable it\n");
        options.collate = false;
    }
    return true;
}

bool DocumentProcess::EndDoc() {
    ReleaseAll();
    FinishDocument();
    return true;
}

void DocumentProcess::FinishDocument() {
    if (!docOpen || docEnded) return;
    if (!endDocBytes.empty()) Write(endDocBytes);
    DocEpilogue();
    docEnded = true;
}

void DocumentProcess::DocPrologue() {}
void DocumentProcess::DocEpilogue() {}
void DocumentProcess::DuplexCommand() {}

bool DocumentProcess::IsDocumentOpen() const { return docOpen && !docEnded; }

bool DocumentProcess::SavePage(const PageImage& page, bool keep) {
    log::Write("saving page %u\n", pageNumber);
    if (!dumpName.empty()) DumpPage(page);
    return StorePage(page, keep);
}

namespace {

void logStored(const StoredPage& stored, bool keep) {
    if (stored.compressedSize > 0) {
        log::Write("page compressed to %llu\n", static_cast<unsigned long long>(stored.compressedSize));
    } else {
        if (keep) log::Write("failed to compress page, use original\n");
        log::Write("store page without compressing [%llu]\n", static_cast<unsigned long long>(stored.data.size()));
    }
}

} // namespace

bool DocumentProcess::StorePage(const PageImage& page, bool keep) {
    const bool inSurface = lentSurface && page.bits == lentSurface;
    auto stored = inSurface ? StoredPage::Borrow(page, keep) : StoredPage::Make(page, keep);
    if (!stored) {
        log::Write("failed to store page %u\n", pageNumber);
        return false;
    }
    if (!inSurface) logStored(*stored, keep);
    stored->number = pageNumber;
    store.push_back(std::move(stored));
    return true;
}

void DocumentProcess::ReturnSurface(bool) {
    for (const auto& stored : store) {
        if (!stored->borrowed) continue;
        if (!stored->Own(spareRows)) log::Write("failed to store page %u\n", stored->number);
        else logStored(*stored, stored->keep);
    }
    lentSurface = nullptr;
}

void DocumentProcess::DropFirst() {
    if (store.empty()) return;
    StoredPage& first = *store.front();
    if (first.compressedSize == 0 && first.data.capacity() > spareRows.capacity()) spareRows.swap(first.data);
    store.pop_front();
}

void DocumentProcess::DumpPage(const PageImage& page) {
    const auto name = FormatDumpName(dumpName, pageNumber);
    if (!name) {
        log::Write("dump name %s is not a pattern of one page number, no dump\n", dumpName.c_str());
        return;
    }
    // The name comes with the job's options: it names a file in the TMP folder, not a path.
    if (name->find('/') != std::string::npos) {
        log::Write("dump name %s leaves the TMP folder, no dump\n", name->c_str());
        return;
    }
    const std::string path = log::TempFolder() + "/" + *name;
    if (path.size() > 1023) return;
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
    if (!image) return;
    const std::size_t rowBytes = (std::size_t(page.width) * bpp + 7) / 8;
    const unsigned imagePitch = FreeImage_GetPitch(image);
    for (std::uint32_t y = 0; y < page.height; ++y)
        std::memcpy(FreeImage_GetScanLine(image, int(page.height - 1 - y)), page.Row(y),
                    std::min<std::size_t>(rowBytes, imagePitch));
    if (RGBQUAD* palette = FreeImage_GetPalette(image)) {
        if (bpp == 1) {
            palette[0] = RGBQUAD{255, 255, 255, 0};
            palette[1] = RGBQUAD{0, 0, 0, 0};
        } else {
            std::memcpy(palette, page.palette, sizeof(RGBQUAD) * (std::size_t(1) << bpp));
        }
    }
    FreeImage_SetDotsPerMeterX(image, unsigned(std::floor(page.xdpi * 1000.0 / 25.4)));
    FreeImage_SetDotsPerMeterY(image, unsigned(std::floor(page.ydpi * 1000.0 / 25.4)));
    log::Write("dumping image to %s\n", path.c_str());
    if (!SaveImagePrivately(format, image, path, format == FIF_PNG ? PNG_Z_BEST_SPEED : 0))
        log::Write("failed to dump image to %s\n", path.c_str());
    FreeImage_Unload(image);
}

void DocumentProcess::ReleasePage(StoredPage* page) {
    const auto it = std::find_if(store.begin(), store.end(),
                                 [page](const auto& stored) { return stored.get() == page; });
    if (it != store.end()) store.erase(it);
}

void DocumentProcess::ReleaseAll() {
    store.clear();
    spareRows = {};
}

bool DocumentProcess::Write(const void* data, std::size_t count) { return WriteJob(params, data, count); }

bool DocumentProcess::Write(const std::vector<std::uint8_t>& bytes) {
    return Write(bytes.data(), bytes.size());
}

} // namespace tq::gfx
