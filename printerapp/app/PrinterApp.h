#pragma once
// The printer application: finds its models and the graphics module, sets up a framework system
// with its drivers, device scheme and document filters, and runs it either under the
// framework's main loop (server, add, submit, ...) or standalone for tests and demos, with
// folders of its own and one printer.
#include "PapplDriver.h"

#include <pappl/pappl.h>

#include <memory>
#include <string>

namespace tq::printerapp {

inline constexpr const char* kAppName = "ostravel-printer-app";
inline constexpr const char* kSystemName = "Ostravel Printer Application";

// Where the models and the module are: beside the program in a build tree, else installed.
struct AppFiles {
    std::string ppdFolder;
    std::string modulePath;
    std::string modelFolder; // the models' menu files
};
AppFiles findAppFiles();

class PrinterApp {
public:
    // False with error set when the models cannot be read.
    bool Init(const AppFiles& files, std::string& error);

    // The framework's main loop over our drivers; its exit status.
    int RunMainLoop(int argc, char** argv);

    DriverSet& Drivers() { return *m_drivers; }

private:
    // Adds drivers, filters and pages to a system made elsewhere.
    void configure(pappl_system_t* system);
    pappl_system_t* makeServerSystem(int numOptions, cups_option_t* options);
    int runStandalone(int numOptions, cups_option_t* options);

    static pappl_system_t* systemCallback(int numOptions, cups_option_t* options, void* data);
    static int standaloneCallback(const char* baseName, int numOptions, cups_option_t* options, int numFiles,
                                  char** files, void* data);
    static void usageCallback(void* data);
    static void createCallback(pappl_printer_t* printer, void* data);
    static const char* testPageCallback(pappl_printer_t* printer, char* buffer, size_t size);
    static bool refreshCallback(pappl_system_t* system, void* data);

    std::unique_ptr<DriverSet> m_drivers;
    std::string m_stateFile;
};

} // namespace tq::printerapp
