// Graphics core, per A4 page at 600 dpi: the hand-over of a drawn page from the surface to
// the processor (portrait, and landscape with its quarter turn), storing a page raw and
// compressed, inflating a stored page, and the module's whole one-page job in this process
// (device, surface, page drawn from memory, rendering, end of document). The same job with
// the image file read and the stream written, in a tqink-render process of its own, is
// TqinkRender in gfx_pass_bench. Pages come from shared/pages/make-pages (PPM), found through
// --pages=DIR or the environment variable TQ_BENCH_PAGES; without them nothing is measured.
#include "BenchPages.h"

#include "processors/DocumentProcessInk1.h"
#include "entry/DriverEntry.h"
#include <DriverHost.h>
#include "common/GfxLog.h"
#include <EngServices.h>
#include <PrinterChannel.h>
#include "entry/PrinterDevice.h"
#include "processors/StoredPage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace tq::gfx;
using namespace tq::engine;

using BenchPage = tq::bench::RgbPage;

// Takes the handed-over page and does nothing with it, so only the hand-over is measured.
class NullProcessor : public DocumentProcessInk1 {
public:
    using DocumentProcessInk1::DocumentProcessInk1;
    int ProcessPage(const PageImage& page) override
    {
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
    std::uint32_t write(const void*, std::uint32_t count) override
    {
        bytes += count;
        return count;
    }
    std::uint64_t bytes = 0;
};

void handOver(benchmark::State& state, const BenchPage* page, bool landscape)
{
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
        for (std::uint32_t y = 0; y < std::min<std::uint32_t>(page->image.height, std::uint32_t(so->sizlBitmap.cy));
             ++y)
            std::memcpy(static_cast<std::uint8_t*>(so->pvScan0) + std::size_t(y) * so->lDelta, page->image.Row(y),
                        rowBytes);
        state.ResumeTiming();
        DrvSendPage(so);
    }
    device.reset();
    EngDeleteDeviceHandle(hdev);
}

void storeRaw(benchmark::State& state, const BenchPage* page)
{
    for (auto _ : state) {
        auto stored = StoredPage::Make(page->image, false);
        benchmark::DoNotOptimize(stored->data.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page->image.ByteSize()));
}

void storeCompressed(benchmark::State& state, const BenchPage* page)
{
    std::uint64_t size = 0;
    for (auto _ : state) {
        auto stored = StoredPage::Make(page->image, true);
        size = stored->compressedSize;
        benchmark::DoNotOptimize(stored->data.data());
    }
    state.counters["compressed_MB"] = double(size) / 1e6;
    state.counters["ratio"] = double(page->image.ByteSize()) / double(size ? size : 1);
}

void inflate(benchmark::State& state, const BenchPage* page)
{
    const auto stored = StoredPage::Make(page->image, true);
    for (auto _ : state) {
        StoredPageView view(*stored);
        if (!view.Valid())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(view.Page().bits);
    }
}

// One job of one page through the entry points, as tqink-render runs it, minus the files.
void wholeJob(benchmark::State& state, const BenchPage* page, int kind)
{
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
    part[34] = part[36] = 1200 & 0xFF; // head 1200 x 1200 dpi, 416 pins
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

} // namespace

int main(int argc, char** argv)
{
    // The module's log lines would go nowhere useful; the bench keeps them in memory.
    tq::gfx::log::LogCapture quiet;
    const std::string folder = tq::bench::PagesFolder(argc, argv);
    static std::vector<std::unique_ptr<BenchPage>> pages;
    for (const char* name : tq::bench::kPageNames) {
        auto page = std::make_unique<BenchPage>();
        if (!tq::bench::LoadPage(folder, name, *page))
            continue;
        const BenchPage* p = page.get();
        const std::string n = name;
        benchmark::RegisterBenchmark(("HandOver/portrait/" + n).c_str(), handOver, p, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("HandOver/landscape/" + n).c_str(), handOver, p, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreRaw/" + n).c_str(), storeRaw, p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("StoreCompressed/" + n).c_str(), storeCompressed, p)
            ->Unit(benchmark::kMillisecond);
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
