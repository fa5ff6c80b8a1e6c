#include "RenderJob.h"

#include "ImagePage.h"

#include <DriverHost.h>

#include <unistd.h>

#include <vector>

namespace tq::render {

bool RenderJob(const RenderOptions& options, const std::string& modulePath, engine::PrinterChannel& channel,
               std::string& error) {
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
        ok = host.StartPage() && host.DrawImage(pages[i].Rows()) && host.SendPage();
        pages[i] = ImagePage{};  // drawn: the module keeps what it needs of the page
    }
    ok = ok && host.EndDoc();
    if (!ok) error = host.Error().empty() ? "the job failed" : host.Error();
    host.Close();
    return ok;
}

} // namespace tq::render
