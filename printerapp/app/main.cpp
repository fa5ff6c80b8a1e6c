// ostravel-printer-app: the printer application of the Ostravel invoice and receipt printers.
#include "PrinterApp.h"
#include "TqusbScheme.h"

#include <cstdio>

int main(int argc, char** argv)
{
    tq::printerapp::PrinterApp app;
    std::string error;
    if (!app.Init(tq::printerapp::findAppFiles(), error)) {
        std::fprintf(stderr, "%s: %s\n", tq::printerapp::kAppName, error.c_str());
        return 1;
    }
    // Before the main loop, so the device listing of every sub-command sees USB port printers.
    tq::printerapp::registerTqusbScheme();
    return app.RunMainLoop(argc, argv);
}
