/*
 * Formats printf-style text and appends it to one log file and, while a capture exists, to a
 * string in memory. Write does the formatting without the lock and hands the finished text to put,
 * which serves both targets under g_mutex. Opening, closing, flushing and the capture take the
 * same mutex, so neither target can vanish in the middle of a line.
 */
#include "common/GfxLog.h"

#include "common/PrivateFile.h"
#include "system/System.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace tq::gfx::log {
namespace {

// Not recursive: code that runs while it is held, such as OpenPrivateOutput inside Open, must not
// write a log line.
std::mutex g_mutex;
std::FILE* g_file = nullptr;
std::string* g_capture = nullptr;

void put(const char* text, std::size_t length)
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fwrite(text, 1, length, g_file);
    if (g_capture)
        g_capture->append(text, length);
}

} // namespace

bool Open(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
    const int fd = OpenPrivateOutput(path);
    if (fd < 0)
        return false;
    g_file = ::fdopen(fd, "w");
    // When fdopen fails the descriptor still belongs to this function and has to be closed here.
    if (!g_file)
        ::close(fd);
    return g_file != nullptr;
}

void Close()
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

std::string DefaultPath()
{
    return sys::tempPath() + "/tqinkgfx.log";
}

void Write(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over long text needs its own copy.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) {
        va_end(copy);
        return;
    }
    // The length leaves out the closing NUL: 511 characters still fit in small, 512 take the
    // second pass.
    if (std::size_t(length) < sizeof small) {
        va_end(copy);
        put(small, std::size_t(length));
        return;
    }
    std::string big(std::size_t(length) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    put(big.data(), std::size_t(length));
}

void Flush()
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fflush(g_file);
}

void Checkpoint(int number)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Nanoseconds are cut to whole milliseconds, not rounded: 123999999 gives .123.
    Write("%s:L%d:%.3f\n", "doc_proc", number, double(now.tv_sec) + double(now.tv_nsec / 1000000) / 1000.0);
}

LogCapture::LogCapture()
{
    std::lock_guard lock(g_mutex);
    g_capture = new std::string;
}

LogCapture::~LogCapture()
{
    std::lock_guard lock(g_mutex);
    delete g_capture;
    g_capture = nullptr;
}

std::string LogCapture::text() const
{
    std::lock_guard lock(g_mutex);
    return g_capture ? *g_capture : std::string{};
}

bool LogCapture::contains(const std::string& fragment) const
{
    return text().find(fragment) != std::string::npos;
}

void LogCapture::clear()
{
    std::lock_guard lock(g_mutex);
    if (g_capture)
        g_capture->clear();
}

} // namespace tq::gfx::log
