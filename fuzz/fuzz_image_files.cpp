// tqink-render prints whatever image file it is given: any bytes must give a page or a clean
// refusal within the fuzz run's memory limit, and a page it gives is whole: rows of the size
// it reports, and the same rows when the same file is read again or fitted to a page.
#include "ImagePage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// A fingerprint of the rows, so two readings compare without keeping both.
std::uint64_t rowsHash(const tq::engine::HostImage& image)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.bits + std::ptrdiff_t(y) * image.pitch;
        for (std::uint32_t x = 0; x < image.width * 3; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// Page sizes at 600 dots per inch: a receipt and an A4 sheet.
constexpr std::uint32_t kFits[][2] = {{1152, 2400}, {4960, 7016}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(imagePath().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tq::render::ImagePage page;
    std::string error;
    if (!page.Load(imagePath(), error)) {
        check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    const tq::engine::HostImage rows = page.Rows();
    check(rows.bits && rows.width > 0 && rows.height > 0 && std::uint64_t(rows.pitch) >= rows.width * 3ull,
          "a page without whole rows");
    const std::uint64_t first = rowsHash(rows);

    tq::render::ImagePage again;
    check(again.Load(imagePath(), error) && rowsHash(again.Rows()) == first, "the same file reads otherwise");

    const auto& fit = kFits[size % 2];
    if (again.FitTo(fit[0], fit[1])) {
        const tq::engine::HostImage fitted = again.Rows();
        check(fitted.width <= fit[0] && fitted.height <= fit[1] && fitted.width > 0 && fitted.height > 0,
              "a fitted page is larger than the page or empty");
        (void)rowsHash(fitted);
    }
    return 0;
}
