#include "debug/Debug.h"

#include "debug/DebugEnglish.h"
#include "environment/Environment.h"
#include "files/PrivateFiles.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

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
    return env::controlVariable("TQ_DEBUG_LOG");
}

// The log holds every exchange with the printer: it is the user's alone (0600), and a link
// or another user's file in its place is not written.
void appendToLog(const char* path, const std::string& line)
{
    const int fd = files::openPrivateFile(path, files::OpenMode::Append);
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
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
    const char* path = logFile();
    const bool err = toStderr();
    if (!path && !err)
        return;
    // A reader of the log or the terminal gets an English line beside each Chinese one.
    std::string lines(text);
    lines += '\n';
    if (const std::string english = englishCompanion(text); !english.empty())
        lines += english + '\n';
    if (path)
        appendToLog(path, lines);
    if (err)
        std::fwrite(lines.data(), 1, lines.size(), stderr);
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
