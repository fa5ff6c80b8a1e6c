/*
 * Links the models to PAPPL: a driver name or device id picks a Model, DriverCallback turns it
 * into driver data and a heap PrinterDriver, and the raster callbacks carry each job's lines
 * through the page adapter to the device. A job runs startRasterJob, then startRasterPage,
 * writeRasterLine and endRasterPage for its pages, then endRasterJob. Between these calls its
 * state is a RasterJob kept as the job's data, which holds the module lock, so a second job waits
 * in startRasterJob until the first has ended. The driver data keeps bare pointers into the
 * DriverSet and the PrinterDriver, so both must outlive it.
 */
#include "PapplDriver.h"

#include "JobRequest.h"

#include "filter/CupsHeader.h"
#include <DriverHost.h>
#include <PageAdapter.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tq::printerapp {
namespace {

constexpr int kPagesPerMinute = 10;
constexpr const char* kMediaSource = "main";
constexpr const char* kMediaType = "stationery";

// The job's bytes go to the printer's device.
class DeviceChannel : public engine::PrinterChannel {
public:
    explicit DeviceChannel(pappl_device_t* device)
        : m_device(device)
    {
    }
    std::uint32_t write(const void* data, std::uint32_t count) override
    {
        // A short write counts as a failure just like an error: if the device takes 100 of 512
        // bytes, the result is 0, not 100. The flag is never cleared, so one lost write marks the
        // rest of the job as failed, and endRasterPage and endRasterJob report it.
        if (papplDeviceWrite(m_device, data, count) != ssize_t(count))
            return m_failed = true, 0;
        return count;
    }
    bool Failed() const { return m_failed; }

private:
    pappl_device_t* m_device;
    bool m_failed = false;
};

// One job on its way through the graphics module; the module stays locked while it lives.
struct RasterJob {
    // Blocks here until no other job holds the module, because the lock is the first member to be
    // initialised.
    explicit RasterJob(PrinterDriver& driver, pappl_device_t* device, engine::JobChoices choices)
        : lock(driver.set.ModuleLock())
        , channel(device)
        , choices(std::move(choices))
    {
    }
    // The order of the members matters. They are destroyed from last to first, so the adapter goes
    // before the host, channel and choices it was built from, and the lock is released only after
    // the host is gone.
    std::unique_lock<std::mutex> lock;
    engine::DriverHost host;
    DeviceChannel channel;
    engine::JobChoices choices;
    // Empty until the host has loaded the module; startRasterJob fills it before the job data is
    // set, so the later callbacks may use it unchecked.
    std::optional<engine::PageAdapter> adapter;
};

// Null before startRasterJob has succeeded and again after endRasterJob, which is why each
// callback tests the result.
RasterJob* rasterJobOf(pappl_job_t* job)
{
    return static_cast<RasterJob*>(papplJobGetData(job));
}

Quality qualityOf(ipp_quality_t quality)
{
    if (quality == IPP_QUALITY_DRAFT)
        return Quality::Draft;
    if (quality == IPP_QUALITY_HIGH)
        return Quality::High;
    // Normal also covers a quality that is unset or unknown.
    return Quality::Normal;
}

JobRequest requestOf(const pappl_pr_options_t& options)
{
    JobRequest request;
    request.quality = qualityOf(options.print_quality);
    request.color = options.print_color_mode == PAPPL_COLOR_MODE_COLOR;
    for (int i = 0; i < options.num_vendor; ++i)
        request.vendor[options.vendor[i].name] = options.vendor[i].value;
    return request;
}

void fillMedia(pappl_media_col_t& col, const MediaSize& size)
{
    // Clears the fields not set below, so nothing is left over from an earlier use of the struct.
    col = {};
    col.size_width = size.width;
    col.size_length = size.length;
    col.left_margin = size.left;
    col.right_margin = size.right;
    col.top_margin = size.top;
    col.bottom_margin = size.bottom;
    papplCopyString(col.size_name, size.pwgName.c_str(), sizeof col.size_name);
    papplCopyString(col.source, kMediaSource, sizeof col.source);
    papplCopyString(col.type, kMediaType, sizeof col.type);
}

void fillVendor(const Model& model, pappl_pr_driver_data_t& data, ipp_t*& attrs)
{
    if (!attrs)
        attrs = ippNew();
    for (const VendorOption& option : model.vendor) {
        // The framework's table has a fixed size; options past its end are dropped, together with
        // their attributes.
        if (data.num_vendor >= PAPPL_MAX_VENDOR)
            break;
        // Stores the pointer, not a copy: the text belongs to the model inside the DriverSet and
        // must not change while a printer uses it.
        data.vendor[data.num_vendor++] = option.ippName.c_str();
        const std::string supported = option.ippName + "-supported";
        const std::string fallback = option.ippName + "-default";
        if (option.numeric) {
            std::vector<int> values;
            // Relies on the numeric flag being right, since std::stoi throws on a choice that does
            // not start with a number.
            for (const std::string& choice : option.choices)
                values.push_back(std::stoi(choice));
            ippAddIntegers(attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER, supported.c_str(), int(values.size()),
                           values.data());
            ippAddInteger(attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER, fallback.c_str(), std::stoi(option.defaultChoice));
        } else {
            std::vector<std::string> values;
            for (const std::string& choice : option.choices)
                values.push_back(option.ippValue(choice));
            // The pointers are gathered in a second pass, once values has stopped growing. Taken
            // during the first loop, they could dangle when the vector moves its strings.
            std::vector<const char*> texts;
            for (const std::string& value : values)
                texts.push_back(value.c_str());
            ippAddStrings(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, supported.c_str(), int(texts.size()), nullptr,
                          texts.data());
            ippAddString(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, fallback.c_str(), nullptr,
                         option.ippValue(option.defaultChoice).c_str());
        }
    }
}

// The printer has no display or sound of its own: its pages show the request.
void identifyPrinter(pappl_printer_t* printer, pappl_identify_actions_t, const char* message)
{
    PrinterDriver* driver = printerDriverOf(printer);
    papplLogPrinter(printer, PAPPL_LOGLEVEL_INFO, "Identify: %s", message ? message : "");
    // The add-on is optional: DriverCallback creates the driver without one.
    if (driver && driver->addOn)
        driver->addOn->Identify(message ? message : "");
}

void deletePrinterDriver(pappl_printer_t*, pappl_pr_driver_data_t* data)
{
    // Frees what DriverCallback allocated, and with it the custom media names and the add-on. The
    // pointer is cleared so that the data no longer refers to the deleted driver.
    delete static_cast<PrinterDriver*>(data->extension);
    data->extension = nullptr;
}

void fillDriverData(PrinterDriver& driver, pappl_pr_driver_data_t& data)
{
    const Model& model = driver.model;
    data.extension = &driver;
    data.delete_cb = deletePrinterDriver;
    // This pointer also serves as the mark by which printerDriverOf recognises a printer of this
    // application.
    data.rstartjob_cb = startRasterJob;
    data.rstartpage_cb = startRasterPage;
    data.rwriteline_cb = writeRasterLine;
    data.rendpage_cb = endRasterPage;
    data.rendjob_cb = endRasterJob;
    data.testpage_cb = driver.set.TestPage();
    data.identify_cb = identifyPrinter;
    data.identify_supported = data.identify_default = PAPPL_IDENTIFY_ACTIONS_DISPLAY;
    papplCopyString(data.make_and_model, model.makeAndModel.c_str(), sizeof data.make_and_model);
    data.ppm = kPagesPerMinute;
    data.kind = PAPPL_KIND_DOCUMENT | PAPPL_KIND_RECEIPT;
    data.orient_default = IPP_ORIENT_PORTRAIT;
    data.color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_MONOCHROME;
    data.raster_types = PAPPL_PWG_RASTER_TYPE_SGRAY_8;
    // Grey is offered for every model; colour mode and sRGB raster are added only where the model
    // prints colour.
    if (model.color) {
        data.color_supported |= PAPPL_COLOR_MODE_COLOR;
        data.raster_types |= PAPPL_PWG_RASTER_TYPE_SRGB_8;
        data.ppm_color = kPagesPerMinute;
    }
    data.color_default = model.colorDefault ? PAPPL_COLOR_MODE_COLOR : PAPPL_COLOR_MODE_MONOCHROME;
    data.quality_default = IPP_QUALITY_NORMAL;
    data.scaling_default = PAPPL_SCALING_AUTO;
    data.content_default = PAPPL_CONTENT_AUTO;
    data.duplex = model.duplex ? PAPPL_DUPLEX_NORMAL : PAPPL_DUPLEX_NONE;
    data.sides_supported = PAPPL_SIDES_ONE_SIDED;
    if (model.duplex)
        data.sides_supported |= PAPPL_SIDES_TWO_SIDED_LONG_EDGE | PAPPL_SIDES_TWO_SIDED_SHORT_EDGE;
    data.sides_default = PAPPL_SIDES_ONE_SIDED;

    // Resolutions beyond the framework's table are left out. Each value serves both directions.
    data.num_resolution = std::min<int>(int(model.resolutions.size()), PAPPL_MAX_RESOLUTION);
    for (int i = 0; i < data.num_resolution; ++i)
        data.x_resolution[i] = data.y_resolution[i] = model.resolutions[i];
    data.x_default = data.y_default = model.defaultResolution;

    // The model must have at least one size, as front() on an empty list is undefined. The first
    // size stays chosen when the default is not among those copied.
    const MediaSize* chosen = &model.media.front();
    for (const MediaSize& size : model.media) {
        if (data.num_media >= PAPPL_MAX_MEDIA)
            break;
        data.media[data.num_media++] = size.pwgName.c_str();
        if (size.pwgName == model.defaultMedia)
            chosen = &size;
    }
    // The smallest and largest custom size are only useful as a pair, so both go in or neither
    // does.
    if (model.customMin && model.customMax && data.num_media + 2 <= PAPPL_MAX_MEDIA) {
        char name[128];
        pwgFormatSizeName(name, sizeof name, "custom", "min", model.customMin->first, model.customMin->second, nullptr);
        driver.customMedia.push_back(name);
        pwgFormatSizeName(name, sizeof name, "custom", "max", model.customMax->first, model.customMax->second, nullptr);
        driver.customMedia.push_back(name);
        // The pointers are taken after both names are in the vector, because the second push_back
        // may move the first string. customMedia must not change after this.
        for (const std::string& custom : driver.customMedia)
            data.media[data.num_media++] = custom.c_str();
    }
    // The framework takes one margin for both sides, so the larger one wins: with left 300 and
    // right 500 it is 500, which keeps content off both unreachable edges.
    data.left_right = std::max(chosen->left, chosen->right);
    data.bottom_top = std::max(chosen->bottom, chosen->top);
    fillMedia(data.media_default, *chosen);
    // The ready media are listed by source, and the only source is entry 0 below.
    fillMedia(data.media_ready[0], *chosen);
    data.num_source = 1;
    data.source[0] = kMediaSource;
    data.num_type = 1;
    data.type[0] = kMediaType;
}

// Returns false so that a callback can log, set the job's message and fail in one return
// statement. The message goes through "%s" so that a percent sign in it is not read as a format.
bool jobFailed(pappl_job_t* job, const std::string& message)
{
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", message.c_str());
    papplJobSetMessage(job, "%s", message.c_str());
    return false;
}

} // namespace

DriverSet::DriverSet(std::vector<Model> models, std::string modulePath, std::string modelFolder)
    : m_models(std::move(models))
    , m_modulePath(std::move(modulePath))
    , m_modelFolder(std::move(modelFolder))
{
    // The table points at the strings of m_models, not of the moved-from parameter. m_models must
    // therefore never be changed or reordered after construction.
    for (const Model& model : m_models)
        m_drivers.push_back({model.driverName.c_str(), model.makeAndModel.c_str(), model.deviceId.c_str(), nullptr});
}

const Model* DriverSet::Find(const std::string& driverName) const
{
    for (const Model& model : m_models)
        if (model.driverName == driverName)
            return &model;
    return nullptr;
}

// Compares only maker and model, ignoring case, and the first match wins:
// "MFG:OSTRAVEL;MDL:zt-408;" finds the model whose id is "MFG:Ostravel;MDL:ZT-408;CMD:ESCP;". An
// id that lacks either field matches nothing.
const Model* DriverSet::Match(const std::string& deviceId) const
{
    cups_option_t* wanted = nullptr;
    const int wantedCount = papplDeviceParseID(deviceId.c_str(), &wanted);
    const char* make = cupsGetOption("MFG", wantedCount, wanted);
    const char* name = cupsGetOption("MDL", wantedCount, wanted);
    const Model* found = nullptr;
    for (const Model& model : m_models) {
        cups_option_t* own = nullptr;
        const int ownCount = papplDeviceParseID(model.deviceId.c_str(), &own);
        const char* ownMake = cupsGetOption("MFG", ownCount, own);
        const char* ownName = cupsGetOption("MDL", ownCount, own);
        const bool same =
            make && name && ownMake && ownName && !strcasecmp(make, ownMake) && !strcasecmp(name, ownName);
        // Freed only after the comparison, since ownMake and ownName point into these options.
        cupsFreeOptions(ownCount, own);
        if (same) {
            found = &model;
            break;
        }
    }
    cupsFreeOptions(wantedCount, wanted);
    return found;
}

bool DriverSet::DriverCallback(pappl_system_t* system, const char* driverName, const char*, const char*,
                               pappl_pr_driver_data_t* driverData, ipp_t** driverAttrs, void* data)
{
    auto& set = *static_cast<DriverSet*>(data);
    const Model* model = driverName ? set.Find(driverName) : nullptr;
    if (!model) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "No driver named \"%s\".", driverName ? driverName : "");
        return false;
    }
    // Ownership passes to the driver data's extension in fillDriverData and ends in
    // deletePrinterDriver. The driver refers to the set's own model and does not copy it.
    auto* driver = new PrinterDriver{set, *model, {}, nullptr};
    fillDriverData(*driver, *driverData);
    fillVendor(*model, *driverData, *driverAttrs);
    return true;
}

const char* DriverSet::AutoAddCallback(const char*, const char*, const char* deviceId, void* data)
{
    const Model* model = deviceId ? static_cast<DriverSet*>(data)->Match(deviceId) : nullptr;
    // The returned name belongs to the set, so the caller has nothing to free; nullptr means no
    // driver fits.
    return model ? model->driverName.c_str() : nullptr;
}

PrinterDriver* printerDriverOf(pappl_printer_t* printer)
{
    pappl_pr_driver_data_t data;
    if (!printer || !papplPrinterGetDriverData(printer, &data))
        return nullptr;
    // The extension is a bare void pointer, so it is cast only when the start callback shows that
    // fillDriverData filled this data.
    return data.rstartjob_cb == startRasterJob ? static_cast<PrinterDriver*>(data.extension) : nullptr;
}

bool startRasterJob(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device)
{
    PrinterDriver* driver = printerDriverOf(papplJobGetPrinter(job));
    if (!driver)
        return jobFailed(job, "the printer has no driver of this application");
    std::string error;
    // The choices are checked before the RasterJob exists, so a job with unusable options fails at
    // once instead of waiting for the module lock.
    auto choices = jobChoicesFor(driver->model, requestOf(*options), error);
    if (!choices)
        return jobFailed(job, error);
    auto raster = std::make_unique<RasterJob>(*driver, device, *choices);
    // Loading happens under the lock. On failure the unique_ptr destroys the RasterJob, which lets
    // the next job in.
    if (!raster->host.Load(driver->set.ModulePath()))
        return jobFailed(job, raster->host.Error());
    raster->adapter.emplace(raster->host, raster->channel, raster->choices);
    // From here the job's data owns the RasterJob, and only endRasterJob frees it. Each successful
    // start needs that call, on the same thread, because a std::mutex must be unlocked by the
    // thread that locked it.
    papplJobSetData(job, raster.release());
    return true;
}

bool startRasterPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned)
{
    RasterJob* raster = rasterJobOf(job);
    if (!raster)
        return false;
    std::string error;
    // The header is read anew for each page; one that cannot be converted fails the job with the
    // converter's reason.
    const auto header = cups::pageHeaderFrom(options->header, error);
    if (!header)
        return jobFailed(job, error);
    if (!raster->adapter->BeginPage(*header, papplJobGetName(job), engine::DWORD(papplJobGetID(job))))
        return jobFailed(job, raster->adapter->Error());
    return true;
}

bool writeRasterLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned,
                     const unsigned char* line)
{
    RasterJob* raster = rasterJobOf(job);
    // The line must hold cupsBytesPerLine bytes of the current page header.
    return raster && raster->adapter->PutLine(line, options->header.cupsBytesPerLine);
}

bool endRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned)
{
    RasterJob* raster = rasterJobOf(job);
    if (!raster)
        return false;
    // A cancelled page is dropped rather than finished, and the result is true because cancelling
    // is not a printer error.
    if (papplJobIsCanceled(job)) {
        raster->adapter->AbandonPage();
        return true;
    }
    if (!raster->adapter->EndPage())
        return jobFailed(job, raster->adapter->Error());
    // EndPage can succeed although an earlier write was lost, so the channel's flag is checked as
    // well.
    return !raster->channel.Failed() || jobFailed(job, "the printer did not take the page");
}

bool endRasterJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*)
{
    // Takes the state back first, so that every way out of this function frees it and releases the
    // module lock.
    std::unique_ptr<RasterJob> raster(rasterJobOf(job));
    papplJobSetData(job, nullptr);
    if (!raster)
        return false;
    const bool ended = raster->adapter->EndJob();
    // Copied now because the adapter is destroyed on the next line.
    const std::string error = raster->adapter->Error();
    raster->adapter.reset();
    // A device failure is reported ahead of the adapter's own error.
    if (raster->channel.Failed())
        return jobFailed(job, "the printer did not take the job");
    return ended || jobFailed(job, error);
}

} // namespace tq::printerapp
