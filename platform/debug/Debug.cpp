#include "debug/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tq::debug {
namespace {

struct Channel {
    std::mutex mutex;
    std::vector<std::string> captured;
    int captures = 0;
};

Channel& channel()
{
    // Never destroyed: detached threads may still write a line while the program ends.
    static Channel& c = *new Channel;
    return c;
}

const char* logFile()
{
    const char* f = std::getenv("TQ_DEBUG_LOG");
    return (f && *f) ? f : nullptr;
}

bool toStderr()
{
    const char* v = std::getenv("TQ_DEBUG");
    return v && *v && std::string_view(v) != "0";
}

} // namespace

bool enabled()
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    return c.captures > 0 || logFile() || toStderr();
}

void line(std::string_view text)
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    if (c.captures > 0)
        c.captured.emplace_back(text);
    if (const char* path = logFile()) {
        if (FILE* f = std::fopen(path, "a")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fputc('\n', f);
            std::fclose(f);
        }
    }
    if (toStderr()) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
}

DebugCapture::DebugCapture()
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    if (c.captures++ == 0)
        c.captured.clear();
}

DebugCapture::~DebugCapture()
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    if (--c.captures == 0)
        c.captured.clear();
}

std::vector<std::string> DebugCapture::lines() const
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    return c.captured;
}

bool DebugCapture::contains(std::string_view fragment) const
{
    for (const std::string& l : lines())
        if (l.find(fragment) != std::string::npos)
            return true;
    return false;
}

void DebugCapture::clear()
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    c.captured.clear();
}

} // namespace tq::debug
