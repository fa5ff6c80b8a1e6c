// tqink-render prints whatever image file it is given: any bytes must give a page or a clean
// refusal within the fuzz run's memory limit, and a page it gives is whole: rows of the size
// it reports, and the same rows when the same file is read again or fitted to a page. As the
// tool does, every file is sized by its header first and refused beyond the bound; a decoded
// image is never larger than its header said, and a PNM file is also read by the tool's own
// reader, row by row and in bands.
#include "ImagePage.h"
#include "PnmReader.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "image files: %s\n", what);
        std::abort();
    }
}

const std::string& imagePath()
{
    static const std::string* path = [] {
        char name[] = "/tmp/fuzz-image-XXXXXX";
        const int fd = ::mkstemp(name);
        check(fd >= 0, "no temporary file");
        ::close(fd);
        return new std::string(name);
    }();
    return *path;
}

// A fingerprint of the rows, so two readings compare without keeping both. It reads every byte
// of every row (the sanitizers see a row shorter than its width), eight at a time: a fitted A4
// page is over 100 MB, which byte by byte under the coverage counters took most of each run.
// The loop itself finds nothing new, so it is left out of the coverage counting.
__attribute__((no_sanitize("coverage"))) std::uint64_t rowsHash(const tq::engine::HostImage& image)
{
    std::uint64_t h = 1469598103934665603ull;
    const std::size_t bytes = std::size_t(image.width) * 3;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.bits + std::ptrdiff_t(y) * image.pitch;
        std::size_t x = 0;
        for (; x + 8 <= bytes; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            h = (h ^ word) * 1099511628211ull;
        }
        for (; x < bytes; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// Page sizes at 600 dots per inch: a receipt and an A4 sheet.
constexpr std::uint32_t kFits[][2] = {{1152, 2400}, {4960, 7016}};

// tqink-render refuses images beyond its bound by their header, before decoding (16M pixels
// for a receipt page, more for larger pages). The fuzz run keeps to a quarter of the smallest
// bound: larger images only take longer, and a decode with a fit to A4 stays within the run's
// memory limit under the sanitizers.
constexpr std::uint64_t kPixelBound = std::uint64_t(1) << 22;

// Every row of a PNM file as the tool's reader gives it, into a page of the page's width (the
// rest of a wider row is read and dropped): row by row, and in bands on three threads as a job
// reads it, with the same rows, or the same reason on both roads when a row is missing.
bool readPnmRows(const tq::render::ImageHeader& header, std::uint32_t pageWidth)
{
    tq::render::PnmReader reader, banded;
    std::string error, bandError;
    check(reader.Open(imagePath(), error) && banded.Open(imagePath(), bandError),
          "a PNM file that was sized does not open");
    const std::uint32_t columns = std::min(header.width, pageWidth);
    const std::size_t pitch = std::size_t(columns) * 3;
    std::vector<std::uint8_t> byRow(pitch * header.height), byBand(pitch * header.height);
    bool whole = true;
    for (std::uint32_t y = 0; whole && y < header.height; ++y)
        whole = reader.NextRow(byRow.data() + pitch * y, columns, error);
    const bool bands = banded.ReadRows(byBand.data(), std::int64_t(pitch), header.height, columns, 3, bandError);
    check(bands == whole, "bands and rows disagree on whether the rows are all there");
    check(whole ? byBand == byRow : !error.empty() && bandError == error, "bands give other rows or reasons");
    return whole;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(imagePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tq::render::ImageHeader header;
    std::string error;
    if (!tq::render::ImagePage::Probe(imagePath(), header, error)) {
        check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
    if (pixels == 0 || pixels > kPixelBound)
        return 0;
    const auto& fit = kFits[size % 2];
    if (header.pnm)
        (void)readPnmRows(header, fit[0]);

    tq::render::ImagePage page;
    if (!page.Load(imagePath(), error)) {
        check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    const tq::engine::HostImage rows = page.Rows();
    check(rows.bits && rows.width > 0 && rows.height > 0 && std::uint64_t(rows.pitch) >= rows.width * 3ull,
          "a page without whole rows");
    check(std::uint64_t(rows.width) * rows.height <= pixels, "the image decodes larger than its header says");
    const std::uint64_t first = rowsHash(rows);

    tq::render::ImagePage again;
    check(again.Load(imagePath(), error) && rowsHash(again.Rows()) == first, "the same file reads otherwise");

    if (again.FitTo(fit[0], fit[1])) {
        const tq::engine::HostImage fitted = again.Rows();
        check(fitted.width <= fit[0] && fitted.height <= fit[1] && fitted.width > 0 && fitted.height > 0,
              "a fitted page is larger than the page or empty");
        (void)rowsHash(fitted);
    }
    return 0;
}
