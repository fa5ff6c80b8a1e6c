#include "spooler/Spooler.h"

#include "spooler/Forms.h"
#include "spooler/LocalSpooler.h"
#include "spooler/PortComponent.h"
#include "spooler/SpoolFolder.h"
#include "spooler/SpoolerBackend.h"
#include "spooler/UsbPortLibrary.h"

#ifdef TQ_HAVE_CUPS
#include "spooler/CupsSpooler.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tq::spooler {

// A printer handle: its backend and, for a printer (not the print server), its connection.
struct Printer {
    std::unique_ptr<SpoolerBackend> backend;
    std::unique_ptr<PrinterConnection> connection;
    bool inDocument = false;
};

namespace {

PrinterConnection* connectionOf(PrinterHandle printer)
{
    return printer ? printer->connection.get() : nullptr;
}

// The value returned for a session block: 4 bytes, first byte non-zero for a done exchange.
std::uint32_t answerSessionBlock(PrinterConnection& connection, std::string_view blockName, std::uint32_t* type,
                                 std::span<std::uint8_t> data, std::uint32_t* needed)
{
    constexpr std::uint32_t kValueSize = 4;
    if (type)
        *type = REG_DWORD;
    if (needed)
        *needed = kValueSize;
    if (data.size() < kValueSize)
        return ERROR_MORE_DATA;
    // Jobs that waited for the printer go out first: the printer is used again, so it may be back.
    connection.sendWaitingJobs();
    auto library = UsbPortLibrary::load();
    PortComponent component(library.get());
    bool done = component.answer(blockName, connection.portTarget());
    std::fill_n(data.begin(), kValueSize, std::uint8_t{0});
    data[0] = done ? 1 : 0;
    return ERROR_SUCCESS;
}

} // namespace

std::unique_ptr<SpoolerBackend> backendFromEnvironment()
{
#ifdef TQ_HAVE_CUPS
    if (const char* which = std::getenv("TQ_SPOOLER"); which && std::strcmp(which, "cups") == 0)
        return std::make_unique<CupsSpooler>(spoolFolder());
#endif
    return std::make_unique<LocalSpooler>(spoolFolder());
}

std::uint32_t PrinterDataConnection::getData(std::string_view name, std::uint32_t* type, std::span<std::uint8_t> data,
                                             std::uint32_t* needed)
{
    return m_data.get(name, type, data, needed);
}

std::uint32_t PrinterDataConnection::setData(std::string_view name, std::uint32_t type,
                                             std::span<const std::uint8_t> data)
{
    if (!(m_access & PRINTER_ACCESS_ADMINISTER))
        return ERROR_ACCESS_DENIED;
    return m_data.set(name, type, data);
}

DriverInfo2 driverInfoOf(const std::string& driverName, const std::string& driverDirectory)
{
    auto blank = driverName.find(' ');
    std::string model = blank == std::string::npos ? driverName : driverName.substr(blank + 1);
    DriverInfo2 info;
    info.name = driverName;
    info.environment = "Linux x86_64";
    info.driverPath = driverDirectory + "/3/libtqinkgfx.so";
    // The model may come from a print server on the network: it names a file, not a path.
    info.dataFile = driverDirectory + "/3/" + fileNameOf(model) + "_Settings.Dat";
    return info;
}

PrinterHandle openPrinter(std::string_view name, std::uint32_t desiredAccess)
{
    auto printer = std::make_unique<Printer>();
    printer->backend = backendFromEnvironment();
    if (!name.empty()) {
        printer->connection = printer->backend->open(name, desiredAccess);
        if (!printer->connection)
            return nullptr;
    }
    return printer.release();
}

bool closePrinter(PrinterHandle printer)
{
    if (!printer)
        return false;
    delete printer;
    return true;
}

std::optional<PrinterInfo2> getPrinter2(PrinterHandle printer)
{
    auto* c = connectionOf(printer);
    return c ? c->info() : std::nullopt;
}

std::optional<std::string> getPrinterDriverDirectory()
{
    return backendFromEnvironment()->driverDirectory();
}

bool enumJobs(PrinterHandle printer, std::uint32_t firstJob, std::uint32_t count, std::vector<JobInfo1>& jobs)
{
    jobs.clear();
    if (!printer)
        return false;
    auto* c = connectionOf(printer);
    if (!c)
        return true; // the print server has no queue of its own
    std::vector<JobInfo1> all;
    if (!c->jobs(all))
        return false;
    for (std::size_t i = firstJob; i < all.size() && jobs.size() < count; ++i)
        jobs.push_back(std::move(all[i]));
    return true;
}

std::uint32_t getPrinterData(PrinterHandle printer, std::string_view valueName, std::uint32_t* type,
                             std::span<std::uint8_t> data, std::uint32_t* needed)
{
    auto* c = connectionOf(printer);
    if (!c)
        return ERROR_INVALID_HANDLE;
    if (isSessionBlockName(valueName))
        return answerSessionBlock(*c, valueName, type, data, needed);
    return c->getData(valueName, type, data, needed);
}

std::uint32_t setPrinterData(PrinterHandle printer, std::string_view valueName, std::uint32_t type,
                             std::span<const std::uint8_t> data)
{
    auto* c = connectionOf(printer);
    if (!c)
        return ERROR_INVALID_HANDLE;
    if (isSessionBlockName(valueName))
        return ERROR_INVALID_PARAMETER; // answered by the port component, never stored
    return c->setData(valueName, type, data);
}

std::uint32_t startDocPrinter(PrinterHandle printer, const DocInfo1& doc)
{
    auto* c = connectionOf(printer);
    if (!c || printer->inDocument)
        return 0;
    std::uint32_t id = c->startDoc(doc);
    printer->inDocument = id != 0;
    return id;
}

bool startPagePrinter(PrinterHandle printer)
{
    return printer && printer->inDocument;
}
bool endPagePrinter(PrinterHandle printer)
{
    return printer && printer->inDocument;
}

bool writePrinter(PrinterHandle printer, const void* bytes, std::uint32_t count, std::uint32_t* written)
{
    if (written)
        *written = 0;
    auto* c = connectionOf(printer);
    if (!c || !printer->inDocument || (!bytes && count > 0))
        return false;
    if (!c->write(bytes, count))
        return false;
    if (written)
        *written = count;
    return true;
}

bool endDocPrinter(PrinterHandle printer)
{
    auto* c = connectionOf(printer);
    if (!c || !printer->inDocument)
        return false;
    printer->inDocument = false;
    return c->endDoc();
}

bool lastJobWaiting(PrinterHandle printer)
{
    auto* c = connectionOf(printer);
    return c && c->lastJobWaiting();
}

bool setJob(PrinterHandle printer, std::uint32_t jobId, std::uint32_t command)
{
    auto* c = connectionOf(printer);
    if (!c)
        return false;
    switch (command) {
    case JOB_CONTROL_RESTART:
        return c->sendWaitingJobs();
    case JOB_CONTROL_DELETE:
        return c->deleteJob(jobId);
    default:
        return false;
    }
}

bool getForm(PrinterHandle printer, std::string_view formName, FormInfo1& form)
{
    if (!printer)
        return false;
    const FormInfo1* found = findBuiltInForm(formName);
    if (!found)
        return false;
    form = *found;
    return true;
}

bool enumForms(PrinterHandle printer, std::vector<FormInfo1>& forms)
{
    if (!printer)
        return false;
    auto table = builtInForms();
    forms.assign(table.begin(), table.end());
    return true;
}

bool getPrinterDriver(PrinterHandle printer, DriverInfo2& info)
{
    auto* c = connectionOf(printer);
    if (!c)
        return false;
    auto driver = c->driver();
    if (!driver)
        return false;
    info = std::move(*driver);
    return true;
}

} // namespace tq::spooler
