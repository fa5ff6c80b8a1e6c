/*
 * Prints a PDF by driving the raster callbacks itself. printPdf opens the file, creates the print
 * options, starts one raster job and walks the chosen pages once per copy; printPage renders a
 * whole page into memory, and fillLine cuts it into sheet lines. Once startRasterJob has
 * succeeded, the function must reach endRasterJob, which frees the job's state and the module
 * lock.
 */
#include "PdfDocument.h"

#include "PapplDriver.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tq::printerapp {
namespace {

constexpr double kPointsPerInch = 72.0;
constexpr unsigned char kWhite = 255;

struct OptionsDeleter {
    void operator()(pappl_pr_options_t* options) const { papplJobDeletePrintOptions(options); }
};

// Copies the rendered page into the sheet's line y (white where the page does not reach).
void fillLine(const poppler::image& image, int left, int top, unsigned y, bool color, std::vector<unsigned char>& line)
{
    std::fill(line.begin(), line.end(), kWhite);
    const int row = int(y) - top;
    if (row < 0 || row >= image.height())
        return;
    // Steps by bytes_per_row, since image rows may be padded beyond their pixels.
    const char* src = image.const_data() + std::size_t(row) * std::size_t(image.bytes_per_row());
    const int samples = color ? 3 : 1;
    const int width = int(line.size()) / samples;
    // Clips to both sheet and image. With left -2 the loop starts at x 0 and reads image column 2.
    for (int x = std::max(0, left); x < std::min(width, left + image.width()); ++x) {
        const auto* px = reinterpret_cast<const unsigned char*>(src) + std::size_t(x - left) * (color ? 4 : 1);
        unsigned char* out = &line[std::size_t(x) * samples];
        if (color) { // blue, green, red, alpha in memory
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
        } else {
            out[0] = px[0];
        }
    }
}

bool printPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t* device, const poppler::page& page,
               unsigned number)
{
    const cups_page_header2_t& h = options->header;
    const bool color = h.cupsNumColors >= 3;
    const poppler::rectf box = page.page_rect(poppler::media_box);
    // Sheet size in points, the unit of the page box: 1654 pixels at 200 dpi are about 595 points.
    const double sheetWidth = double(h.cupsWidth) / h.HWResolution[0] * kPointsPerInch;
    const double sheetLength = double(h.cupsHeight) / h.HWResolution[1] * kPointsPerInch;
    // The smaller ratio makes both sides fit: a 612 x 792 page on a 595 x 842 sheet gives 0.972,
    // not 1.063.
    const double scale = std::min(sheetWidth / box.width(), sheetLength / box.height());
    poppler::page_renderer renderer;
    renderer.set_image_format(color ? poppler::image::format_argb32 : poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    // Scaling is done through the resolution, so 200 dpi at 0.972 renders at about 194 dpi and
    // needs no resampling afterwards.
    const poppler::image image = renderer.render_page(&page, h.HWResolution[0] * scale, h.HWResolution[1] * scale);
    // Checked before startRasterPage, so a page that cannot be drawn never begins on the printer.
    if (!image.is_valid())
        return papplJobSetMessage(job, "PDF page %u cannot be drawn.", number), false;
    const int left = (int(h.cupsWidth) - image.width()) / 2;
    const int top = (int(h.cupsHeight) - image.height()) / 2;
    if (!startRasterPage(job, options, device, number))
        return false;
    std::vector<unsigned char> line(h.cupsBytesPerLine);
    // Cancelling only stops the lines; endRasterPage still runs and abandons the page.
    for (unsigned y = 0; y < h.cupsHeight && !papplJobIsCanceled(job); ++y) {
        fillLine(image, left, top, y, color, line);
        if (!writeRasterLine(job, options, device, y, line.data()))
            return false;
    }
    return endRasterPage(job, options, device, number);
}

} // namespace

bool printPdf(pappl_job_t* job, pappl_device_t* device, void*)
{
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(papplJobGetFilename(job)));
    if (!pdf || pdf->is_locked())
        return papplJobSetMessage(job, "The PDF document cannot be read."), false;
    const int pages = pdf->pages();
    if (pages <= 0)
        return papplJobSetMessage(job, "The PDF document has no pages."), false;
    PrinterDriver* driver = printerDriverOf(papplJobGetPrinter(job));
    if (!driver)
        return false;
    std::unique_ptr<pappl_pr_options_t, OptionsDeleter> options(
        papplJobCreatePrintOptions(job, unsigned(pages), driver->model.color));
    if (!options)
        return false;
    const int copies = std::max(1, options->copies);
    papplJobSetImpressions(job, pages * copies);
    if (!startRasterJob(job, options.get(), device))
        return false;
    bool ok = true;
    unsigned number = 0;
    // Copies come out collated, the whole range once per copy. Page numbers in the options start
    // at 1 and poppler's at 0: pages 2 to 4 of a 3-page file give i = 1 and 2.
    for (int copy = 0; ok && copy < copies; ++copy)
        for (int i = int(options->first_page) - 1; ok && i < std::min(pages, int(options->last_page)); ++i) {
            if (papplJobIsCanceled(job))
                break;
            std::unique_ptr<poppler::page> page(pdf->create_page(i));
            // number runs on across copies, so two copies of three pages are numbered 1 to 6.
            ok = page && printPage(job, options.get(), device, *page, ++number);
            if (ok)
                papplJobSetImpressionsCompleted(job, 1);
        }
    // endRasterJob stands first so that it runs even when ok is false; the other way round, &&
    // would skip it and leave the module locked.
    return endRasterJob(job, options.get(), device) && ok;
}

} // namespace tq::printerapp
