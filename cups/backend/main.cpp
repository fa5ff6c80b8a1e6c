// tqusb: the CUPS backend that reaches Ostravel printers through the USB port library.
//   tqusb                                         lists the printers (device discovery)
//   tqusb job-id user title copies options [file] sends the job to DEVICE_URI
#include "backend/PortJob.h"
#include "common/SchedulerMessages.h"
#include "backend/TqusbDevices.h"

#include <environment/Environment.h>

#include <cups/backend.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_cancel = 0;

// A cancelled job: the filter before us still ends its stream cleanly, so the bytes that come
// go on to the printer; only the waits for an absent or busy printer end at once.
void onTerminate(int)
{
    g_cancel = 1;
}

int discover(tq::cups::SchedulerMessages& messages)
{
    auto library = tq::spooler::UsbPortLibrary::load();
    if (!library) {
        messages.Error("the USB port library libTQP_RW.so cannot be loaded");
        return CUPS_BACKEND_FAILED;
    }
    for (const std::string& line : tq::cups::discoveryLines(library->list()))
        std::printf("%s\n", line.c_str());
    return CUPS_BACKEND_OK;
}

} // namespace

int main(int argc, char** argv)
{
    // cupsd chose this environment, not the printer's user.
    tq::env::ignoreUserControls();
    tq::cups::SchedulerMessages messages(stderr, "tqusb");
    if (argc == 1)
        return discover(messages);
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "Usage: tqusb job-id user title copies options [file]\n");
        return CUPS_BACKEND_FAILED;
    }
    const char* uri = std::getenv("DEVICE_URI");
    int input = 0;
    if (argc == 7 && (input = ::open(argv[6], O_RDONLY | O_CLOEXEC)) < 0) {
        messages.Error(std::string("cannot open ") + argv[6]);
        return CUPS_BACKEND_FAILED;
    }
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    auto library = tq::spooler::UsbPortLibrary::load();
    if (!library) {
        messages.Error("the USB port library libTQP_RW.so cannot be loaded");
        // The job stays: once the library is in place it prints.
        return CUPS_BACKEND_RETRY;
    }
    tq::cups::PortJob job(*library, uri ? uri : argv[0], messages, g_cancel);
    return job.Send(input);
}
