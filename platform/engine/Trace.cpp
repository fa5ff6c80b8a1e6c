/*
 * Formats trace events and routes each one to a single destination: the active capture, else the
 * sink, else standard error. The macros test g_consumerLevel without a lock before they call emit,
 * which does not check the level itself. g_mutex guards the capture pointer, its vector and the
 * level saved for its end, while the sink and the consumer level are atomics.
 */
#include "Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace tq::engine::trace {

std::atomic<int> g_consumerLevel{0};

namespace {

std::mutex g_mutex;
std::vector<std::string>* g_capture = nullptr;
int g_levelBeforeCapture = 0;
std::atomic<Sink> g_sink{nullptr};

// Unset or unrecognised text gives 0, which is below every Level, so enabled() then refuses all
// events. Case is ignored.
int levelFromText(const char* text)
{
    if (!text)
        return 0;
    if (strcasecmp(text, "verbose") == 0)
        return int(Level::Verbose);
    if (strcasecmp(text, "warning") == 0)
        return int(Level::Warning);
    if (strcasecmp(text, "error") == 0)
        return int(Level::Error);
    return 0;
}

// Consumers named before the first event take effect without an explicit configure call.
struct InitialConfiguration {
    // The globals above are defined earlier in the same file, so they are initialised before this
    // constructor locks and writes them.
    InitialConfiguration() { configureFromEnvironment(); }
} g_initial;

} // namespace

const char* levelName(Level level)
{
    switch (level) {
    case Level::Error:
        return "error";
    case Level::Warning:
        return "warning";
    case Level::Verbose:
        return "verbose";
    }
    return "?";
}

void setSink(Sink sink)
{
    g_sink.store(sink);
}

void configureFromEnvironment()
{
    std::lock_guard lock(g_mutex);
    const int level = levelFromText(std::getenv("TQINKGFX_TRACE"));
    // A running capture keeps its verbose level; the level just read waits in g_levelBeforeCapture
    // until the destructor stores it.
    if (g_capture)
        g_levelBeforeCapture = level;
    else
        g_consumerLevel.store(level);
}

void emit(Level level, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // An event longer than 1023 characters is cut there, and the buffer still ends with a null.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    {
        std::lock_guard lock(g_mutex);
        if (g_capture) {
            g_capture->push_back(std::string(levelName(level)) + ": " + buffer);
            return;
        }
    }
    // The sink runs outside the lock: it may take locks of its own.
    if (const Sink sink = g_sink.load())
        sink(level, buffer);
    else
        std::fprintf(stderr, "tqinkgfx %s: %s\n", levelName(level), buffer);
}

TraceCapture::TraceCapture()
{
    std::lock_guard lock(g_mutex);
    g_capture = new std::vector<std::string>;
    g_levelBeforeCapture = g_consumerLevel.load();
    g_consumerLevel.store(int(Level::Verbose));
}

TraceCapture::~TraceCapture()
{
    std::lock_guard lock(g_mutex);
    delete g_capture;
    g_capture = nullptr;
    g_consumerLevel.store(g_levelBeforeCapture);
}

std::vector<std::string> TraceCapture::events() const
{
    std::lock_guard lock(g_mutex);
    return g_capture ? *g_capture : std::vector<std::string>{};
}

bool TraceCapture::contains(const std::string& fragment) const
{
    const auto all = events();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& e) { return e.find(fragment) != std::string::npos; });
}

} // namespace tq::engine::trace
