// Head-pass page output, per A4 page at 600 dpi on the 1200 x 1200 head with 416 nozzles:
// ConvertColorToMono (dither and threshold), the printing of the mono page in each pass mode
// with one and two colours, the black/red split, and whole tqink-render jobs of one page and of
// 200 copies. Pages come from shared/pages/make-pages (PPM), found through --pages=DIR or
// TQ_BENCH_PAGES.
//
// Peak heap: malloc and free are counted for the whole program (FreeImage allocates with
// malloc, the module with new), and each step reports the most it held above what was live
// before it. A tqink-render job reports the peak resident size and user CPU time of its process.
#include "BenchPages.h"

#include "common/GfxLog.h"
#include "common/JobParams.h"
#include "common/PageImage.h"
#include "pass/MonoImage.h"
#include "pass/PassPage.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* Counted(void* p)
{
    if (p) {
        const std::size_t live = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
        std::size_t peak = g_peak.load();
        while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {}
    }
    return p;
}
void Uncount(void* p)
{
    if (p)
        g_live.fetch_sub(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(std::size_t n)
{
    return Counted(__libc_malloc(n));
}
void* calloc(std::size_t n, std::size_t size)
{
    return Counted(__libc_calloc(n, size));
}
void* realloc(void* p, std::size_t n)
{
    Uncount(p);
    return Counted(__libc_realloc(p, n));
}
void* memalign(std::size_t alignment, std::size_t n)
{
    return Counted(__libc_memalign(alignment, n));
}
void* aligned_alloc(std::size_t alignment, std::size_t n)
{
    return Counted(__libc_memalign(alignment, n));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n)
{
    *out = Counted(__libc_memalign(alignment, n));
    return *out ? 0 : ENOMEM;
}
void free(void* p)
{
    Uncount(p);
    __libc_free(p);
}
}

namespace {
using namespace tq::gfx;

// Peak heap above the live bytes at its start, over one measured step.
class HeapPeak {
public:
    HeapPeak()
        : m_base(g_live.load())
    {
        g_peak.store(m_base);
    }
    std::size_t extra() const { return g_peak.load() - m_base; }

private:
    std::size_t m_base;
};

struct BenchPage : tq::bench::RgbPage {
    OwnedPage mono;      // dithered, as the default options print
    OwnedPage split;     // black/red halves
    OwnedPage splitMono; // the split page reduced
};

bool convertPage(BenchPage& page)
{
    const MonoSettings dither;
    page.split = SplitBlackRed(page.image);
    return ConvertToMono(page.image, dither, page.mono) && ConvertToMono(page.split.page, dither, page.splitMono);
}

struct Counter {
    std::uint64_t bytes = 0;
    static std::uint32_t Write(void* context, const void*, std::uint32_t count)
    {
        static_cast<Counter*>(context)->bytes += count;
        return count;
    }
};

void convert(benchmark::State& state, const BenchPage* page, std::uint8_t threshold)
{
    MonoSettings settings;
    settings.threshold = threshold;
    std::size_t peak = 0;
    for (auto _ : state) {
        HeapPeak heap;
        OwnedPage mono;
        if (!ConvertToMono(page->image, settings, mono))
            state.SkipWithError("conversion failed");
        peak = heap.extra();
    }
    state.counters["peak_extra_heap_MB"] = double(peak) / 1e6;
}

void split(benchmark::State& state, const BenchPage* page)
{
    std::size_t peak = 0;
    for (auto _ : state) {
        HeapPeak heap;
        OwnedPage halves = SplitBlackRed(page->image);
        benchmark::DoNotOptimize(halves.bits.get());
        peak = heap.extra();
    }
    state.counters["peak_extra_heap_MB"] = double(peak) / 1e6;
}

void passes(benchmark::State& state, const BenchPage* page, int mode, bool twoColour)
{
    Counter counter;
    PassPageJob job;
    job.params.deviceXRes = job.params.deviceYRes = 1200;
    job.params.pins = 416;
    job.params.pageLengthRows = 2 * page->image.height;
    job.params.passMode = std::uint16_t(mode);
    job.params.write = &Counter::Write;
    job.params.writeContext = &counter;
    job.twoColour = twoColour;
    job.last = true;
    const PageImage& mono = twoColour ? page->splitMono.page : page->mono.page;
    std::size_t peak = 0;
    for (auto _ : state) {
        counter = {};
        HeapPeak heap;
        RenderPassPage(mono, job);
        peak = heap.extra();
    }
    state.counters["stream_MB"] = double(counter.bytes) / 1e6;
    state.counters["peak_extra_heap_KB"] = double(peak) / 1e3;
}

std::filesystem::path ownFolder()
{
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

std::vector<std::string> renderArguments(const std::string& page, int kind, int copies, const std::string& out)
{
    return {(ownFolder() / "tqink-render").string(),
            "--kind",
            std::to_string(kind),
            "--copies",
            std::to_string(copies),
            "--paper",
            "A4",
            "-o",
            out,
            page};
}

struct RenderRun {
    long peakRssKB = -1; // -1: the run failed
    double userSeconds = 0;
};

// Runs tqink-render once: its peak resident size and the CPU time it spent in user mode.
RenderRun runRender(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {usage.ru_maxrss, double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6};
}

// The whole job in its own process: image file in, stream file out; user_s is the child's CPU
// time in user mode per job, which other work on a loaded machine disturbs less than the wall
// time. The peak resident size was taken before the bench loaded its pages (a spawned child
// starts with its parent's size).
void renderJob(benchmark::State& state, const std::string& page, int kind, int copies, long peakRssKB)
{
    // Many copies make a large stream: it is thrown away rather than written to the disk.
    const bool keepStream = copies == 1;
    const std::string out =
        keepStream ? (std::filesystem::temp_directory_path() / ("gfx-pass-bench-" + std::to_string(getpid()) + ".prn"))
                         .string()
                   : std::string("/dev/null");
    double user = 0;
    for (auto _ : state) {
        const RenderRun run = runRender(renderArguments(page, kind, copies, out));
        if (run.peakRssKB < 0) {
            state.SkipWithError("tqink-render failed");
            break;
        }
        user += run.userSeconds;
    }
    state.counters["peak_rss_MB"] = double(peakRssKB) / 1e3;
    state.counters["user_s"] = state.iterations() ? user / double(state.iterations()) : 0.0;
    if (keepStream) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(out, ec);
        state.counters["stream_MB"] = ec ? 0.0 : double(size) / 1e6;
        std::filesystem::remove(out);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The module's log lines would go to a file in TMP; the bench keeps them in memory.
    tq::gfx::log::LogCapture quiet;
    const std::string folder = tq::bench::PagesFolder(argc, argv);
    static std::vector<std::unique_ptr<BenchPage>> pages;
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("gfx-pass-bench-rss-" + std::to_string(getpid()) + ".prn")).string();
    for (const char* name : tq::bench::kPageNames) {
        const std::string path = tq::bench::PagePath(folder, name);
        if (!folder.empty() && std::filesystem::exists(path))
            for (const int kind : {100, 103})
                for (const int copies : {1, 200}) {
                    // 200 copies of a page cost a fraction of a page each: its passes are made once.
                    const long rss =
                        runRender(renderArguments(path, kind, copies, copies == 1 ? scratch : "/dev/null")).peakRssKB;
                    const std::string label = "TqinkRender/kind" + std::to_string(kind) + "/" + name +
                                              (copies > 1 ? "/copies" + std::to_string(copies) : "");
                    benchmark::RegisterBenchmark(label.c_str(), renderJob, path, kind, copies, rss)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(2);
                }
    }
    for (const char* name : tq::bench::kPageNames) {
        auto page = std::make_unique<BenchPage>();
        if (!tq::bench::LoadPage(folder, name, *page))
            continue;
        if (!convertPage(*page)) {
            std::printf("skipping %s: its one-bit forms could not be made\n", name);
            continue;
        }
        const BenchPage* p = page.get();
        const std::string n = name;
        benchmark::RegisterBenchmark(("ConvertToMono/dither/" + n).c_str(), convert, p, 0)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ConvertToMono/threshold/" + n).c_str(), convert, p, 128)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SplitBlackRed/" + n).c_str(), split, p)->Unit(benchmark::kMillisecond);
        for (int mode = 0; mode <= 5; ++mode)
            for (const bool two : {false, true})
                benchmark::RegisterBenchmark(
                    ("Passes/mode" + std::to_string(mode) + (two ? "/red/" : "/black/") + n).c_str(), passes, p, mode,
                    two)
                    ->Unit(benchmark::kMillisecond);
        pages.push_back(std::move(page));
    }
    std::filesystem::remove(scratch);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
