#pragma once
// The print spooler services in the shape of the Windows calls the programs were written
// against: printers opened by name into a handle, level-2 printer information, the driver
// directory, the queue's jobs, printer data values, raw jobs, forms and driver information.
//
// Two backends stand behind the handle: "local" (the default), a spool folder of our own
// (TQ_SPOOL_DIR, default ~/.local/share/ostravel-spool), and "cups" (TQ_SPOOLER=cups), the
// system's CUPS server. The backend is chosen from the environment when a printer is opened.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::spooler {

// Access rights asked for when opening a printer.
constexpr std::uint32_t PRINTER_ACCESS_ADMINISTER = 0x00000004;
constexpr std::uint32_t PRINTER_ACCESS_USE = 0x00000008;
constexpr std::uint32_t PRINTER_ALL_ACCESS = 0x000F000C;

// Printer attribute: the printer is set to work offline.
constexpr std::uint32_t PRINTER_ATTRIBUTE_WORK_OFFLINE = 0x00000400;

// Types of printer data values.
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;

// Results of the printer data calls.
constexpr std::uint32_t ERROR_SUCCESS = 0;
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_MORE_DATA = 234;

struct PrinterInfo2 {
    std::string printerName;
    std::string portName;   // "USB001", "LPT1:", a file path, a CUPS device URI
    std::string driverName; // brand, a blank and the model: "Ostravel ZT-408"
    std::string comment;
    std::string location;
    std::uint32_t attributes = 0;
    std::uint32_t status = 0;
    std::uint32_t jobs = 0; // jobs in the queue
};

struct JobInfo1 {
    std::uint32_t jobId = 0;
    std::string printerName;
    std::string machineName;
    std::string userName;
    std::string document;
    std::string datatype;
    std::uint32_t status = 0;
    std::uint32_t position = 0; // 1 for the first job of the queue
    std::uint32_t totalPages = 0;
};

struct DocInfo1 {
    std::string docName;
    std::string outputFile; // empty: the printer's port
    std::string datatype;   // "RAW"
};

// Sizes in thousandths of a millimetre.
struct FormInfo1 {
    std::uint32_t flags = 0; // FORM_BUILTIN
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t imageableLeft = 0;
    std::int32_t imageableTop = 0;
    std::int32_t imageableRight = 0;
    std::int32_t imageableBottom = 0;
};
constexpr std::uint32_t FORM_BUILTIN = 0x00000001;

struct DriverInfo2 {
    std::uint32_t version = 3;
    std::string name;
    std::string environment;
    std::string driverPath; // the graphics module
    std::string dataFile;   // the model's settings file
    std::string configFile; // empty: the driver names no configuration module
};

// An open printer (or, for an empty name, the print server). Pointer-sized, so it can travel
// as a write context through interfaces that carry one.
struct Printer;
using PrinterHandle = Printer*;

// nullptr when the printer is unknown or the access cannot be granted. An empty name opens
// the print server, which has no information, data or jobs of its own.
PrinterHandle openPrinter(std::string_view name, std::uint32_t desiredAccess = PRINTER_ACCESS_USE);
bool closePrinter(PrinterHandle printer);

std::optional<PrinterInfo2> getPrinter2(PrinterHandle printer);

// The folder that holds the driver files; model settings files lie in its subfolder "3".
std::optional<std::string> getPrinterDriverDirectory();

// Jobs firstJob .. firstJob + count - 1 of the queue, in queue order. False on a bad handle.
bool enumJobs(PrinterHandle printer, std::uint32_t firstJob, std::uint32_t count, std::vector<JobInfo1>& jobs);

// Copies the value into data when it fits; needed gets its size in every case where the
// value exists, type its type. ERROR_MORE_DATA when data is too small (nothing is copied),
// ERROR_FILE_NOT_FOUND for a value that is not there.
//
// A value name that names a session block ("Session\<id>\TQPRW_APP1") is not stored data:
// the port component answers it by an exchange with the printer (see PortComponent.h), and
// the value is a 4-byte REG_DWORD whose first byte is non-zero when the exchange succeeded.
std::uint32_t getPrinterData(PrinterHandle printer, std::string_view valueName, std::uint32_t* type,
                             std::span<std::uint8_t> data, std::uint32_t* needed);
// Needs a handle opened with the administer right.
std::uint32_t setPrinterData(PrinterHandle printer, std::string_view valueName, std::uint32_t type,
                             std::span<const std::uint8_t> data);

// Raw jobs. startDocPrinter returns the job id, 0 on failure. The job is spooled into the
// queue and, at endDocPrinter, written to the printer's port at once, after the jobs that
// already wait there, in queue order; when the port cannot take it, it stays in the queue as
// a waiting job (endDocPrinter still succeeds: the job was accepted, and lastJobWaiting
// tells). endDocPrinter fails only when the job could not be kept at all. A job is removed
// from the queue only once the port took every byte; one that the printer lost half-way is
// sent again whole.
std::uint32_t startDocPrinter(PrinterHandle printer, const DocInfo1& doc);
bool startPagePrinter(PrinterHandle printer);
bool writePrinter(PrinterHandle printer, const void* bytes, std::uint32_t count, std::uint32_t* written);
bool endPagePrinter(PrinterHandle printer);
bool endDocPrinter(PrinterHandle printer);
// After endDocPrinter: the job did not reach the printer and waits in its queue.
bool lastJobWaiting(PrinterHandle printer);

// Job control (SetJob): JOB_CONTROL_DELETE removes a waiting job; JOB_CONTROL_RESTART sends
// the printer's waiting jobs now (jobId 0: all of them), in queue order until one does not go out.
constexpr std::uint32_t JOB_CONTROL_RESTART = 4;
constexpr std::uint32_t JOB_CONTROL_DELETE = 5;
// False for an unknown job or command, or, for a restart, when a job still waits.
bool setJob(PrinterHandle printer, std::uint32_t jobId, std::uint32_t command);

// Forms come from one built-in table: A4, A5, B5 (JIS), Letter, Legal and the invoice sizes.
bool getForm(PrinterHandle printer, std::string_view formName, FormInfo1& form);
bool enumForms(PrinterHandle printer, std::vector<FormInfo1>& forms);

bool getPrinterDriver(PrinterHandle printer, DriverInfo2& info);

// Closes the printer when it goes out of scope.
class ScopedPrinter {
public:
    explicit ScopedPrinter(PrinterHandle printer = nullptr)
        : m_printer(printer)
    {
    }
    ScopedPrinter(std::string_view name, std::uint32_t access)
        : m_printer(openPrinter(name, access))
    {
    }
    ~ScopedPrinter() { closePrinter(m_printer); }
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;
    PrinterHandle get() const { return m_printer; }
    explicit operator bool() const { return m_printer != nullptr; }

private:
    PrinterHandle m_printer;
};

} // namespace tq::spooler
