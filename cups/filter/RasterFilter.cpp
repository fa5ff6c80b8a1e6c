/*
 * Renders a CUPS raster stream into printer data through the engine's driver module. runFilter
 * gives the arguments to a FilterJob, whose Run settles the choices, opens the stream, loads the
 * module and lets printPages feed the page adapter line by line; what the driver writes leaves
 * through FdChannel. The cancel flag stops the page loop without making the job a failure. Errors
 * reported through fail put a reason on the queue, and the next run that succeeds takes it off.
 */
#include "filter/RasterFilter.h"

#include "filter/CupsHeader.h"
#include "filter/FdChannel.h"
#include "filter/PpdChoices.h"

#include <DriverHost.h>
#include <PageAdapter.h>

#include <cups/raster.h>

#include <charconv>
#include <memory>

namespace tq::cups {
namespace {

// The reason the queue shows while the driver cannot render a job.
constexpr const char* kRenderReason = "com.ostravel-render-error";

bool toInt(const std::string& text, int& out)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Lets unique_ptr close the raster on each way out of Run.
struct RasterCloser {
    void operator()(cups_raster_t* r) const { cupsRasterClose(r); }
};

// Holds references to the caller's arguments, flag and messages, so it must not outlive them;
// runFilter uses it as a temporary within one expression.
class FilterJob {
public:
    FilterJob(const FilterArguments& args, const volatile std::sig_atomic_t& cancel, SchedulerMessages& messages)
        : m_args(args)
        , m_cancel(cancel)
        , m_messages(messages)
    {
    }

    int Run(const FilterSetup& setup)
    {
        std::string error;
        engine::JobChoices choices;
        if (!setup.ppdPath.empty()) {
            const auto values = readPpd(setup.ppdPath, m_args.options, error);
            // Whichever step fails has the word on error: readPpd, or jobChoicesFrom when there
            // are values to check.
            const auto fromPpd = values ? jobChoicesFrom(*values, m_args.copies, error) : std::nullopt;
            if (!fromPpd)
                return fail(error);
            choices = *fromPpd;
        } else {
            choices.copies = std::uint16_t(std::clamp(m_args.copies, 1, 32767));
        }
        if (const char* printer = std::getenv("PRINTER"))
            choices.deviceName = printer;

        std::unique_ptr<cups_raster_t, RasterCloser> raster(cupsRasterOpen(setup.rasterFd, CUPS_RASTER_READ));
        if (!raster)
            return fail("cannot read the raster stream");
        engine::DriverHost host;
        if (!host.Load(setup.modulePath))
            return fail(host.Error());
        // The adapter is handed the host, channel and choices, so they are declared before it and
        // destroyed after it.
        FdChannel channel(setup.outputFd);
        engine::PageAdapter adapter(host, channel, choices);

        const bool pagesOk = printPages(*raster, adapter, choices.copies);
        // Called after failed pages as well, so the job is ended before the results are judged.
        const bool endOk = adapter.EndJob();
        if (channel.Failed()) {
            // The backend took the stream no further (the printer went away, the job was stopped);
            // nothing is wrong with the rendering, and the backend's exit tells what becomes of the job.
            m_messages.Error("the printer stream could not be written");
            return 1;
        }
        if (!endOk)
            return fail(adapter.Error());
        // printPages has already reported this failure.
        if (!pagesOk)
            return 1;
        if (m_cancel)
            m_messages.Info("job cancelled after " + std::to_string(adapter.PagesSent()) + " pages");
        // An earlier failed job may have left the reason on the queue.
        m_messages.State('-', kRenderReason);
        return 0;
    }

private:
    // Returns the exit status, so Run can report and leave in one statement.
    int fail(const std::string& text)
    {
        m_messages.Error(text);
        m_messages.State('+', kRenderReason);
        return 1;
    }

    // Pages until the stream ends or the job is cancelled; false (reported) on a failure.
    bool printPages(cups_raster_t& raster, engine::PageAdapter& adapter, unsigned copies)
    {
        cups_page_header2_t header;
        std::vector<std::uint8_t> line;
        // The flag is looked at before the header is read, so a cancel between pages starts no new
        // page.
        for (unsigned number = 1; !m_cancel && cupsRasterReadHeader2(&raster, &header); ++number) {
            std::string error;
            const auto page = pageHeaderFrom(header, error);
            if (!page)
                return fail(error), false;
            if (!adapter.BeginPage(*page, m_args.title, std::uint32_t(m_args.jobId)))
                return fail(adapter.Error()), false;
            m_messages.Progress(0);
            // Sized again for each page, since the line length may differ from one header to the
            // next.
            line.resize(header.cupsBytesPerLine);
            for (unsigned y = 0; y < header.cupsHeight; ++y) {
                if (cupsRasterReadPixels(&raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
                    // A cancelled job stops here without its unfinished page.
                    adapter.AbandonPage();
                    if (m_cancel)
                        return true;
                    return fail("the raster stream ends inside page " + std::to_string(number)), false;
                }
                adapter.PutLine(line.data(), line.size());
            }
            if (!adapter.EndPage())
                return fail(adapter.Error()), false;
            // Reported only after EndPage succeeds, so an abandoned page is not counted.
            m_messages.Progress(100);
            m_messages.Page(number, copies);
        }
        return true;
    }

    const FilterArguments& m_args;
    const volatile std::sig_atomic_t& m_cancel;
    SchedulerMessages& m_messages;
};

} // namespace

std::optional<FilterArguments> parseFilterArguments(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() != 5 && args.size() != 6) {
        error = "usage: rastertotqink job-id user title copies options [file]";
        return std::nullopt;
    }
    FilterArguments a;
    // toInt takes a minus sign, so "-5" parses and is refused by the second test.
    if (!toInt(args[0], a.jobId) || a.jobId < 0)
        return error = "job id \"" + args[0] + "\" is not a number", std::nullopt;
    if (!toInt(args[3], a.copies) || a.copies < 1)
        return error = "copies \"" + args[3] + "\" is not a positive number", std::nullopt;
    a.user = args[1];
    a.title = args[2];
    a.options = args[4];
    if (args.size() == 6)
        a.file = args[5];
    return a;
}

int runFilter(const FilterArguments& args, const FilterSetup& setup, const volatile std::sig_atomic_t& cancel,
              SchedulerMessages& messages)
{
    return FilterJob(args, cancel, messages).Run(setup);
}

} // namespace tq::cups
