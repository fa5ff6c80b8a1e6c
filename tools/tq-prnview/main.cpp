// tq-prnview: shows what a printer stream prints, through the virtual printer's own engines.
// Exit status: 0 done, 1 the stream has faults (what could be read is written), 2 nothing done.
#include "PageFolder.h"
#include "ViewOptions.h"
#include "print/JobSpool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

using tq::vprinter::EngineRegistry;
using tq::vprinter::PrintEngine;

// The whole stream; false with error set to why there is none to read.
bool ReadStream(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (path == "-") {
        std::cin >> std::noskipws;
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad())
            return error = "standard input cannot be read", false;
        return true;
    }
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::not_found)
        return error = path + ": no such file", false;
    if (type == std::filesystem::file_type::directory)
        return error = path + ": is a folder, not a stream file", false;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return error = path + ": cannot be read (" + std::strerror(errno) + ")", false;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return error = path + ": cannot be read", false;
    if (bytes.empty())
        return error = path + ": is empty", false;
    return true;
}

// Lists the commands on standard output; false when the stream has faults.
bool ListCommands(PrintEngine& engine, const std::vector<std::uint8_t>& job)
{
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
bool WritePages(PrintEngine& engine, const std::vector<std::uint8_t>& job, const std::string& dir)
{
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

int main(int argc, char** argv)
{
    std::string error;
    const auto options = tq::prnview::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "tq-prnview: " << error << '\n' << tq::prnview::ShortUsage();
        return 2;
    }
    if (options->help || options->version) {
        std::cout << (options->help ? tq::prnview::Usage() : tq::prnview::Version()) << std::flush;
        return std::cout ? 0 : 1;
    }
    std::vector<std::uint8_t> job;
    if (!ReadStream(options->input, job, error)) {
        std::cerr << "tq-prnview: " << error << '\n';
        return 2;
    }
    EngineRegistry registry;
    tq::vprinter::registerBuiltEngines(registry);
    PrintEngine* engine = registry.find(job);
    if (!engine) {
        std::cerr << "tq-prnview: " << options->input << ": is not a stream any engine reads\n";
        return 2;
    }
    bool clean = true;
    if (options->list)
        clean = ListCommands(*engine, job) && clean;
    if (!options->outputDir.empty())
        clean = WritePages(*engine, job, options->outputDir) && clean;
    return clean ? 0 : 1;
}
