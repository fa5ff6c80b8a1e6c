#pragma once
// What the CUPS road's tests share: the built programs and PPDs, the test pages, and printer
// streams read back by the virtual printer's engines.
#include "PrintEngine.h"
#include "print/JobSpool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tq::cups::test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vprinter::PageImage;

inline std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

inline fs::path binDir()
{
    return envOr("TQ_BIN_DIR", ".");
}
inline fs::path ppdDir()
{
    return envOr("TQ_PPD_DIR", ".");
}
inline fs::path pagesDir()
{
    return envOr("TQ_CUPS_TEST_PAGES", ".");
}
inline fs::path ppdOf(const std::string& model)
{
    return ppdDir() / ("ostravel-" + model + ".ppd");
}

inline Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline std::string readText(const fs::path& path)
{
    const Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

using tq::test::TempDir;

// The pages a printer stream prints, as the virtual printer's engines rebuild them.
inline std::vector<PageImage> printedPages(const Bytes& stream, int* result = nullptr)
{
    vprinter::EngineRegistry registry;
    vprinter::registerBuiltEngines(registry);
    std::vector<PageImage> pages;
    struct Sink : vprinter::PageSink {
        std::vector<PageImage>& pages;
        explicit Sink(std::vector<PageImage>& p)
            : pages(p)
        {
        }
        bool addPage(const PageImage& page) override { return pages.push_back(page), true; }
    } sink(pages);
    vprinter::PrintEngine* engine = registry.find(stream);
    const int rendered = engine ? engine->render(stream, sink) : -1;
    if (result)
        *result = rendered;
    return pages;
}

// Lightness of a pixel: grey, or the darkest of red, green and blue.
inline std::uint8_t lightness(const PageImage& page, std::size_t x, std::size_t y)
{
    const std::uint8_t* p = &page.pixels[y * page.stride() + x * page.bytesPerPixel()];
    return page.bytesPerPixel() == 1 ? p[0] : std::min({p[0], p[1], p[2]});
}

// The smallest rectangle holding every inked pixel, in pixels of the image.
struct InkBox {
    long left = -1, top = -1, right = -1, bottom = -1;
    double share = 0; // inked pixels of all
};

// Within the rectangle [x0, x1) x [y0, y1) of the image when one is given.
inline InkBox inkBox(const PageImage& page, std::size_t x0 = 0, std::size_t y0 = 0, std::size_t x1 = SIZE_MAX,
                     std::size_t y1 = SIZE_MAX)
{
    InkBox box;
    std::size_t inked = 0;
    for (std::size_t y = y0; y < std::min<std::size_t>(y1, page.height); ++y)
        for (std::size_t x = x0; x < std::min<std::size_t>(x1, page.width); ++x) {
            if (lightness(page, x, y) >= 128)
                continue;
            ++inked;
            if (box.left < 0 || long(x) < box.left)
                box.left = long(x);
            if (long(x) > box.right)
                box.right = long(x);
            if (box.top < 0)
                box.top = long(y);
            box.bottom = long(y);
        }
    box.share = double(inked) / double(std::size_t(page.width) * page.height);
    return box;
}

// A binary PGM (P5, 8 bits) as a grey page.
inline PageImage readPgm(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Header fields, each possibly after a comment line.
    auto field = [&in]() {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        std::string token;
        in >> token;
        return token;
    };
    const std::string magic = field();
    const unsigned width = unsigned(std::stoul(field()));
    const unsigned height = unsigned(std::stoul(field()));
    field(); // maximum value: 255
    in.get();
    PageImage page;
    page.width = width;
    page.height = height;
    page.pixels.resize(std::size_t(width) * height);
    in.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
    return page;
}

} // namespace tq::cups::test
