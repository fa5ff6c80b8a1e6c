// Graphics core, per A4 page at 600 dpi: the hand-over of a drawn page from the surface to
// the processor (portrait, and landscape with its quarter turn), storing a page raw and
// compressed, inflating a stored page, and the module's whole one-page job in this process
// (device, surface, page drawn from memory, rendering, end of document). The same job with
// the image file read and the stream written, in a tqink-render process of its own, is
// TqinkRender in gfx_pass_bench. Pages come from shared/pages/make-pages (PPM), found through
// --pages=DIR or the environment variable TQ_BENCH_PAGES; without them nothing is measured.
#include <DocumentProcessInk1.h>
#include <DriverEntry.h>
#include <DriverHost.h>
#include <GfxLog.h>
#include <EngServices.h>
#include <PrinterChannel.h>
#include <PrinterDevice.h>
#include <StoredPage.h>

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace tq::gfx;
using namespace tq::engine;

// A page in the surface's layout: 24-bit rows, top first, stride rounded to 4 bytes.
struct BenchPage {
    std::vector<std::uint8_t> pixels;
    PageImage image;
};

bool loadPage(const std::string& path, BenchPage& page) {
    FIBITMAP* bitmap = FreeImage_Load(FIF_PPMRAW, path.c_str(), 0);
    if (!bitmap) return false;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(bitmap);
    FreeImage_Unload(bitmap);
    if (!rgb) return false;
    const unsigned width = FreeImage_GetWidth(rgb), height = FreeImage_GetHeight(rgb);
    const unsigned pitch = (width * 3 + 3) & ~3u;
    page.pixels.assign(std::size_t(pitch) * height, 0);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&page.pixels[std::size_t(y) * pitch], FreeImage_GetScanLine(rgb, int(height - 1 - y)), width * 3);
    FreeImage_Unload(rgb);
    page.image.bits = page.pixels.data();
    page.image.width = width;
    page.image.height = height;
    page.image.pitch = std::int32_t(pitch);
    page.image.xdpi = page.image.ydpi = 600;
    page.image.bitsPerPixel = 24;
    return true;
}

// Takes the handed-over page and does nothing with it, so only the hand-over is measured.
class NullProcessor : public DocumentProcessInk1 {
public:
    using DocumentProcessInk1::DocumentProcessInk1;
    int ProcessPage(const PageImage& page) override {
        benchmark::DoNotOptimize(page.bits[0]);
        return 0;
    }
};

class NullChannel : public PrinterChannel {
public:
    std::uint32_t write(const void*, std::uint32_t count) override { return count; }
};

class CountingChannel : public PrinterChannel {
public:
    std::uint32_t write(const void*, std::uint32_t count) override {
        bytes += count;
        return count;
    }
    std::uint64_t bytes = 0;
};

void handOver(benchmark::State& state, const BenchPage* page, bool landscape) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    widen("A4", dm.dmFormName, CCHFORMNAME);
    dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;
    NullChannel channel;
    HDEV hdev = EngCreateDeviceHandle();
    auto device = PrinterDevice::Create(&dm, nullptr, hdev, nullptr, &channel);
    if (!device || !device->EnableSurface()) {
        state.SkipWithError("no device");
        return;
    }
    EngSetDevicePdev(hdev, reinterpret_cast<DHPDEV>(device.get()));
    device->processor = std::make_unique<NullProcessor>(device->MakeJobParams());
    SURFOBJ* so = EngLockSurface(device->hsurf);
    so->dhpdev = reinterpret_cast<DHPDEV>(device.get());
    // The page drawn once; each round erases and hands over, as the engine's page cycle does.
    const std::size_t rowBytes = std::min<std::size_t>(std::size_t(so->lDelta), std::size_t(page->image.pitch));
    for (auto _ : state) {
        DrvStartPage(so);
        state.PauseTiming();
        for (std::uint32_t y = 0; y < std::min<std::uint32_t>(page->image.height, std::uint32_t(so->sizlBitmap.cy)); ++y)
            std::memcpy(static_cast<std::uint8_t*>(so->pvScan0) + std::size_t(y) * so->lDelta, page->image.Row(y),
                        rowBytes);
        state.ResumeTiming();
        DrvSendPage(so);
    }
    device.reset();
    EngDeleteDeviceHandle(hdev);
}

void storeRaw(benchmark::State& state, const BenchPage* page) {
    for (auto _ : state) {
        auto stored = StoredPage::Make(page->image, false);
        benchmark::DoNotOptimize(stored->data.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page->image.ByteSize()));
}

void storeCompressed(benchmark::State& state, const BenchPage* page) {
    std::uint64_t size = 0;
    for (auto _ : state) {
        auto stored = StoredPage::Make(page->image, true);
        size = stored->compressedSize;
        benchmark::DoNotOptimize(stored->data.data());
    }
    state.counters["compressed_MB"] = double(size) / 1e6;
    state.counters["ratio"] = double(page->image.ByteSize()) / double(size ? size : 1);
}

void inflate(benchmark::State& state, const BenchPage* page) {
    const auto stored = StoredPage::Make(page->image, true);
    for (auto _ : state) {
        StoredPageView view(*stored);
        if (!view.Valid()) state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(view.Page().bits);
    }
}

// One job of one page through the entry points, as tqink-render runs it, minus the files.
void wholeJob(benchmark::State& state, const BenchPage* page, int kind) {
    DEVMODEW dm{};
    widen("A4", dm.dmFormName, CCHFORMNAME);
    dm.dmFields = DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_FORMNAME;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = 1;
    dm.dmPrintQuality = 600;
    dm.dmYResolution = 600;
    std::vector<std::uint8_t> part(1072, 0);
    part[32] = std::uint8_t(kind);
    part[34] = part[36] = 1200 & 0xFF;  // head 1200 x 1200 dpi, 416 pins
    part[35] = part[37] = 1200 >> 8;
    part[38] = 416 & 0xFF;
    part[39] = 416 >> 8;
    const auto devmode = makeDevmode(dm, part);
    const HostImage drawn{page->image.bits, page->image.width, page->image.height, page->image.pitch};
    DriverHost host;
    if (!host.LoadEnable(&EnableDriver)) {
        state.SkipWithError("no driver");
        return;
    }
    std::uint64_t streamBytes = 0;
    for (auto _ : state) {
        CountingChannel channel;
        const bool ok = host.Open(devmode, channel) && host.StartDoc("bench", 1) && host.StartPage() &&
                        host.DrawImage(drawn) && host.SendPage() && host.EndDoc();
        host.Close();
        if (!ok) {
            state.SkipWithError("job failed");
            break;
        }
        streamBytes = channel.bytes;
    }
    state.counters["stream_MB"] = double(streamBytes) / 1e6;
}

std::string pagesFolder(int& argc, char** argv) {
    std::string folder;
    if (const char* env = std::getenv("TQ_BENCH_PAGES")) folder = env;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0) {
            folder = argv[i] + 8;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    // The module's log lines would go nowhere useful; the bench keeps them in memory.
    tq::gfx::log::LogCapture quiet;
    const std::string folder = pagesFolder(argc, argv);
    static std::vector<std::unique_ptr<BenchPage>> pages;
    for (const char* name : {"invoice", "receipt"}) {
        const std::string path = (std::filesystem::path(folder) / (std::string(name) + ".ppm")).string();
        auto page = std::make_unique<BenchPage>();
        if (folder.empty() || !loadPage(path, *page)) {
            std::printf("skipping %s: no page at %s (give --pages=DIR or TQ_BENCH_PAGES)\n", name, path.c_str());
            continue;
        }
        const BenchPage* p = page.get();
        const std::string n = name;
        benchmark::RegisterBenchmark(("HandOver/portrait/" + n).c_str(), handOver, p, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("HandOver/landscape/" + n).c_str(), handOver, p, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreRaw/" + n).c_str(), storeRaw, p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreCompressed/" + n).c_str(), storeCompressed, p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Inflate/" + n).c_str(), inflate, p)->Unit(benchmark::kMillisecond);
        for (const int kind : {100, 101, 103})
            benchmark::RegisterBenchmark(("WholeJob/kind" + std::to_string(kind) + "/" + n).c_str(), wholeJob, p, kind)
                ->Unit(benchmark::kMillisecond);
        pages.push_back(std::move(page));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
