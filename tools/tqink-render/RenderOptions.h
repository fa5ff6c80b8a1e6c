#pragma once
// Command line of tqink-render and the DEVMODE it describes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::render {

// The most copies a job may ask for: what a CUPS scheduler takes by default (its MaxCopies).
// More is refused before anything is rendered, whichever way the job goes out.
constexpr long kSpoolerMaxCopies = 9999;

struct RenderOptions {
    bool help = false;    // -h/--help: print the usage, nothing else
    bool version = false; // --version: print the version, nothing else
    std::uint16_t kind = 100;
    short printQuality = 600;
    short yResolution = 600;
    std::uint16_t headXRes = 1200, headYRes = 1200;
    std::uint16_t pins = 416;
    std::uint8_t passMode = 0;
    std::string paperName = "A4";
    double paperWidthMm = 0, paperLengthMm = 0; // both set: explicit size
    bool landscape = false;
    short copies = 1;
    bool collate = false;
    short duplex = 1; // DMDUP_SIMPLEX
    std::string privateOptions;
    bool noPageLength = false;
    bool fit = false;
    std::string output;
    std::string printer;
    std::vector<std::string> images;
};

// Parses argv; on failure returns nothing and sets error to one line naming the argument.
// --help or --version returns at once with only that field set.
std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string Usage();      // every option, for --help
std::string ShortUsage(); // the usage line, after a command line that cannot be parsed
std::string Version();

// The job's DEVMODE: public part and private part.
std::vector<std::uint8_t> BuildDevmode(const RenderOptions& options);

} // namespace tq::render
