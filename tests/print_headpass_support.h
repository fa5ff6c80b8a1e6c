#pragma once
// Pages printed by tqink-render through the graphics module and read back by the virtual
// printer's head-pass interpreter: fixture images, the render run, and the sheet checks.
#include "headpass/HeadPassInterpreter.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tq::print_headpass {

using tq::vprinter::headpass::CommandRecord;
using tq::vprinter::headpass::HeadPassInterpreter;
using tq::vprinter::headpass::HeadPassPage;
using tq::vprinter::headpass::Ink;

enum class Colour : std::uint8_t { White, Black, Red };

// An image of pure colours, so a fixed threshold of 128 gives a mono page known beforehand:
// black and red are ink, white is paper.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<Colour> pixels; // top row first

    Picture(std::uint32_t w, std::uint32_t h)
        : width(w)
        , height(h)
        , pixels(std::size_t(w) * h, Colour::White)
    {
    }
    Colour at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
    void set(std::uint32_t x, std::uint32_t y, Colour c) { pixels[std::size_t(y) * width + x] = c; }

    // Scattered black and red dots over rows [from, to), about a quarter of each.
    void scatter(std::uint32_t from, std::uint32_t to, bool red = true)
    {
        for (std::uint32_t y = from; y < to && y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint32_t h = (x * 2654435761u) ^ (y * 2246822519u) ^ ((x + y) * 3266489917u);
                const std::uint32_t v = (h >> 13) % 4;
                if (v == 2 || (v == 3 && !red))
                    set(x, y, Colour::Black);
                else if (v == 3)
                    set(x, y, Colour::Red);
            }
    }

    bool save(const std::filesystem::path& path) const
    {
        FIBITMAP* bmp = FreeImage_Allocate(int(width), int(height), 24);
        if (!bmp)
            return false;
        for (std::uint32_t y = 0; y < height; ++y) {
            BYTE* line = FreeImage_GetScanLine(bmp, int(height - 1 - y)); // scan line 0 is the bottom
            for (std::uint32_t x = 0; x < width; ++x) {
                const Colour c = at(x, y);
                line[x * 3 + FI_RGBA_BLUE] = c == Colour::White ? 255 : 0;
                line[x * 3 + FI_RGBA_GREEN] = c == Colour::White ? 255 : 0;
                line[x * 3 + FI_RGBA_RED] = c == Colour::Black ? 0 : 255;
            }
        }
        const bool ok = FreeImage_Save(FIF_PNG, bmp, path.c_str(), PNG_DEFAULT);
        FreeImage_Unload(bmp);
        return ok;
    }
};

// A temporary folder for one test, removed at its end.
struct WorkDir {
    const tq::test::TempDir tmp;
    const std::filesystem::path path = tmp.path();
};

inline std::filesystem::path binary(const char* name)
{
    return std::filesystem::path(tq::test::binFolder()) / name;
}

// Runs a program with these arguments and its own TMP; its exit status, -1 when it cannot run.
inline int run(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& tmp, const std::filesystem::path& stdoutFile = {})
{
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    return tq::test::runToEnd(tq::test::Command(all).set("TMP", tmp.string()).output(stdoutFile.string()));
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One job through tqink-render.
struct RenderJob {
    std::uint16_t kind = 100; // 100 one colour, 103 black and red
    std::uint16_t xdpi = 600, ydpi = 600;
    int passMode = 0;
    std::string paper = "20x40mm";
    std::string duplex = "none";
    std::string options; // added to the fixed threshold
};

struct Sheets {
    std::vector<HeadPassPage> pages;
    std::vector<CommandRecord> commands;
    std::size_t errors = 0;
};

inline Sheets readBack(const std::vector<std::uint8_t>& stream)
{
    Sheets s;
    HeadPassInterpreter in;
    in.setPageSink([&](HeadPassPage& p) { s.pages.push_back(std::move(p)); });
    in.setCommandSink([&](const CommandRecord& c) { s.commands.push_back(c); });
    in.feed(stream.data(), stream.size());
    in.finish();
    s.errors = in.errors();
    return s;
}

// Prints the pictures as one job and reads the stream back; the stream stays in dir.
inline Sheets print(const RenderJob& job, const std::vector<Picture>& pictures, const WorkDir& dir)
{
    std::vector<std::string> args{"--kind",      std::to_string(job.kind),
                                  "--dpi",       std::to_string(job.xdpi) + "x" + std::to_string(job.ydpi),
                                  "--pass-mode", std::to_string(job.passMode),
                                  "--paper",     job.paper,
                                  "--duplex",    job.duplex,
                                  "--options",   "threshold=128" + (job.options.empty() ? "" : ":" + job.options),
                                  "-o",          (dir.path / "job.prn").string()};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto file = dir.path / ("page" + std::to_string(i) + ".png");
        EXPECT_TRUE(pictures[i].save(file));
        args.push_back(file.string());
    }
    EXPECT_EQ(run(binary("tqink-render"), args, dir.path), 0);
    return readBack(readFile(dir.path / "job.prn"));
}

// Head dots per page pixel and where page column 0 lands.
struct Scale {
    std::uint32_t across = 2, down = 2, left = 0;
};

inline Scale scaleOf(const RenderJob& job, const HeadPassPage& page)
{
    return {std::uint32_t(page.head.xres / job.xdpi), std::uint32_t(page.head.yres / job.ydpi), page.leftMargin};
}

// How the sheet matches the mono page of a picture.
struct Match {
    std::uint64_t inkPixels = 0;
    std::uint64_t pixelsOnce = 0;      // every dot of the pixel fired exactly once, in its colour
    std::uint64_t dotsOnInk = 0;       // fired dots inside the pixels of the picture's ink
    std::uint64_t wrongColourDots = 0; // dots of the other ink inside a pixel
};

// One-colour heads print red with black ink.
inline Match match(const HeadPassPage& page, const Picture& picture, const Scale& s, bool twoColour)
{
    Match m;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const Colour c = picture.at(x, y);
            if (c == Colour::White)
                continue;
            ++m.inkPixels;
            const Ink ink = twoColour && c == Colour::Red ? Ink::Red : Ink::Black;
            const Ink other = ink == Ink::Black ? Ink::Red : Ink::Black;
            bool once = true;
            for (std::uint32_t dy = 0; dy < s.down; ++dy)
                for (std::uint32_t dx = 0; dx < s.across; ++dx) {
                    const std::uint32_t hx = s.left + x * s.across + dx, hy = y * s.down + dy;
                    const int hits = page.sheet.hits(ink, hx, hy);
                    once = once && hits == 1;
                    m.dotsOnInk += hits > 0;
                    m.wrongColourDots += page.sheet.hits(other, hx, hy) > 0;
                }
            m.pixelsOnce += once;
        }
    return m;
}

inline std::uint64_t firedDots(const HeadPassPage& page)
{
    return page.sheet.dots(Ink::Black) + page.sheet.dots(Ink::Red);
}

// Page rows at which the black passes of the first page start: the head rows fed before each
// band that fires black, divided by the rows per pixel.
inline std::vector<std::uint32_t> blackPassStarts(const Sheets& sheets, std::uint32_t rowsPerPixel)
{
    std::vector<std::uint32_t> starts;
    std::uint32_t fed = 0;
    bool black = true, inBand = false;
    for (const CommandRecord& c : sheets.commands) {
        const std::string& t = c.text;
        if (t.rfind("ESC J ", 0) == 0) {
            fed += std::uint32_t(std::stoul(t.substr(6)));
        } else if (t.rfind("ESC r ", 0) == 0) {
            black = t[6] == '0';
        } else if (t.rfind("ESC * ", 0) == 0) {
            if (black && !inBand)
                starts.push_back(fed / rowsPerPixel);
            inBand = true;
        } else if (t == "CR") {
            inBand = false;
        } else if (t == "FF eject") {
            break;
        }
    }
    return starts;
}

} // namespace tq::print_headpass
