/*
 * Explains to a user why a printer could not be opened, and tells whether the chosen spooler can
 * be reached. Both public functions read TQ_SPOOLER through cupsChosen and then take the CUPS or
 * the local branch. The CUPS branch is compiled only with TQ_HAVE_CUPS, so a build without it
 * answers for the local spool folder whatever the variable says. Nothing is cached: a call looks
 * at the printer list or the scheduler again.
 */
#include "spooler/SpoolerReach.h"

#include "spooler/SpoolFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#ifdef TQ_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace tq::spooler {
namespace {

// A scheduler that takes no connection within this time counts as down.
constexpr int kSchedulerTimeoutMs = 3000;

bool cupsChosen()
{
    const char* which = std::getenv("TQ_SPOOLER");
    return which && std::strcmp(which, "cups") == 0;
}

std::string inQuotes(std::string_view name)
{
    // Appended piece by piece: a literal put before a string trips GCC 12's -Wrestrict.
    std::string quoted(1, '"');
    quoted.append(name);
    quoted += '"';
    return quoted;
}

std::string localText(std::string_view name)
{
    const std::string folder = spoolFolder();
    const std::string file = folder + "/printers.ini";
    std::error_code ec;
    // The overload with an error code does not throw, so a file that is missing or cannot be
    // examined also ends here.
    if (!std::filesystem::is_regular_file(file, ec))
        return "No printer " + inQuotes(name) + ": the local spool folder has no printer list " + file +
               " (TQ_SPOOL_DIR names the folder; TQ_SPOOLER=cups asks CUPS instead).";
    // Stays empty when the list holds no printer, which picks the wording of the last sentence;
    // printers A and B give "A", "B".
    std::string names;
    for (const LocalPrinter& printer : readPrinters(folder))
        names += (names.empty() ? "" : ", ") + inQuotes(printer.name);
    return "No printer " + inQuotes(name) + " in the local spool folder's printer list " + file + " (" +
           (names.empty() ? std::string("it lists none") : "it lists " + names) + ").";
}

#ifdef TQ_HAVE_CUPS
bool cupsSchedulerAnswers()
{
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kSchedulerTimeoutMs, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

std::string cupsText(std::string_view name)
{
    const std::string server = cupsServer();
    // A server given as a socket path has no port to show; localhost with port 631 becomes
    // localhost:631.
    const std::string where = server.starts_with("/") ? server : server + ":" + std::to_string(ippPort());
    // Asked first, because a scheduler that is down would otherwise be reported as one that lacks
    // the printer.
    if (!cupsSchedulerAnswers())
        return "The CUPS scheduler at " + where +
               " does not answer, so no printer can be found: start it (systemctl start cups), or unset "
               "TQ_SPOOLER to use the local spool folder.";
    return "CUPS has no printer " + inQuotes(name) + " (lpstat -p lists its printers).";
}
#endif

} // namespace

std::string missingPrinterText(std::string_view name)
{
#ifdef TQ_HAVE_CUPS
    if (cupsChosen())
        return cupsText(name);
#endif
    return localText(name);
}

bool spoolerAnswers()
{
#ifdef TQ_HAVE_CUPS
    if (cupsChosen())
        return cupsSchedulerAnswers();
#endif
    return true;
}

} // namespace tq::spooler
