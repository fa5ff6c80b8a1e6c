#pragma once
// What a spooler backend provides behind the printer handle.
#include "spooler/PortComponent.h"
#include "spooler/PrinterDataStore.h"
#include "spooler/Spooler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq::spooler {

class PrinterConnection {
public:
    virtual ~PrinterConnection() = default;

    virtual std::optional<PrinterInfo2> info() = 0;
    // Where the printer's bytes go, for the port component.
    virtual PortTarget portTarget() = 0;
    // Every job of the queue, in queue order.
    virtual bool jobs(std::vector<JobInfo1>& jobs) = 0;
    virtual std::uint32_t getData(std::string_view name, std::uint32_t* type, std::span<std::uint8_t> data,
                                  std::uint32_t* needed) = 0;
    virtual std::uint32_t setData(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) = 0;
    virtual std::uint32_t startDoc(const DocInfo1& doc) = 0;
    virtual bool write(const void* bytes, std::uint32_t count) = 0;
    virtual bool endDoc() = 0;
    // The last document did not reach the printer and waits in the queue.
    virtual bool lastJobWaiting() { return false; }
    // Sends the waiting jobs, in queue order, until one does not go out; true when none waits.
    virtual bool sendWaitingJobs() { return true; }
    // Removes a job of the queue; false when there is no such job.
    virtual bool deleteJob(std::uint32_t) { return false; }
    virtual std::optional<DriverInfo2> driver() = 0;
};

// Printer data as both backends keep it: in the spool folder's data file of the printer,
// changed only through a connection opened to administer the printer.
class PrinterDataConnection : public PrinterConnection {
public:
    std::uint32_t getData(std::string_view name, std::uint32_t* type, std::span<std::uint8_t> data,
                          std::uint32_t* needed) override;
    std::uint32_t setData(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) override;

protected:
    PrinterDataConnection(std::string dataFile, std::uint32_t access)
        : m_access(access)
        , m_data(std::move(dataFile))
    {
    }

private:
    std::uint32_t m_access;
    PrinterDataStore m_data;
};

class SpoolerBackend {
public:
    virtual ~SpoolerBackend() = default;
    // name is not empty; nullptr when the printer is unknown or the access is refused.
    virtual std::unique_ptr<PrinterConnection> open(std::string_view name, std::uint32_t access) = 0;
    virtual std::optional<std::string> driverDirectory() = 0;
};

// "cups" when TQ_SPOOLER says so (and the build has CUPS), else the local spool folder.
std::unique_ptr<SpoolerBackend> backendFromEnvironment();

// Driver information common to both backends: the graphics module and the model's settings
// file in the subfolder "3" of the driver directory.
DriverInfo2 driverInfoOf(const std::string& driverName, const std::string& driverDirectory);

} // namespace tq::spooler
