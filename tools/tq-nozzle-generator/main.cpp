// Writes the nozzle-check print files the settings program carries: "HoleCheck1000", one line
// of test text between the printer's own frames, and three nozzle patterns. A pattern is a page
// of head passes at the head's own resolution, written by the graphics module's head-pass
// writer: in each band every nozzle of the head fires alone over a short run of columns, one
// after the other, so the band prints a staircase and a blocked nozzle leaves a gap in it.
// Usage: tq-nozzle-generator OUTPUT-FOLDER
#include "pass/PassWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void append(Bytes& out, std::initializer_list<unsigned char> bytes)
{
    out.insert(out.end(), bytes);
}

void appendText(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
}

constexpr unsigned char ESC = 0x1B, GS = 0x1D, RS = 0x1E, US = 0x1F;

// Frame 10 09 81 (test print mode on), CR, feed 208/180 inch, frame 10 15 with the 76-byte
// text line (length low byte first), CR, feed 16/180 inch, form feed, ESC @ (reset).
Bytes textLineCheck()
{
    Bytes out;
    append(out, {ESC, GS, RS, 0x10, 0x09, 0x81, ESC, GS, US});
    append(out, {0x0D});
    append(out, {ESC, 0x4A, 0xD0});
    const std::string blanks(20, ' ');
    const std::string line = blanks + "--  PRINTER HEAD HOLE TEST    END --" + blanks;
    append(out, {ESC, GS, RS, 0x10, 0x15, static_cast<unsigned char>(line.size()), 0x00});
    appendText(out, line);
    append(out, {ESC, GS, US});
    append(out, {0x0D});
    append(out, {ESC, 0x4A, 0x10});
    append(out, {0x0C});
    append(out, {ESC, 0x40});
    return out;
}

// The print head: its resolution across and down, and its nozzles in one column.
constexpr std::uint16_t kHeadDpi = 1200;
constexpr std::uint16_t kPins = 416;
// Paper above the first band, between bands and below the last one, in head rows.
constexpr std::uint32_t kTopRows = 240;
constexpr std::uint32_t kGapRows = 120;
constexpr std::uint32_t kBottomRows = 240;

std::uint32_t appendTo(void* context, const void* buffer, std::uint32_t count)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// ESC @ (reset: black ink, the head's defaults), then one page of `bands` staircase bands in
// which nozzle k fires over columns [k * run, (k + 1) * run), ejected at its page length,
// then ESC @ again.
Bytes nozzlePattern(std::uint32_t bands, std::uint32_t run)
{
    Bytes out;
    append(out, {ESC, 0x40});
    const std::uint32_t width = kPins * run;
    const std::uint32_t pageRows = kTopRows + bands * kPins + (bands - 1) * kGapRows + kBottomRows;
    tq::gfx::PassWriter writer(kHeadDpi, kHeadDpi, kHeadDpi, kHeadDpi, appendTo, &out, width, pageRows, kPins);
    writer.StartPage();
    writer.FeedDevice(kTopRows);
    std::vector<std::uint8_t> row((width + 7) / 8);
    for (std::uint32_t band = 0; band < bands; ++band) {
        if (band > 0)
            writer.FeedDevice(kGapRows);
        for (std::uint32_t nozzle = 0; nozzle < kPins; ++nozzle) {
            std::fill(row.begin(), row.end(), 0);
            for (std::uint32_t x = nozzle * run; x < (nozzle + 1) * run; ++x)
                row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            writer.AddRow(row.data(), true); // the band's last row prints it and feeds past it
        }
    }
    writer.EndPage();
    append(out, {ESC, 0x40});
    return out;
}

bool holds(const std::string& path, const Bytes& bytes)
{
    std::ifstream in(path, std::ios::binary);
    return in && Bytes(std::istreambuf_iterator<char>(in), {}) == bytes;
}

// A file that already holds the bytes is left alone: its unchanged time tells the build that
// nothing which carries it needs building again.
bool write(const std::string& path, const Bytes& bytes)
{
    if (holds(path, bytes))
        return true;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const bool ok = write(dir + "HoleCheck1000", textLineCheck()) &&
                    write(dir + "HoleCheck1541", nozzlePattern(2, 12)) &&
                    write(dir + "HoleCheckJD", nozzlePattern(2, 16)) &&
                    write(dir + "HoleCheck1082", nozzlePattern(2, 8)); // 70 mm wide: narrow forms
    if (!ok)
        std::fprintf(stderr, "cannot write the nozzle-check files into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
