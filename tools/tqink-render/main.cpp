// tqink-render: prints image files through the graphics module, playing the graphics
// engine, into a stream file, standard output or a printer of the spooler.
// Exit status: 0 printed, 1 the job failed, 2 the command line asks for nothing that can be done,
// 3 the job did not reach the printer and waits in its queue (tq-queue lists it).
#include "ImageLog.h"
#include "OutputFile.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "SpoolerPrinter.h"
#include "StreamChannel.h"

#include <ModulePath.h>

#include <cstdio>
#include <filesystem>

namespace {

using tq::render::RenderOptions;
using tq::render::SpoolerPrinter;

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kWaiting = 3;

int fail(const std::string& message, int status = kFailed)
{
    std::fprintf(stderr, "tqink-render: %s\n", message.c_str());
    return status;
}

// A form name the job's printer does not know ends the job before anything is written, with
// the names it does know.
bool paperKnown(const RenderOptions& options, const SpoolerPrinter* printer, std::string& error)
{
    if (options.paperWidthMm > 0)
        return true;
    const bool known =
        printer ? bool(printer->Form(options.paperName)) : bool(tq::engine::standardForm(options.paperName));
    if (known)
        return true;
    const auto names = printer ? printer->FormNames() : tq::engine::standardFormNames();
    error = "--paper: no form named '" + options.paperName + "'" +
            (printer ? " at printer " + options.printer : std::string()) + "; known forms:";
    for (std::size_t i = 0; i < names.size(); ++i)
        error += (i ? ", " : " ") + names[i];
    error += names.empty() ? " none" : "";
    error += "; or give a size as WxHmm";
    return false;
}

// Renders into out; true when the job rendered whole.
bool render(const RenderOptions& options, std::FILE* out, const SpoolerPrinter* printer, std::string& error)
{
    tq::render::StreamChannel channel(out, printer);
    std::vector<std::string> notes;
    const bool rendered = tq::render::RenderJob(options, tq::engine::graphicsModulePath(), channel, error, notes);
    for (const auto& note : notes)
        std::fprintf(stderr, "tqink-render: %s\n", note.c_str());
    if (rendered && channel.Failed())
        error = "writing the stream failed";
    return rendered && !channel.Failed();
}

int printToSpooler(const RenderOptions& options)
{
    std::string error;
    SpoolerPrinter printer;
    if (!printer.Open(options.printer, error))
        return fail(error);
    if (!paperKnown(options, &printer, error))
        return fail(error, kBadArguments);
    // The job is rendered whole into a temporary file first, then handed over as one raw job.
    std::FILE* temporary = std::tmpfile();
    if (!temporary)
        return fail("cannot write a temporary file for the job");
    bool waiting = false;
    const bool ok =
        render(options, temporary, &printer, error) && printer.Submit(temporary, "tqink-render", error, waiting);
    std::fclose(temporary);
    if (ok && waiting)
        return fail("printer " + options.printer +
                        " did not take the job; it waits in the printer's queue and goes "
                        "out when the printer is back (tq-queue \"" +
                        options.printer + "\" lists it)",
                    kWaiting);
    return ok ? 0 : fail(error);
}

int printToFile(const RenderOptions& options)
{
    std::string error;
    if (!paperKnown(options, nullptr, error))
        return fail(error, kBadArguments);
    tq::render::OutputFile out;
    if (!out.Open(options.output, error))
        return fail(error);
    if (!render(options, out.file(), nullptr, error)) {
        const bool replacing = !out.Direct() && std::filesystem::exists(options.output);
        out.Discard();
        return fail(error + (replacing ? "; " + options.output + " is left as it was" : ""));
    }
    return out.Commit(error) ? 0 : fail(error);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tq::render;
    std::string error;
    const auto options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tqink-render: %s\n%s", error.c_str(), ShortUsage().c_str());
        return kBadArguments;
    }
    if (options->help || options->version) {
        std::fputs((options->help ? Usage() : Version()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : kFailed;
    }
    LogImageMessagesTo(ImageLogPath());
    return options->printer.empty() ? printToFile(*options) : printToSpooler(*options);
}
