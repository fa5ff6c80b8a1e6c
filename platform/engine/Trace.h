#pragma once
// Event tracing by level. TQINKGFX_TRACE=verbose|warning|error names a consumer that takes
// events of that level and more severe ones. Events go to the sink that the process sets (the
// graphics module sends them to its log, since under CUPS standard error is the scheduler's
// channel), else to standard error. With no consumer the macros below skip even the
// formatting of their arguments.
#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

namespace tq::engine::trace {

enum class Level { Error = 1, Warning = 2, Verbose = 3 };

// Most detailed level a consumer takes, 0 when nobody listens.
extern std::atomic<int> g_consumerLevel;

inline bool enabled(Level level)
{
    return g_consumerLevel.load(std::memory_order_relaxed) >= static_cast<int>(level);
}

// Reads TQINKGFX_TRACE again (module load calls it).
void configureFromEnvironment();

void emit(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

const char* levelName(Level level);

// Takes each event's level and text (without a line end); null restores standard error.
using Sink = void (*)(Level level, const char* text);
void setSink(Sink sink);

// While alive, takes every event (all levels) instead of standard error; for tests.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::vector<std::string> events() const;
    bool contains(const std::string& fragment) const;
};

} // namespace tq::engine::trace

#define TQ_TRACE(level, ...)                                                                                           \
    do {                                                                                                               \
        if (::tq::engine::trace::enabled(level))                                                                       \
            ::tq::engine::trace::emit(level, __VA_ARGS__);                                                             \
    } while (0)
#define TQ_TRACE_VERBOSE(...) TQ_TRACE(::tq::engine::trace::Level::Verbose, __VA_ARGS__)
#define TQ_TRACE_WARNING(...) TQ_TRACE(::tq::engine::trace::Level::Warning, __VA_ARGS__)
#define TQ_TRACE_ERROR(...) TQ_TRACE(::tq::engine::trace::Level::Error, __VA_ARGS__)
