#include "spooler/LocalSpooler.h"

#include "debug/Debug.h"
#include "spooler/JobQueue.h"
#include "spooler/PortWriter.h"
#include "spooler/SpoolFolder.h"
#include "spooler/UsbPortLibrary.h"
#include "spooler/WriteAll.h"

#include <filesystem>
#include <unistd.h>

namespace tq::spooler {

namespace {

class LocalPrinterConnection : public PrinterDataConnection {
public:
    LocalPrinterConnection(std::string folder, LocalPrinter printer, std::string openedAs, std::uint32_t access)
        : PrinterDataConnection(dataFileOf(folder, printer.name), access)
        , m_folder(std::move(folder))
        , m_printer(std::move(printer))
        , m_openedAs(std::move(openedAs))
        , m_queue(queueFolderOf(m_folder, m_printer.name))
    {
    }

    ~LocalPrinterConnection() override
    {
        // A document left open is kept as it stands, as a waiting job.
        if (m_jobFd >= 0) {
            ::close(m_jobFd);
            m_queue.publish(m_job);
        }
    }

    std::optional<PrinterInfo2> info() override
    {
        PrinterInfo2 info;
        info.printerName = m_printer.name;
        const PortState port = effectivePort(m_printer);
        info.portName = port.portName;
        info.driverName = m_printer.driver;
        info.attributes = port.attributes;
        info.jobs = static_cast<std::uint32_t>(m_queue.jobs(m_printer.name).size());
        return info;
    }

    PortTarget portTarget() override { return {m_openedAs, m_printer.port, m_printer.device}; }

    bool jobs(std::vector<JobInfo1>& jobs) override
    {
        for (auto& job : m_queue.jobs(m_printer.name))
            jobs.push_back(std::move(job.info));
        return true;
    }

    std::uint32_t startDoc(const DocInfo1& doc) override
    {
        if (m_jobFd >= 0)
            return 0;
        auto job = m_queue.create(m_printer.name, doc.docName, m_jobFd);
        if (!job)
            return 0;
        m_job = std::move(*job);
        m_outputFile = doc.outputFile;
        m_jobOk = true;
        return m_job.info.jobId;
    }

    bool write(const void* bytes, std::uint32_t count) override
    {
        if (m_jobFd < 0)
            return false;
        m_jobOk = m_jobOk && writeAll(m_jobFd, bytes, count);
        return m_jobOk;
    }

    bool endDoc() override
    {
        if (m_jobFd < 0)
            return false;
        bool kept = ::close(m_jobFd) == 0 && m_jobOk && m_queue.publish(m_job);
        m_jobFd = -1;
        if (!kept) {
            std::error_code ec;
            std::filesystem::remove(m_job.path, ec);
            return false;
        }
        if (!m_outputFile.empty()) {
            // A document for an output file goes there alone; the queue is the printer's.
            PortTarget target = portTarget();
            target.portName = m_outputFile;
            m_lastWaiting = !sendJobToPort(m_job.path, target, m_folder);
            if (!m_lastWaiting)
                removeJobFile(m_job.path);
            return true;
        }
        sendWaitingJobs();
        std::error_code ec;
        m_lastWaiting = std::filesystem::exists(m_job.path, ec);
        return true;
    }

    bool lastJobWaiting() override { return m_lastWaiting; }

    bool sendWaitingJobs() override
    {
        // One sender per queue at a time, so no job goes out twice or out of order.
        QueueLock lock(m_queue.folder());
        for (const auto& job : m_queue.jobs(m_printer.name)) {
            if (!sendJobToPort(job.path, portTarget(), m_folder))
                return false;
            removeJobFile(job.path);
        }
        return true;
    }

    bool deleteJob(std::uint32_t jobId) override
    {
        QueueLock lock(m_queue.folder());
        for (const auto& job : m_queue.jobs(m_printer.name))
            if (job.info.jobId == jobId && jobId != 0)
                return removeJobFile(job.path);
        return false;
    }

    std::optional<DriverInfo2> driver() override { return driverInfoOf(m_printer.driver, driverDirectoryOf(m_folder)); }

private:
    std::string m_folder;
    LocalPrinter m_printer;
    std::string m_openedAs;
    JobQueue m_queue;
    QueuedJob m_job;
    std::string m_outputFile;
    int m_jobFd = -1;
    bool m_jobOk = false;
    bool m_lastWaiting = false;

    static bool removeJobFile(const std::string& path)
    {
        std::error_code ec;
        return std::filesystem::remove(path, ec);
    }
};

} // namespace

PortState effectivePort(const LocalPrinter& printer)
{
    PortState state{printer.port, printer.attributes};
    if (!isUsbPortName(printer.port))
        return state;
    auto library = UsbPortLibrary::load();
    std::optional<UsbPrinterEntry> listed;
    if (library)
        listed = library->find(printer.port, printer.device);
    if (!listed) {
        state.attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
        return state;
    }
    state.portName = listed->portName;
    state.attributes &= ~PRINTER_ATTRIBUTE_WORK_OFFLINE;
    return state;
}

std::unique_ptr<PrinterConnection> LocalSpooler::open(std::string_view name, std::uint32_t access)
{
    auto printer = findPrinter(m_folder, name);
    if (!printer)
        return nullptr;
    // Administering a printer means changing the spool folder.
    if ((access & PRINTER_ACCESS_ADMINISTER) && ::access(m_folder.c_str(), W_OK) != 0) {
        tq::debug::line("no right to administer printer " + printer->name);
        return nullptr;
    }
    return std::make_unique<LocalPrinterConnection>(m_folder, std::move(*printer), std::string(name), access);
}

std::optional<std::string> LocalSpooler::driverDirectory()
{
    return driverDirectoryOf(m_folder);
}

} // namespace tq::spooler
