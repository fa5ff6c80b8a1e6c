#include "ImageLog.h"

#include "files/PrivateFiles.h"
#include "system/System.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace tq::render {
namespace {

constexpr char kLogName[] = "tqink-render.log";

std::string g_logPath;

void appendLine(const std::string& line)
{
    // Opened for each line: a run without messages leaves no file. The log may lie in the
    // shared /tmp: a link or another user's file under its name is not written.
    const int fd = files::openPrivateFile(g_logPath, files::OpenMode::Append);
    if (fd < 0)
        return; // nowhere to write: the message is dropped, never put on stderr
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written; // a log line that does not fit is lost, and the job goes on
    ::close(fd);
}

void DLL_CALLCONV logMessage(FREE_IMAGE_FORMAT format, const char* message)
{
    const char* name = FreeImage_GetFormatFromFIF(format);
    appendLine(std::string("FreeImage ") + (name ? name : "-") + ": " + (message ? message : "") + "\n");
}

// FreeImage reads TIFF files through libtiff, whose own handlers print to stderr (a line for
// each private tag of a TIFF); they are taken over here.
void logTiff(const char* kind, const char* module, const char* format, va_list args)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    appendLine(std::string("libtiff ") + kind + ": " + (module ? std::string(module) + ": " : "") + text + "\n");
}

void logTiffWarning(const char* module, const char* format, va_list args)
{
    logTiff("warning", module, format, args);
}
void logTiffError(const char* module, const char* format, va_list args)
{
    logTiff("error", module, format, args);
}

} // namespace

std::string ImageLogPath()
{
    return sys::tempPath() + "/" + kLogName;
}

void LogImageMessagesTo(const std::string& path)
{
    g_logPath = path;
}

void RouteImageMessages()
{
    static std::once_flag routed;
    if (g_logPath.empty())
        return;
    std::call_once(routed, [] {
        FreeImage_SetOutputMessage(logMessage);
        TIFFSetWarningHandler(logTiffWarning);
        TIFFSetErrorHandler(logTiffError);
    });
}

} // namespace tq::render
