// tq-prnview: shows what a printer stream prints, through the virtual printer's own engines.
// Exit status: 0 done, 1 the stream has faults (what could be read is written), 2 nothing done.
#include "PageFolder.h"
#include "ViewOptions.h"
#include "print/JobSpool.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

using tq::vprinter::EngineRegistry;
using tq::vprinter::PrintEngine;

bool ReadStream(const std::string& path, std::vector<std::uint8_t>& bytes) {
    if (path == "-") {
        std::cin >> std::noskipws;
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Lists the commands on standard output; false when the stream has faults.
bool ListCommands(PrintEngine& engine, const std::vector<std::uint8_t>& job) {
    int lines = 0;
    const int result = engine.list(job, [&](std::string_view line) {
        std::cout << line << '\n';
        ++lines;
    });
    std::cout.flush();
    if (result < 0 && lines == 0 && !job.empty())
        std::cerr << "tq-prnview: the " << engine.name() << " engine has no command listing\n";
    else if (result < 0)
        std::cerr << "tq-prnview: the stream has faulty commands\n";
    return result >= 0;
}

// Writes the pages; false when the stream has faults or a page could not be written.
bool WritePages(PrintEngine& engine, const std::vector<std::uint8_t>& job, const std::string& dir) {
    tq::prnview::PageFolder folder(dir);
    std::string error;
    if (!folder.Prepare(error)) {
        std::cerr << "tq-prnview: " << error << '\n';
        return false;
    }
    const int pages = engine.render(job, folder);
    std::cerr << "tq-prnview: " << folder.written() << " page(s) written to " << dir << '\n';
    if (pages < 0)
        std::cerr << "tq-prnview: the stream breaks off or has faulty commands\n";
    return pages >= 0 && std::uint32_t(pages) == folder.written();
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tq::prnview::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "tq-prnview: " << error << '\n' << tq::prnview::Usage();
        return 2;
    }
    std::vector<std::uint8_t> job;
    if (!ReadStream(options->input, job)) {
        std::cerr << "tq-prnview: cannot read " << options->input << '\n';
        return 2;
    }
    EngineRegistry registry;
    tq::vprinter::registerBuiltEngines(registry);
    PrintEngine* engine = registry.find(job);
    if (!engine) {
        std::cerr << "tq-prnview: " << options->input << " is not a stream any engine reads\n";
        return 2;
    }
    bool clean = true;
    if (options->list)
        clean = ListCommands(*engine, job) && clean;
    if (!options->outputDir.empty())
        clean = WritePages(*engine, job, options->outputDir) && clean;
    return clean ? 0 : 1;
}
