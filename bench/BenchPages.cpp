/*
 * Finds the folder of benchmark pages and turns a PPM file in it into a top-first, 24-bit bitmap
 * with padded rows. PagesFolder has to run before the benchmark library parses the arguments,
 * because it removes its own. LoadPage then builds the path, and a failed load ends in a printed
 * message and false, so the caller can go on without that page.
 */
#include "BenchPages.h"

#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tq::bench {

std::string PagesFolder(int& argc, char** argv)
{
    std::string folder;
    if (const char* env = std::getenv("TQ_BENCH_PAGES"))
        folder = env;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0) {
            // The argument replaces the environment value, even with nothing after the equals
            // sign.
            folder = argv[i] + 8;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    return folder;
}

namespace {

bool LoadPpm(const std::string& path, RgbPage& page)
{
    FIBITMAP* bitmap = FreeImage_Load(FIF_PPMRAW, path.c_str(), 0);
    if (!bitmap)
        return false;
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(bitmap);
    FreeImage_Unload(bitmap);
    if (!rgb)
        return false;
    const unsigned width = FreeImage_GetWidth(rgb), height = FreeImage_GetHeight(rgb);
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes and get a pitch of 16.
    const unsigned pitch = (width * 3 + 3) & ~3u;
    page.pixels.assign(std::size_t(pitch) * height, 0);
    // FreeImage keeps the bottom row first.
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(&page.pixels[std::size_t(y) * pitch], FreeImage_GetScanLine(rgb, int(height - 1 - y)), width * 3);
    FreeImage_Unload(rgb);
    // The image points into the page's own vector, so a copied RgbPage would still refer to the
    // first one's pixels.
    page.image.bits = page.pixels.data();
    page.image.width = width;
    page.image.height = height;
    page.image.pitch = std::int32_t(pitch);
    page.image.xdpi = page.image.ydpi = 600;
    page.image.bitsPerPixel = 24;
    return true;
}

} // namespace

std::string PagePath(const std::string& folder, const char* name)
{
    return (std::filesystem::path(folder) / (std::string(name) + ".ppm")).string();
}

bool LoadPage(const std::string& folder, const char* name, RgbPage& page)
{
    const std::string path = PagePath(folder, name);
    // With an empty folder the path would be relative to the working directory, so no load is
    // tried.
    if (!folder.empty() && LoadPpm(path, page))
        return true;
    std::printf("skipping %s: no page at %s (give --pages=DIR or TQ_BENCH_PAGES)\n", name, path.c_str());
    return false;
}

} // namespace tq::bench
