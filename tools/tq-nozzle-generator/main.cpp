// Writes the nozzle-check print files the settings program carries: "HoleCheck1000", one line
// of test text between the printer's own frames, and three nozzle patterns (24-pin bit-image
// rows: every nozzle fires alone in a staircase, so a blocked nozzle leaves a gap).
// Usage: tq-nozzle-generator OUTPUT-FOLDER
#include <cstdio>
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

// blocks staircase rows of 24 nozzles, each nozzle a run of `run` columns.
Bytes nozzlePattern(int blocks, int run)
{
    Bytes out;
    append(out, {ESC, 0x40});
    const int columns = 24 * run;
    for (int b = 0; b < blocks; ++b) {
        append(out, {ESC, 0x2A, 39, static_cast<unsigned char>(columns & 0xFF),
                     static_cast<unsigned char>(columns >> 8)}); // ESC * 39: 24-dot triple density
        for (int c = 0; c < columns; ++c) {
            const int nozzle = c / run;
            const unsigned long bits = 1ul << (23 - nozzle);
            append(out, {static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                         static_cast<unsigned char>(bits)});
        }
        append(out, {0x0D, 0x0A});
    }
    append(out, {0x0C, ESC, 0x40});
    return out;
}

bool write(const std::string& path, const Bytes& bytes)
{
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
                    write(dir + "HoleCheck1541", nozzlePattern(8, 16)) &&
                    write(dir + "HoleCheckJD", nozzlePattern(8, 24)) &&
                    write(dir + "HoleCheck1082", nozzlePattern(4, 16));
    if (!ok)
        std::fprintf(stderr, "cannot write the nozzle-check files into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
