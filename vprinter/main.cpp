// tq-vprinter: a virtual Ostravel printer on a Unix socket; runs until SIGTERM or SIGINT.
#include "VirtualPrinter.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    using namespace tq::vprinter;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    bool help = false, version = false;
    auto options = parseCommandLine(args, error, help, version);
    if (help || version) {
        std::cout << (help ? usageText() : versionText()) << std::flush;
        return std::cout ? 0 : 1;
    }
    if (!options) {
        std::cerr << "tq-vprinter: " << error << "\n" << usageText();
        return 2;
    }

    // Stop signals are taken by one thread that asks the printer to stop, so the socket is
    // removed and the state written on the way out.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    VirtualPrinter printer(std::move(*options));
    if (!printer.start(error)) {
        std::cerr << "tq-vprinter: " << error << "\n";
        return 1;
    }
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        printer.requestStop();
    });
    printer.run();
    // run() also ends when the link fails; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
