#pragma once
// The application's drivers: one per model PPD, each filling the framework's driver data from
// its model and printing raster pages through the page adapter and the graphics module.
#include "ModelPpd.h"

#include <pappl/pappl.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tq::printerapp {

// What every printer of the application shares: the models, the graphics module, and the lock
// that keeps the module to one job at a time (it was written for one job per process).
class DriverSet {
public:
    // modelFolder: the models' menu files (settings/resources/models).
    DriverSet(std::vector<Model> models, std::string modulePath, std::string modelFolder);
    DriverSet(const DriverSet&) = delete;
    DriverSet& operator=(const DriverSet&) = delete;

    // The driver table for the framework; its texts live as long as the set.
    pappl_pr_driver_t* Drivers() { return m_drivers.data(); }
    int DriverCount() const { return int(m_drivers.size()); }
    const Model* Find(const std::string& driverName) const;
    // The driver of a device id (same maker and model), or nullptr.
    const Model* Match(const std::string& deviceId) const;

    const std::string& ModulePath() const { return m_modulePath; }
    const std::string& ModelFolder() const { return m_modelFolder; }
    // Where the application keeps what it learns of its printers (their downloaded menus).
    void SetStateFolder(std::string folder) { m_stateFolder = std::move(folder); }
    const std::string& StateFolder() const { return m_stateFolder; }
    // The test page of every printer made after the call.
    void SetTestPage(pappl_pr_testpage_cb_t testPage) { m_testPage = testPage; }
    pappl_pr_testpage_cb_t TestPage() const { return m_testPage; }
    std::mutex& ModuleLock() { return m_moduleLock; }

    // The framework's driver callback (data: the DriverSet).
    static bool DriverCallback(pappl_system_t* system, const char* driverName, const char* deviceUri,
                               const char* deviceId, pappl_pr_driver_data_t* driverData, ipp_t** driverAttrs,
                               void* data);
    // Picks the driver for a device found by the framework (data: the DriverSet).
    static const char* AutoAddCallback(const char* deviceInfo, const char* deviceUri, const char* deviceId, void* data);

private:
    std::vector<Model> m_models;
    std::string m_modulePath;
    std::string m_modelFolder;
    std::string m_stateFolder;
    pappl_pr_testpage_cb_t m_testPage = nullptr;
    std::mutex m_moduleLock;
    std::vector<pappl_pr_driver_t> m_drivers;
};

// What other parts of the application keep for a printer; it goes with the printer.
class TaskStates;

class PrinterAddOn {
public:
    virtual ~PrinterAddOn() = default;
    // The system's timer: time to read the printer's values again.
    virtual void Refresh() = 0;
    // A client asked the printer to show itself, with a message (may be empty).
    virtual void Identify(const std::string& message) = 0;
    // The states of the printer's running maintenance tasks; nullptr when it keeps none.
    virtual TaskStates* Tasks() { return nullptr; }
};

// The model and the shared set behind one printer (the driver data's extension).
struct PrinterDriver {
    DriverSet& set;
    const Model& model;
    std::vector<std::string> customMedia; // names the driver data points at
    std::unique_ptr<PrinterAddOn> addOn;
};

// The printer's driver, from a job or a printer; nullptr when it is not one of ours.
PrinterDriver* printerDriverOf(pappl_printer_t* printer);

// The raster callbacks, also called by the document filters of this application.
bool startRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);
bool startRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool writeRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned y,
                     const unsigned char* line);
bool endRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, unsigned page);
bool endRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device);

} // namespace tq::printerapp
