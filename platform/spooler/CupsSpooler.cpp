#include "spooler/CupsSpooler.h"
#include "spooler/CupsDeviceUri.h"

#include "debug/Debug.h"
#include "spooler/SpoolFolder.h"

#include <cups/cups.h>

namespace tq::spooler {

namespace {

// CUPS printer-state value of a stopped queue, which holds its jobs as a printer set to work
// offline does.
constexpr int kPrinterStopped = 5;

std::string optionOf(const cups_dest_t* dest, const char* name)
{
    const char* value = cupsGetOption(name, dest->num_options, dest->options);
    return value ? value : "";
}

class CupsPrinterConnection : public PrinterDataConnection {
public:
    CupsPrinterConnection(std::string folder, PrinterInfo2 info, std::string openedAs, std::uint32_t access)
        : PrinterDataConnection(dataFileOf(folder, info.printerName), access)
        , m_folder(std::move(folder))
        , m_info(std::move(info))
        , m_openedAs(std::move(openedAs))
    {
    }

    ~CupsPrinterConnection() override
    {
        if (m_jobId != 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_info.printerName.c_str(), m_jobId, 0);
    }

    std::optional<PrinterInfo2> info() override
    {
        std::vector<JobInfo1> queued;
        jobs(queued);
        PrinterInfo2 info = m_info;
        info.jobs = static_cast<std::uint32_t>(queued.size());
        return info;
    }

    PortTarget portTarget() override { return {m_openedAs, m_info.portName, {}}; }

    bool jobs(std::vector<JobInfo1>& jobs) override
    {
        cups_job_t* list = nullptr;
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, m_info.printerName.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        if (n < 0)
            return false;
        for (int i = 0; i < n; ++i) {
            JobInfo1 job;
            job.jobId = static_cast<std::uint32_t>(list[i].id);
            job.printerName = m_info.printerName;
            job.userName = list[i].user ? list[i].user : "";
            job.document = list[i].title ? list[i].title : "";
            job.datatype = list[i].format ? list[i].format : "";
            job.position = static_cast<std::uint32_t>(i + 1);
            jobs.push_back(std::move(job));
        }
        cupsFreeJobs(n, list);
        return true;
    }

    std::uint32_t startDoc(const DocInfo1& doc) override
    {
        int id = cupsCreateJob(CUPS_HTTP_DEFAULT, m_info.printerName.c_str(), doc.docName.c_str(), 0, nullptr);
        if (id <= 0) {
            tq::debug::line(std::string("cupsCreateJob failed: ") + cupsLastErrorString());
            return 0;
        }
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_info.printerName.c_str(), id, doc.docName.c_str(), CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE) {
            tq::debug::line(std::string("cupsStartDocument failed: ") + cupsLastErrorString());
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_info.printerName.c_str(), id, 0);
            return 0;
        }
        m_jobId = id;
        return static_cast<std::uint32_t>(id);
    }

    bool write(const void* bytes, std::uint32_t count) override
    {
        return m_jobId != 0 &&
               cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(bytes), count) == HTTP_STATUS_CONTINUE;
    }

    bool endDoc() override
    {
        if (m_jobId == 0)
            return false;
        m_jobId = 0;
        bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_info.printerName.c_str()) == IPP_STATUS_OK;
        if (!ok)
            tq::debug::line(std::string("cupsFinishDocument failed: ") + cupsLastErrorString());
        return ok;
    }

    std::optional<DriverInfo2> driver() override
    {
        return driverInfoOf(m_info.driverName, driverDirectoryOf(m_folder));
    }

private:
    std::string m_folder;
    PrinterInfo2 m_info;
    std::string m_openedAs;
    int m_jobId = 0;
};

// A queue on a USB printer that the USB port library lists answers on that library's port, so
// the settings program's exchanges reach it as on the local spooler; a USB printer the library
// does not list is offline.
void reachThroughUsbPortLibrary(PrinterInfo2& info)
{
    if (!serialOfUsbDeviceUri(info.portName))
        return;
    auto library = UsbPortLibrary::load();
    const auto port = library ? usbPortOfDeviceUri(info.portName, library->list()) : std::nullopt;
    if (port)
        info.portName = *port;
    else
        info.attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
}

} // namespace

std::unique_ptr<PrinterConnection> CupsSpooler::open(std::string_view name, std::uint32_t access)
{
    cups_dest_t* dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::string wanted(name);
    cups_dest_t* dest = cupsGetDest(wanted.c_str(), nullptr, n, dests);
    std::unique_ptr<PrinterConnection> connection;
    if (dest) {
        PrinterInfo2 info;
        info.printerName = dest->name;
        info.portName = optionOf(dest, "device-uri");
        info.driverName = optionOf(dest, "printer-make-and-model");
        info.comment = optionOf(dest, "printer-info");
        info.location = optionOf(dest, "printer-location");
        if (optionOf(dest, "printer-state") == std::to_string(kPrinterStopped))
            info.attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
        reachThroughUsbPortLibrary(info);
        connection = std::make_unique<CupsPrinterConnection>(m_folder, std::move(info), wanted, access);
    }
    cupsFreeDests(n, dests);
    return connection;
}

std::optional<std::string> CupsSpooler::driverDirectory()
{
    return driverDirectoryOf(m_folder);
}

} // namespace tq::spooler
