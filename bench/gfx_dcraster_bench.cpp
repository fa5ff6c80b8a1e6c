// DCRASTER page output on the two A4 benchmark pages (600 dpi): encode time, compressed size,
// and the heap the writer needs beyond the page itself, with the plain zlib sink, with zlib's
// blocks on 2, 4 and 8 threads and with libdeflate's blocks on 1, 2, 4 and 8 threads.
//
// The pages come from shared/pages/make-pages: the folder is given by --pages=DIR or the
// environment variable TQ_BENCH_PAGES; without them nothing is measured.
#include "BenchPages.h"
#include "common/GfxLog.h"
#include "common/PageImage.h"
#include "dcraster/ParallelDeflateSink.h"
#include "dcraster/RasterObjectWriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Live heap bytes and their peak, counted for the whole program.
namespace {
// Sums the sizes asked for through new; the header Track adds and malloc's own overhead are left
// out.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Puts the size in front of the block so that Untrack can subtract it later. The header is as long
// as max_align_t to keep the returned pointer aligned: where that is 16 bytes, a request for 100
// allocates 116 and returns the address 16 bytes in.
void* Track(std::size_t n)
{
    void* p = std::malloc(n + sizeof(std::max_align_t));
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t live = g_live.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, so a thread retries only while its own figure is still the
    // higher one. This keeps the maximum right when several threads allocate at once.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {}
    return static_cast<char*>(p) + sizeof(std::max_align_t);
}

void Untrack(void* q)
{
    if (!q)
        return;
    // Steps back to the header, so q has to be a pointer that came from Track.
    void* p = static_cast<char*>(q) - sizeof(std::max_align_t);
    g_live.fetch_sub(*static_cast<std::size_t*>(p));
    std::free(p);
}
} // namespace

// All forms of new and delete replaced here must go through the same pair, because the header
// shifts the pointer. Memory that a library takes straight from malloc is not counted.
void* operator new(std::size_t n)
{
    return Track(n);
}
void* operator new[](std::size_t n)
{
    return Track(n);
}
void operator delete(void* p) noexcept
{
    Untrack(p);
}
void operator delete[](void* p) noexcept
{
    Untrack(p);
}
// The size passed in is not needed, as the header already holds it.
void operator delete(void* p, std::size_t) noexcept
{
    Untrack(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Untrack(p);
}

namespace {

using tq::gfx::JobParams;
using tq::gfx::ParallelDeflateSink;
using tq::gfx::RasterObjectWriter;

using Page = tq::bench::RgbPage;

struct Counter {
    std::uint64_t bytes = 0;
    std::uint64_t writes = 0;
    // Reports the full count as written while dropping the data, so no output device enters the
    // timing.
    static std::uint32_t Write(void* context, const void*, std::uint32_t count)
    {
        auto* c = static_cast<Counter*>(context);
        c->bytes += count;
        ++c->writes;
        return count;
    }
};

struct Sink {
    const char* name;
    unsigned threads; // 0: the plain zlib sink
    // Not looked at when threads is 0.
    ParallelDeflateSink::Engine engine;
};

void EncodePage(benchmark::State& state, const Page* page, bool grey, Sink sink)
{
    Counter counter;
    std::size_t peakExtra = 0, peakPending = 0;
    for (auto _ : state) {
        // Starts from zero in each round, so the reported bytes and writes belong to one page.
        counter = {};
        JobParams params;
        params.write = &Counter::Write;
        params.writeContext = &counter;
        // The loaded page is already live here and so drops out of the result: with 100 MB live
        // and a peak of 103 MB, the counter shows 3000 KB.
        const std::size_t base = g_live.load();
        g_peak.store(base);
        {
            // The inner block destroys the writer before the peak is read, so its cleanup counts
            // too; the pending figure has to be fetched while it still exists.
            RasterObjectWriter writer(params, page->image);
            writer.grey = grey;
            writer.firstPage = true;
            if (sink.threads > 0)
                writer.SetSinkFactory(ParallelDeflateSink::Factory(sink.threads, 0, sink.engine));
            writer.StartPage();
            writer.RenderPage(page->image);
            writer.EndPage();
            peakPending = writer.PeakPendingBytes();
        }
        peakExtra = g_peak.load() - base;
    }
    // Includes the padding at the end of the rows.
    const double pageBytes = double(page->pixels.size());
    state.counters["page_MB"] = pageBytes / 1e6;
    state.counters["peak_extra_heap_KB"] = double(peakExtra) / 1e3;
    state.counters["peak_pending_KB"] = double(peakPending) / 1e3;
    state.counters["compressed_KB"] = double(counter.bytes) / 1e3;
    state.counters["writes"] = double(counter.writes);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = tq::bench::PagesFolder(argc, argv);
    // The benchmarks keep raw pointers to these pages until they run. Holding each by unique_ptr
    // lets the vector grow without moving the pages themselves.
    static std::vector<std::unique_ptr<Page>> pages;
    for (const char* name : tq::bench::kPageNames) {
        auto page = std::make_unique<Page>();
        if (!tq::bench::LoadPage(folder, name, *page))
            continue;
        using Engine = ParallelDeflateSink::Engine;
        const Sink sinks[] = {
            {"zlib", 0, Engine::kZlib},
            {"parallel2", 2, Engine::kZlib},
            {"parallel4", 4, Engine::kZlib},
            {"parallel8", 8, Engine::kZlib},
            {"libdeflate1", 1, Engine::kLibdeflate},
            {"libdeflate2", 2, Engine::kLibdeflate},
            {"libdeflate4", 4, Engine::kLibdeflate},
            {"libdeflate8", 8, Engine::kLibdeflate},
        };
        for (bool grey : {true, false})
            for (const Sink& sink : sinks) {
                // Wall time is used because the compression may run on other threads, whose work
                // the main thread's CPU time would miss.
                benchmark::RegisterBenchmark(
                    (std::string("DcRasterPage/") + name + (grey ? "/grey/" : "/colour/") + sink.name).c_str(),
                    EncodePage, page.get(), grey, sink)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->UseRealTime();
            }
        pages.push_back(std::move(page));
    }
    // Runs after PagesFolder has taken out its argument, and after registration so that the run
    // finds the benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
