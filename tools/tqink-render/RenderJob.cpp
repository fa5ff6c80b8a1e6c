#include "RenderJob.h"

#include "ImagePage.h"
#include "PnmReader.h"

#include "system/System.h"

#include <DriverHost.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tq::render {

namespace {

// An image may hold this many times the page's pixels (it is cut or scaled to the page), or
// the floor on small pages, and never more than the cap, whatever the paper: a header's size
// is not taken on trust. Sixteen pages let a scan of the whole sheet at four times the page's
// resolution through (a 600-dpi A4 scan printed at 300 or 150 dpi, whose sheet is a little
// larger than the printable page).
constexpr std::uint64_t kPagesPerImage = 16;
constexpr std::uint64_t kSmallestBound = std::uint64_t(1) << 24;
constexpr std::uint64_t kLargestImage = std::uint64_t(1) << 28;

// An image larger than the page is cut at the page's right and bottom edges; the user is told.
std::string croppedNote(const std::string& path, const ImageHeader& image, std::int32_t width, std::int32_t height)
{
    return path + ": the " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           " pixel image is larger than the " + std::to_string(width) + " x " + std::to_string(height) +
           " pixel page and was cropped to it (--fit scales it to the page)";
}

// Every image's header, checked against the bound before anything is decoded or sent.
bool checkImages(const RenderOptions& options, const engine::SIZEL& page, std::vector<ImageHeader>& headers,
                 std::string& error)
{
    const std::uint64_t pagePixels =
        std::uint64_t(std::max<engine::LONG>(page.cx, 1)) * std::uint64_t(std::max<engine::LONG>(page.cy, 1));
    const std::uint64_t bound = std::min(std::max(kPagesPerImage * pagePixels, kSmallestBound), kLargestImage);
    headers.resize(options.images.size());
    for (std::size_t i = 0; i < options.images.size(); ++i) {
        const std::string& path = options.images[i];
        if (!ImagePage::Probe(path, headers[i], error))
            return false;
        const std::uint64_t pixels = std::uint64_t(headers[i].width) * headers[i].height;
        if (headers[i].width == 0 || headers[i].height == 0) {
            error = path + ": the image has no pixels";
            return false;
        }
        if (pixels > bound) {
            error = path + ": the " + std::to_string(headers[i].width) + " x " + std::to_string(headers[i].height) +
                    " pixel image is too large to print (at most " + std::to_string(bound) + " pixels on this page)";
            return false;
        }
    }
    return true;
}

// A PNM image read into the page's rows, cut at its edges: binary rows in bands on the CPUs the
// job may use, each band at least kReadBytesPerThread of the file, at most kReadThreads bands
// (more gain nothing: the copies from the page cache then wait on memory).
constexpr std::uint64_t kReadBytesPerThread = std::uint64_t(4) << 20;
constexpr unsigned kReadThreads = 8;

bool drawPnm(engine::DriverHost& host, const std::string& path, std::string& error)
{
    PnmReader reader;
    if (!reader.Open(path, error))
        return false;
    const engine::HostRows page = host.PageRows();
    if (!page.bits) {
        error = host.Error();
        return false;
    }
    const PnmHeader& image = reader.Header();
    const std::uint32_t rows = std::min(image.height, page.height);
    const std::uint32_t columns = std::min(image.width, page.width);
    // The bytes to read, near enough for a thread count (16-bit samples are two, bitmap pixels an
    // eighth of a byte).
    const std::uint64_t bytes = std::uint64_t(rows) * image.width * (image.kind == '6' ? 3 : 1);
    const auto threads =
        unsigned(std::min<std::uint64_t>({sys::usableCpus(), kReadThreads, bytes / kReadBytesPerThread + 1}));
    return reader.ReadRows(page.bits, page.pitch, rows, columns, threads, error);
}

// Any other image (and any image with --fit) decoded whole by FreeImage, for this page only.
bool drawDecoded(engine::DriverHost& host, const std::string& path, bool fit, std::string& error)
{
    ImagePage image;
    if (!image.Load(path, error))
        return false;
    const engine::SIZEL page = host.PageSize();
    if (fit && !image.FitTo(std::uint32_t(page.cx), std::uint32_t(page.cy))) {
        error = path + ": cannot be scaled to the page";
        return false;
    }
    if (!host.DrawImage(image.Rows())) {
        error = host.Error();
        return false;
    }
    return true;
}

} // namespace

bool RenderJob(const RenderOptions& options, const std::string& modulePath, engine::PrinterChannel& channel,
               std::string& error, std::vector<std::string>& notes)
{
    engine::DriverHost host;
    if (!host.Load(modulePath) || !host.Open(BuildDevmode(options), channel)) {
        error = host.Error().empty() ? "the job failed" : host.Error();
        host.Close();
        return false;
    }
    // Every image is checked by its header before the job starts, so a bad file sends nothing;
    // each is decoded only when its page comes, straight into the page where it can be.
    std::vector<ImageHeader> headers;
    if (!checkImages(options, host.PageSize(), headers, error)) {
        host.Close();
        return false;
    }
    bool ok = host.StartDoc("tqink-render", std::uint32_t(getpid()));
    for (std::size_t i = 0; ok && i < headers.size(); ++i) {
        const auto size = host.PageSize();
        if (!options.fit && (std::int64_t(headers[i].width) > size.cx || std::int64_t(headers[i].height) > size.cy))
            notes.push_back(croppedNote(options.images[i], headers[i], size.cx, size.cy));
        ok = host.StartPage();
        if (!ok)
            break;
        const bool drawn = headers[i].pnm && !options.fit ? drawPnm(host, options.images[i], error)
                                                          : drawDecoded(host, options.images[i], options.fit, error);
        if (!drawn) {
            host.Close();
            return false;
        }
        ok = host.SendPage();
    }
    ok = ok && host.EndDoc();
    if (!ok)
        error = host.Error().empty() ? "the job failed" : host.Error();
    host.Close();
    return ok;
}

} // namespace tq::render
