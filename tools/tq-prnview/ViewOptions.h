#pragma once
// Command line of tq-prnview.
#include <optional>
#include <string>
#include <vector>

namespace tq::prnview {

struct ViewOptions {
    std::string input;     // stream file, "-" for standard input
    std::string outputDir; // where the pages go as PNG; empty: no pages
    bool list = false;     // one line per command on standard output
    bool help = false;     // -h/--help: the usage on standard output, nothing else
    bool version = false;  // --version: the version on standard output, nothing else
};

// Parses the arguments after the program name; nothing, with error set, when they do not make
// a job (no input, or neither pages nor listing asked for). --help or --version returns at once.
std::optional<ViewOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string Usage();      // every option, for --help
std::string ShortUsage(); // the usage line, after a command line that cannot be parsed
std::string Version();

} // namespace tq::prnview
