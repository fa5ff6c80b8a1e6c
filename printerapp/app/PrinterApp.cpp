/*
 * Runs the printer application on top of PAPPL: it finds the data files, loads the printer models
 * into a driver set and hands control to PAPPL's main loop, which calls back into this object. The
 * server sub-command gets a system whose printers are kept in a state file; the standalone one
 * gets a system with a single printer made at each start. Init() must succeed before
 * RunMainLoop(), as everything later uses m_drivers. Both ways set the driver set's state folder
 * before any printer is made, because createCallback() reads it. PAPPL keeps pointers to this
 * object's members, so it must outlive the system.
 */
#include "PrinterApp.h"

#include "MaintenanceTasks.h"
#include "MenuPages.h"
#include "PdfDocument.h"
#include "StateFile.h"
#include "TqusbScheme.h"

#include <ModulePath.h>
#include <files/PrivateFiles.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace tq::printerapp {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "1.0";
constexpr const char* kSubtypes = "_print,_universal";
constexpr const char* kDefaultListen = "localhost";
constexpr const char* kDefaultPrinterName = "Ostravel";
constexpr const char* kStandaloneCommand = "standalone";
// Seconds between two readings of every printer's values.
constexpr int kRefreshSeconds = 5;
constexpr pappl_soptions_t kSystemOptions =
    PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG;
// A login is asked of remote clients over TLS only; the standalone mode serves localhost.
constexpr pappl_soptions_t kStandaloneOptions = kSystemOptions | PAPPL_SOPTIONS_NO_TLS;

// Follows the kernel's link to the running program, so the result does not depend on the current
// directory or PATH. An empty path means the link could not be read.
fs::path ownFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

// An option given without a value counts as not given. The result is a copy, and where a caller
// passes its c_str() straight into a call, the temporary lives until that call has returned.
std::string optionOr(int count, cups_option_t* options, const char* name, const std::string& fallback)
{
    const char* value = cupsGetOption(name, count, options);
    return value && *value ? value : fallback;
}

// Names are compared exactly, so "DEBUG" or a misspelt level gives INFO.
pappl_loglevel_t logLevelOf(const std::string& name)
{
    static constexpr struct {
        const char* name;
        pappl_loglevel_t level;
    } kLevels[] = {{"debug", PAPPL_LOGLEVEL_DEBUG},
                   {"info", PAPPL_LOGLEVEL_INFO},
                   {"warn", PAPPL_LOGLEVEL_WARN},
                   {"error", PAPPL_LOGLEVEL_ERROR},
                   {"fatal", PAPPL_LOGLEVEL_FATAL}};
    for (const auto& entry : kLevels)
        if (name == entry.name)
            return entry.level;
    return PAPPL_LOGLEVEL_INFO;
}

// The folder of a user's state: $XDG_STATE_HOME or ~/.local/state, then the application's name;
// /var/lib/NAME for root.
fs::path stateFolder()
{
    // Tested first, so root's environment has no say in where the system-wide state goes.
    if (getuid() == 0)
        return fs::path("/var/lib") / kAppName;
    // A relative XDG_STATE_HOME is ignored, since it would make the folder depend on the current
    // directory. With HOME=/home/u the result is /home/u/.local/state followed by the
    // application's name.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / kAppName;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local/state" / kAppName;
}

// data is the address of m_stateFile, as registered in makeServerSystem().
bool saveState(pappl_system_t* system, void* data)
{
    return saveStateFile(system, *static_cast<std::string*>(data));
}

// The first listed printer of the scheme, when the command line names none.
struct FirstDevice {
    std::string uri, id;
};
// Called by papplDeviceList for each device; true ends the listing and false asks for the next
// one. The strings are copied because they belong to the listing.
bool takeFirst(const char*, const char* uri, const char* id, void* data)
{
    auto* first = static_cast<FirstDevice*>(data);
    if (std::strncmp(uri, kTqusbScheme, std::strlen(kTqusbScheme)) != 0)
        return false;
    first->uri = uri;
    first->id = id ? id : "";
    return true;
}

// Runs once inside the main loop, so whoever reads the port finds the signals handled.
bool announcePort(pappl_system_t* system, void*)
{
    // Asks the system for the port, because "server-port" is 0 by default and the real number is
    // then chosen at start. A pipe is fully buffered, so without the flush the reader would wait
    // in vain.
    std::printf("%d\n", papplSystemGetHostPort(system));
    std::fflush(stdout);
    return false;
}

} // namespace

// With the program at /b/bin/app, the build tree folders are /b/ppd/ostravel and /b/bin/models.
// Each is looked for separately and replaced by its install folder when absent. The error_code
// form of is_directory answers false where the other would throw.
AppFiles findAppFiles()
{
    const fs::path self = ownFolder();
    AppFiles files;
    std::error_code ec;
    // A build tree keeps the PPDs in ppd/ostravel beside bin/.
    const fs::path builtPpds = self.parent_path() / "ppd" / "ostravel";
    files.ppdFolder = fs::is_directory(builtPpds, ec) ? builtPpds.string() : std::string(TQ_PPD_INSTALL_DIR);
    files.modulePath = engine::graphicsModulePath();
    const fs::path builtModels = self / "models";
    files.modelFolder = fs::is_directory(builtModels, ec) ? builtModels.string() : std::string(TQ_MODEL_INSTALL_DIR);
    return files;
}

bool PrinterApp::Init(const AppFiles& files, std::string& error)
{
    std::vector<Model> models = readModels(files.ppdFolder, error);
    // No models means no drivers, so the start is given up here. The reason is left to
    // readModels(), which receives error.
    if (models.empty())
        return false;
    // The raw pointer handed to PAPPL in configure() refers to this object, so Init() must not run
    // again while a system exists.
    m_drivers = std::make_unique<DriverSet>(std::move(models), files.modulePath, files.modelFolder);
    m_drivers->SetTestPage(testPageCallback);
    return true;
}

// The part common to both kinds of system. It must run before printers are loaded or created,
// because PAPPL looks up their drivers and calls createCallback() with what is registered here.
void PrinterApp::configure(pappl_system_t* system)
{
    papplSystemSetPrinterDrivers(system, m_drivers->DriverCount(), m_drivers->Drivers(), DriverSet::AutoAddCallback,
                                 createCallback, DriverSet::DriverCallback, m_drivers.get());
    papplSystemAddMIMEFilter(system, kPdfFormat, "image/pwg-raster", printPdf, nullptr);
    // Lets PAPPL recognise data in the task format, so that the filter registered next is chosen
    // for it.
    papplSystemSetMIMECallback(system, taskFormatOf, nullptr);
    papplSystemAddMIMEFilter(system, kTaskFormat, "image/pwg-raster", runTask, nullptr);
    // The first reading is due at once, the following ones every kRefreshSeconds.
    papplSystemAddTimerCallback(system, 0, kRefreshSeconds, refreshCallback, nullptr);
    pappl_version_t version{};
    papplCopyString(version.name, kAppName, sizeof version.name);
    papplCopyString(version.sversion, kVersion, sizeof version.sversion);
    version.version[0] = 1;
    papplSystemSetVersions(system, 1, &version);
    papplSystemSetFooterHTML(system, "Ostravel invoice and receipt printers");
}

// Builds the system for the server sub-command; a null result tells the main loop that there is
// none to run. Each path can be set alone, and those not given are derived from the state folder.
pappl_system_t* PrinterApp::makeServerSystem(int count, cups_option_t* options)
{
    const fs::path folder = optionOr(count, options, "state-folder", stateFolder().string());
    // Jobs and state hold what was printed: the folders are the user's alone whatever the umask.
    files::preparePrivateFolder(folder.string());
    const std::string spool = optionOr(count, options, "spool-directory", (folder / "spool").string());
    files::preparePrivateFolder(spool);
    m_drivers->SetStateFolder(folder.string());
    // Kept in a member, not a local, because the save callback uses its address for as long as the
    // system runs.
    m_stateFile = optionOr(count, options, "state-file", (folder / (std::string(kAppName) + ".state")).string());
    const std::string authService = optionOr(count, options, "auth-service", "");
    // Text that is not a number gives 0, the same as no option, and so a free port.
    const int port = std::atoi(optionOr(count, options, "server-port", "0").c_str());
    pappl_system_t* system = papplSystemCreate(kSystemOptions, kSystemName, port, kSubtypes, spool.c_str(),
                                               optionOr(count, options, "log-file", "syslog").c_str(),
                                               logLevelOf(optionOr(count, options, "log-level", "info")),
                                               authService.empty() ? nullptr : authService.c_str(), false);
    if (!system)
        return nullptr;
    const std::string adminGroup = optionOr(count, options, "admin-group", "");
    // Without the option PAPPL's own setting for the group is left as it is.
    if (!adminGroup.empty())
        papplSystemSetAdminGroup(system, adminGroup.c_str());
    // Local clients only unless the administrator names an address to listen on.
    if (!papplSystemAddListeners(system, optionOr(count, options, "listen-hostname", kDefaultListen).c_str())) {
        papplSystemDelete(system);
        return nullptr;
    }
    // Comes before the state is loaded, since loading makes the saved printers again from their
    // driver names.
    configure(system);
    papplSystemLoadState(system, m_stateFile.c_str());
    papplSystemSetSaveCallback(system, saveState, &m_stateFile);
    return system;
}

// Runs one printer in the foreground and returns the exit code of the process. No state file is
// loaded or saved, so the printer is made afresh at each start. From the creation of the system
// on, each way out deletes it.
int PrinterApp::runStandalone(int count, cups_option_t* options)
{
    const std::string folder = optionOr(count, options, "state-folder", "");
    // There is no default folder here, so a standalone run cannot end up in the user's normal
    // state by accident.
    if (folder.empty()) {
        std::fprintf(stderr, "%s %s: -o state-folder=DIR is required\n", kAppName, kStandaloneCommand);
        return 1;
    }
    const std::string spool = optionOr(count, options, "spool-folder", folder + "/spool");
    files::preparePrivateFolder(spool);
    // The printers' downloaded menus are kept in the state folder.
    files::preparePrivateFolder(folder);
    m_drivers->SetStateFolder(folder);
    const std::string authService = optionOr(count, options, "auth-service", "");
    pappl_system_t* system = papplSystemCreate(
        kStandaloneOptions, kSystemName, std::atoi(optionOr(count, options, "server-port", "0").c_str()), kSubtypes,
        spool.c_str(), optionOr(count, options, "log-file", "-").c_str(),
        logLevelOf(optionOr(count, options, "log-level", "info")), authService.empty() ? nullptr : authService.c_str(),
        false);
    // The comma expression prints the message and then returns 1.
    if (!system)
        return std::fprintf(stderr, "%s: the system cannot be made\n", kAppName), 1;
    if (!papplSystemAddListeners(system, optionOr(count, options, "listen-hostname", kDefaultListen).c_str())) {
        std::fprintf(stderr, "%s: no port to listen on\n", kAppName);
        papplSystemDelete(system);
        return 1;
    }
    configure(system);

    // A URI from the command line comes without a device ID; only the listing below supplies one.
    FirstDevice device{optionOr(count, options, "device-uri", ""), ""};
    if (device.uri.empty())
        papplDeviceList(PAPPL_DEVTYPE_CUSTOM_LOCAL, takeFirst, &device, nullptr, nullptr);
    if (device.uri.empty()) {
        std::fprintf(stderr, "%s: no printer found (-o device-uri=URI names one)\n", kAppName);
        papplSystemDelete(system);
        return 1;
    }
    {
        // A driver named by option wins. Otherwise it is matched from the device ID, so with
        // "device-uri" given the driver has to be named as well; an empty name leads to the error
        // message below.
        std::string driver = optionOr(count, options, "driver", "");
        if (driver.empty() && !device.id.empty())
            if (const Model* model = m_drivers->Match(device.id))
                driver = model->driverName;
        const std::string name = optionOr(count, options, "printer-name", kDefaultPrinterName);
        // The 0 lets PAPPL assign the printer's number, which is read back below to make it the
        // default printer.
        pappl_printer_t* printer = driver.empty() ? nullptr
                                                  : papplPrinterCreate(system, 0, name.c_str(), driver.c_str(),
                                                                       device.id.c_str(), device.uri.c_str());
        if (!printer) {
            std::fprintf(stderr, "%s: no printer for %s (driver \"%s\")\n", kAppName, device.uri.c_str(),
                         driver.c_str());
            papplSystemDelete(system);
            return 1;
        }
        papplSystemSetDefaultPrinterID(system, papplPrinterGetID(printer));
    }
    // The interval of 0 makes it a single call. It is registered last, so the port is printed only
    // when the printer exists.
    papplSystemAddTimerCallback(system, 0, 0, announcePort, nullptr);
    // Returns only once the system has been shut down.
    papplSystemRun(system);
    papplSystemDelete(system);
    return 0;
}

// Called by PAPPL for each new printer, with the driver set registered in configure() as data. It
// gives the driver its menu pages. Without menu files addOn stays null, and the printer is kept
// with a warning in its log; the callbacks below check for that.
void PrinterApp::createCallback(pappl_printer_t* printer, void* data)
{
    PrinterDriver* driver = printerDriverOf(printer);
    if (!driver)
        return;
    const DriverSet& set = *static_cast<DriverSet*>(data);
    driver->addOn = MenuPages::Create(papplPrinterGetSystem(printer), printer, set.ModelFolder(),
                                      driver->model.modelName, set.StateFolder());
    if (!driver->addOn)
        papplLogPrinter(printer, PAPPL_LOGLEVEL_WARN, "No menu files of %s in %s.", driver->model.modelName.c_str(),
                        set.ModelFolder().c_str());
}

// The nozzle check is the test page.
const char* PrinterApp::testPageCallback(pappl_printer_t* printer, char* buffer, size_t size)
{
    PrinterDriver* driver = printerDriverOf(printer);
    // addOn is held by its base type, and the cast gives null both for another kind of add-on and
    // for none at all.
    const auto* pages = driver ? dynamic_cast<const MenuPages*>(driver->addOn.get()) : nullptr;
    const std::string file = pages ? pages->NozzleCheckFile() : std::string();
    if (file.empty())
        return nullptr;
    // Copied because file ends with this function, while PAPPL goes on using the name in its own
    // buffer.
    papplCopyString(buffer, file.c_str(), size);
    return buffer;
}

bool PrinterApp::refreshCallback(pappl_system_t* system, void*)
{
    papplSystemIteratePrinters(
        system,
        [](pappl_printer_t* printer, void*) {
            // Printers without a driver or without menu pages have nothing to read and are passed
            // over.
            if (PrinterDriver* driver = printerDriverOf(printer); driver && driver->addOn)
                driver->addOn->Refresh();
        },
        nullptr);
    // True keeps the timer running; false would end the readings after the first.
    return true;
}

// PAPPL takes plain functions, so this and the next one recover the object from data, which
// RunMainLoop() sets to this.
pappl_system_t* PrinterApp::systemCallback(int count, cups_option_t* options, void* data)
{
    return static_cast<PrinterApp*>(data)->makeServerSystem(count, options);
}

int PrinterApp::standaloneCallback(const char*, int count, cups_option_t* options, int, char**, void* data)
{
    return static_cast<PrinterApp*>(data)->runStandalone(count, options);
}

void PrinterApp::usageCallback(void*)
{
    // The four names fill the places in order: the program, the command in the list, the command
    // in its example, and the manual page.
    std::printf("Usage: %s SUB-COMMAND [OPTIONS] [FILES]\n"
                "Printer application of the Ostravel invoice and receipt printers.\n\n"
                "Sub-commands: add, cancel, default, delete, devices, drivers, jobs, modify, options,\n"
                "  printers, server, shutdown, status, submit, %s.\n"
                "  %s -o state-folder=DIR [-o device-uri=URI] [-o driver=NAME] [-o printer-name=NAME]\n"
                "      runs in the foreground with its own folders and one printer, printing its port.\n\n"
                "Options: -a, -d PRINTER, -h HOST, -j JOB, -m DRIVER, -n COPIES, -o NAME=VALUE,\n"
                "  -t TITLE, -u URI, -v DEVICE-URI; see %s(1).\n",
                kAppName, kStandaloneCommand, kStandaloneCommand, kAppName);
}

// PAPPL parses the command line and carries out the ordinary sub-commands itself. It calls
// systemCallback when a server is to run and standaloneCallback for the extra command. The result
// is the exit code.
int PrinterApp::RunMainLoop(int argc, char** argv)
{
    return papplMainloop(argc, argv, kVersion, nullptr, m_drivers->DriverCount(), m_drivers->Drivers(),
                         DriverSet::AutoAddCallback, DriverSet::DriverCallback, kStandaloneCommand, standaloneCallback,
                         systemCallback, usageCallback, this);
}

} // namespace tq::printerapp
