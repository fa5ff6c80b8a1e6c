#pragma once
// Print engines: the printer's stream readers. The printer core collects the print data of one
// job (every byte that is not an instruction it answers), picks the first registered engine
// that recognises the job's first bytes, and lets it turn the job into page images, which the
// core writes as PNG files into the output folder.
//
// An engine is a library of its own under engines/ with a registration function in namespace
// tq::vprinter,
//
//     void registerHeadPassEngine(EngineRegistry& registry); // registry.add(std::make_unique<...>())
//
// which print/BuiltEngines.cpp calls, in the order the engines are asked. Link
// tq_vprinter_engine_api for this header.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tq::vprinter {

enum class PixelFormat {
    Grey8, // one byte per pixel, 0 black, 255 white
    Rgb24, // red, green, blue per pixel
};

// One printed sheet as the engine rebuilt it. Rows run from the top of the sheet down,
// tightly packed (stride = width * bytes per pixel).
struct PageImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = PixelFormat::Grey8;
    std::uint32_t xdpi = 0; // 0 when the stream does not say; kept in the PNG when known
    std::uint32_t ydpi = 0;
    std::vector<std::uint8_t> pixels;

    std::size_t bytesPerPixel() const { return format == PixelFormat::Rgb24 ? 3 : 1; }
    std::size_t stride() const { return std::size_t(width) * bytesPerPixel(); }
    bool valid() const { return width > 0 && height > 0 && pixels.size() == stride() * height; }
};

// Receives the pages of one job in print order.
class PageSink {
public:
    virtual ~PageSink() = default;
    // False when the page could not be kept (invalid image, output folder not writable).
    virtual bool addPage(const PageImage& page) = 0;
    // A page the engine read but will not hand over (its picture would be too large); why
    // says so for the user.
    virtual void refusePage(std::string_view why) { static_cast<void>(why); }
    // True once the printer is stopping: the engine ends the job before its next page and
    // hands over no more. Engines ask between pages and between slices of the stream.
    virtual bool stopped() const { return false; }
};

// Bytes an engine reads at a time, so that a stopping printer is heard within a slice.
constexpr std::size_t kEngineSlice = std::size_t(1) << 20;

// Hands the job to feed(data, size) slice by slice; false when the sink stopped before the
// job was read whole.
template <typename Feed> bool feedUnlessStopped(std::span<const std::uint8_t> job, const PageSink& sink, Feed&& feed)
{
    for (std::size_t at = 0; at < job.size(); at += kEngineSlice) {
        if (sink.stopped())
            return false;
        feed(job.data() + at, std::min(kEngineSlice, job.size() - at));
    }
    return !sink.stopped();
}

class PrintEngine {
public:
    virtual ~PrintEngine() = default;

    // Short name for the printer's log lines ("headpass", "dcraster").
    virtual std::string_view name() const = 0;

    // True when the job is in this engine's language, judged by its first bytes.
    virtual bool recognises(std::span<const std::uint8_t> job) const = 0;

    // Rebuilds the job's pages and hands each to the sink, in order. Returns the number of
    // pages handed over, or -1 when the stream breaks off or cannot be read (pages handed over
    // before the fault stay printed); a job ended by a stopping sink counts its pages so far.
    // Must never read outside the job's bytes.
    virtual int render(std::span<const std::uint8_t> job, PageSink& sink) = 0;

    // Receives one listing line, without a line break.
    using ListingLine = std::function<void(std::string_view line)>;

    // Reads the job and hands one readable line per command to the callback, in stream order,
    // beginning with the command's byte offset. Returns the number of lines, or -1 when the
    // stream breaks off (lines handed over before stay valid) or the engine has no listing.
    // Must never read outside the job's bytes.
    virtual int list(std::span<const std::uint8_t> /*job*/, const ListingLine& /*line*/) { return -1; }
};

// The engines one printer knows, tried in registration order.
class EngineRegistry {
public:
    void add(std::unique_ptr<PrintEngine> engine)
    {
        if (engine)
            m_engines.push_back(std::move(engine));
    }

    PrintEngine* find(std::span<const std::uint8_t> job) const
    {
        for (const auto& engine : m_engines)
            if (engine->recognises(job))
                return engine.get();
        return nullptr;
    }

    std::size_t size() const { return m_engines.size(); }

private:
    std::vector<std::unique_ptr<PrintEngine>> m_engines;
};

} // namespace tq::vprinter
