// rastertotqink: the CUPS filter that prints raster pages through the graphics module.
//   rastertotqink job-id user title copies options [file]
// The printer stream goes to standard output; messages for the scheduler to standard error.
#include "filter/RasterFilter.h"

#include <environment/Environment.h>
#include <ModulePath.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_cancel = 0;
volatile std::sig_atomic_t g_rasterFd = 0;

// The scheduler cancels a job with SIGTERM: the raster read that waits is ended by closing
// its descriptor, and the job ends cleanly between pages.
void onTerminate(int)
{
    g_cancel = 1;
    ::close(g_rasterFd);
}

} // namespace

int main(int argc, char** argv)
{
    // cupsd chose this environment, not the printer's user.
    tq::env::ignoreUserControls();
    tq::cups::SchedulerMessages messages(stderr, "rastertotqink");
    std::string error;
    const auto args = tq::cups::parseFilterArguments(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!args) {
        messages.Error(error);
        return 1;
    }
    tq::cups::FilterSetup setup;
    setup.modulePath = tq::engine::graphicsModulePath();
    if (const char* ppd = std::getenv("PPD"))
        setup.ppdPath = ppd;
    if (!args->file.empty()) {
        setup.rasterFd = ::open(args->file.c_str(), O_RDONLY | O_CLOEXEC);
        if (setup.rasterFd < 0) {
            messages.Error("cannot open " + args->file);
            return 1;
        }
    }
    g_rasterFd = setup.rasterFd;
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN); // a backend gone away shows as a failed write
    return tq::cups::runFilter(*args, setup, g_cancel, messages);
}
