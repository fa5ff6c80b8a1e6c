#pragma once
// Command line of tq-prnview.
#include <optional>
#include <string>
#include <vector>

namespace tq::prnview {

struct ViewOptions {
    std::string input;      // stream file, "-" for standard input
    std::string outputDir;  // where the pages go as PNG; empty: no pages
    bool list = false;      // one line per command on standard output
};

// Parses the arguments after the program name; nothing, with error set, when they do not make
// a job (no input, or neither pages nor listing asked for).
std::optional<ViewOptions> ParseArguments(const std::vector<std::string>& args, std::string& error);
std::string Usage();

} // namespace tq::prnview
