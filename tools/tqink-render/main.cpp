// tqink-render: prints image files through the graphics module, playing the graphics
// engine, into a stream file or standard output.
#include "ImagePage.h"
#include "RenderOptions.h"

#include <DriverHost.h>
#include <PrinterChannel.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

class FileChannel : public tq::engine::PrinterChannel {
public:
    explicit FileChannel(std::FILE* file) : file_(file) {}
    std::uint32_t write(const void* data, std::uint32_t count) override {
        const auto written = std::uint32_t(std::fwrite(data, 1, count, file_));
        if (written != count) failed = true;
        return written;
    }
    bool failed = false;

private:
    std::FILE* file_;
};

std::string moduleBesideProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()) / "libtqinkgfx.so";
}

int fail(const std::string& message) {
    std::fprintf(stderr, "tqink-render: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = tq::render::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tqink-render: %s\n%s", error.c_str(), tq::render::Usage().c_str());
        return 2;
    }
    if (!options->printer.empty())
        return fail("printing to printer " + options->printer + " is not available yet; use -o FILE");

    std::vector<tq::render::ImagePage> pages(options->images.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!pages[i].Load(options->images[i], error)) return fail(error);

    const bool toStdout = options->output == "-";
    std::FILE* out = toStdout ? stdout : std::fopen(options->output.c_str(), "wb");
    if (!out) return fail("cannot write " + options->output);
    FileChannel channel(out);

    tq::engine::DriverHost host;
    bool ok = host.Load(moduleBesideProgram()) && host.Open(tq::render::BuildDevmode(*options), channel) &&
              host.StartDoc("tqink-render", std::uint32_t(getpid()));
    for (std::size_t i = 0; ok && i < pages.size(); ++i) {
        const auto size = host.PageSize();
        if (options->fit && !pages[i].FitTo(std::uint32_t(size.cx), std::uint32_t(size.cy)))
            return fail(options->images[i] + ": cannot be scaled to the page");
        ok = host.StartPage() && host.DrawImage(pages[i].Rows()) && host.SendPage();
    }
    ok = ok && host.EndDoc();
    const std::string hostError = host.Error();
    host.Close();
    const bool closed = toStdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    if (!ok) return fail(hostError.empty() ? "the job failed" : hostError);
    if (channel.failed || !closed) return fail("writing " + options->output + " failed");
    return 0;
}
