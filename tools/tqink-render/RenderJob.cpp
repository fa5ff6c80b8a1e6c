#include "RenderJob.h"

#include "ImagePage.h"

#include <DriverHost.h>

#include <unistd.h>

#include <vector>

namespace tq::render {

namespace {

// An image larger than the page is cut at the page's right and bottom edges; the user is told.
std::string croppedNote(const std::string& path, const engine::HostImage& image, std::int32_t width,
                        std::int32_t height) {
    return path + ": the " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           " pixel image is larger than the " + std::to_string(width) + " x " + std::to_string(height) +
           " pixel page and was cropped to it (--fit scales it to the page)";
}

} // namespace

bool RenderJob(const RenderOptions& options, const std::string& modulePath, engine::PrinterChannel& channel,
               std::string& error, std::vector<std::string>& notes) {
    // Every image is read before the job starts, so a bad file sends nothing.
    std::vector<ImagePage> pages(options.images.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!pages[i].Load(options.images[i], error)) return false;

    engine::DriverHost host;
    bool ok = host.Load(modulePath) && host.Open(BuildDevmode(options), channel) &&
              host.StartDoc("tqink-render", std::uint32_t(getpid()));
    for (std::size_t i = 0; ok && i < pages.size(); ++i) {
        const auto size = host.PageSize();
        if (options.fit && !pages[i].FitTo(std::uint32_t(size.cx), std::uint32_t(size.cy))) {
            error = options.images[i] + ": cannot be scaled to the page";
            return false;
        }
        const engine::HostImage rows = pages[i].Rows();
        if (!options.fit && (std::int64_t(rows.width) > size.cx || std::int64_t(rows.height) > size.cy))
            notes.push_back(croppedNote(options.images[i], rows, size.cx, size.cy));
        ok = host.StartPage() && host.DrawImage(rows) && host.SendPage();
        pages[i] = ImagePage{};  // drawn: the module keeps what it needs of the page
    }
    ok = ok && host.EndDoc();
    if (!ok) error = host.Error().empty() ? "the job failed" : host.Error();
    host.Close();
    return ok;
}

} // namespace tq::render
