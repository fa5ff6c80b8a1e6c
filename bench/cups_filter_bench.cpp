// CUPS raster filters on the same raster: the invoice as one A4 page at 600 dpi in RGB, printed
// by rastertotqink with the ZT-408's PPD (each kind) and by Gutenprint's rastertogutenprint with
// the PPD of a 600 dpi ink-jet printer. Each run is the whole filter process, raster file in,
// printer stream to a file.
#include "BenchPages.h"

#include <benchmark/benchmark.h>
#include <cups/raster.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kGutenprintFilter = "/usr/lib/cups/filter/rastertogutenprint.5.3";
constexpr const char* kGutenprintDriver = "/usr/lib/cups/driver/gutenprint.5.3";
// An ink-jet printer of Gutenprint's with a 600 x 600 dpi mode.
constexpr const char* kGutenprintModel = "gutenprint.5.3://hp-dj_990c/expert";

fs::path ownFolder()
{
    // If the link can't be read, the path is empty and names built on it become relative to the
    // working directory.
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// The page as a CUPS raster: A4 of whole points, no margins, 8-bit RGB lines top first.
bool writeRaster(const tq::bench::RgbPage& page, const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_WRITE);
    cups_page_header2_t header;
    // Fields not set below have to be 0, among them the margins and the lower left corner of the
    // bounding box.
    std::memset(&header, 0, sizeof header);
    std::strcpy(header.MediaClass, "PwgRaster");
    std::strcpy(header.cupsPageSizeName, "A4");
    header.HWResolution[0] = header.HWResolution[1] = 600;
    // Page sizes are in points, while cupsWidth and cupsHeight are pixels taken from the loaded
    // page; 595 points at 600 dpi are about 4958 pixels.
    header.PageSize[0] = 595;
    header.PageSize[1] = 842;
    header.ImagingBoundingBox[2] = 595;
    header.ImagingBoundingBox[3] = 842;
    header.cupsWidth = page.image.width;
    header.cupsHeight = page.image.height;
    header.cupsBitsPerColor = 8;
    header.cupsBitsPerPixel = 24;
    // Raster lines are packed without the padding of the page's rows: 5 pixels make 15 bytes here
    // against a pitch of 16 there.
    header.cupsBytesPerLine = page.image.width * 3;
    header.cupsColorSpace = CUPS_CSPACE_RGB;
    header.cupsColorOrder = CUPS_ORDER_CHUNKED;
    header.NumCopies = 1;
    header.cupsNumColors = 3;
    // A raster stream that didn't open makes ok false, which also skips the line loop.
    bool ok = raster && cupsRasterWriteHeader2(raster, &header);
    std::vector<unsigned char> line(header.cupsBytesPerLine);
    for (unsigned y = 0; ok && y < header.cupsHeight; ++y) {
        const std::uint8_t* bgr = page.image.Row(y);
        for (unsigned x = 0; x < header.cupsWidth; ++x) {
            // The page holds blue, green, red and the raster wants red, green, blue, so the outer
            // two bytes change places.
            line[3 * x] = bgr[3 * x + 2];
            line[3 * x + 1] = bgr[3 * x + 1];
            line[3 * x + 2] = bgr[3 * x];
        }
        // A short write stops the loop and makes the whole function fail.
        ok = cupsRasterWritePixels(raster, line.data(), header.cupsBytesPerLine) == header.cupsBytesPerLine;
    }
    if (raster)
        cupsRasterClose(raster);
    // cupsRasterClose leaves the descriptor open, so it is closed here in every case, and an error
    // on closing counts as a failed write.
    return ::close(fd) == 0 && ok;
}

// Runs a program with standard input and output on files and extra environment entries; true
// when it ended with 0.
bool runWith(std::vector<std::string> args, const fs::path& in, const fs::path& out, std::vector<std::string> env)
{
    // The caller's entries stay in front of the inherited ones, so a lookup that takes the first
    // match finds the PPD given here rather than one from the shell.
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Pointers are collected once env is complete, since a growing vector may move its strings and
    // leave earlier pointers dangling.
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] has to be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The child is waited for only if it was started, as pid means nothing otherwise. A program
    // killed by a signal counts as failed, just like one with a nonzero exit code.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct FilterRun {
    std::string program;
    std::string ppd;
    std::string options;
};

void filterJob(benchmark::State& state, FilterRun run, fs::path raster, fs::path out)
{
    // The arguments follow the CUPS filter order: job, user, title, copies, options. No file name
    // follows, so the filter reads the raster from standard input.
    for (auto _ : state)
        if (!runWith({run.program, "1", "bench", "invoice", "1", run.options}, raster, out, {"PPD=" + run.ppd})) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError((run.program + " failed").c_str());
            break;
        }
    std::error_code ec;
    // Each run truncates the output file, so this is the stream size of the last run, not a sum.
    const auto size = fs::file_size(out, ec);
    state.counters["stream_MB"] = ec ? 0.0 : double(size) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = tq::bench::PagesFolder(argc, argv);
    // The process id keeps benches running at the same time out of each other's files.
    const fs::path scratch = fs::temp_directory_path() / ("cups-filter-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    tq::bench::RgbPage page;
    const fs::path raster = scratch / "invoice.ras";
    if (tq::bench::LoadPage(folder, "invoice", page) && writeRaster(page, raster)) {
        // The PPD is looked for beside the program's folder: a bench in build/bin uses
        // build/ppd/ostravel.
        const fs::path ppds = ownFolder().parent_path() / "ppd" / "ostravel";
        for (const char* kind : {"100", "101", "103"})
            benchmark::RegisterBenchmark(
                (std::string("Rastertotqink/kind") + kind + "/invoice").c_str(), filterJob,
                FilterRun{(ownFolder() / "rastertotqink").string(), (ppds / "ostravel-zt-408.ppd").string(),
                          std::string("TqKind=") + kind + " PageSize=A4 Resolution=600dpi ColorModel=RGB"},
                raster, scratch / "tqink.prn")
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        const fs::path gutenprintPpd = scratch / "gutenprint.ppd";
        // The driver prints the PPD to standard output, which runWith sends into the scratch file.
        // The filter is checked first, so the driver isn't started without it.
        if (fs::exists(kGutenprintFilter) &&
            runWith({kGutenprintDriver, "cat", kGutenprintModel}, "/dev/null", gutenprintPpd, {}))
            benchmark::RegisterBenchmark(
                "Rastertogutenprint/invoice", filterJob,
                FilterRun{kGutenprintFilter, gutenprintPpd.string(), "PageSize=A4 Resolution=600dpi ColorModel=RGB"},
                raster, scratch / "gutenprint.prn")
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        else
            std::printf("skipping Gutenprint: %s or its PPD is not there\n", kGutenprintFilter);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code ec;
    // The registered jobs read the raster and write their streams in this folder, so it can go
    // only after they have run.
    fs::remove_all(scratch, ec);
    return 0;
}
