// tqink-render: prints image files through the graphics module, playing the graphics
// engine, into a stream file, standard output or a printer of the spooler.
#include "RenderJob.h"
#include "RenderOptions.h"
#include "SpoolerPrinter.h"
#include "StreamChannel.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string moduleBesideProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / "libtqinkgfx.so";
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tqink-render: %s\n", message.c_str());
    return 1;
}

// Where the stream goes: a file, standard output, or a temporary file for the spooler.
struct Output {
    std::FILE* file = nullptr;
    bool toStdout = false;
    bool temporary = false;

    bool Close() {
        if (!file) return true;
        const bool ok = toStdout ? std::fflush(file) == 0 : std::fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    using namespace tq::render;
    std::string error;
    auto options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tqink-render: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }

    SpoolerPrinter printer;
    Output out;
    if (!options->printer.empty()) {
        if (!printer.Open(options->printer, error)) return fail(error);
        out.file = std::tmpfile();
        out.temporary = true;
    } else if (options->output == "-") {
        out.file = stdout;
        out.toStdout = true;
    } else {
        out.file = std::fopen(options->output.c_str(), "wb");
    }
    if (!out.file) return fail("cannot write " + (out.temporary ? std::string("a temporary file") : options->output));

    StreamChannel channel(out.file, options->printer.empty() ? nullptr : &printer);
    const bool rendered = RenderJob(*options, moduleBesideProgram(), channel, error);
    const bool written = rendered && !channel.Failed();
    const bool submitted = written && (!out.temporary || printer.Submit(out.file, "tqink-render", error));
    const bool closed = out.Close();
    // A failed job leaves no stream file that could pass for a whole one.
    if (!(submitted && closed) && !out.temporary && !out.toStdout) {
        std::error_code ignored;
        std::filesystem::remove(options->output, ignored);
    }
    if (!rendered) return fail(error);
    if (!written || !closed) return fail("writing " + options->output + " failed");
    if (!submitted) return fail(error);
    return 0;
}
