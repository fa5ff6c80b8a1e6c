#pragma once
// The module log. Every diagnostic line of the graphics module goes to "tqinkgfx.log" in the
// TMP folder through a stream of the module's own (standard error is left to the host). Each
// call writes one formatted piece in one write, so lines of two threads never mix.
#include <string>
#include <vector>

namespace tq::gfx::log {

// Opens (truncates) the log file; false when it cannot be opened. Until then, and after a
// failure, lines go nowhere (or to a capture).
bool Open(const std::string& path);
void Close();
// Path of the log in the TMP folder: TMP, else TMPDIR, else /tmp.
std::string DefaultPath();

// printf-style; the caller ends lines with "\n".
void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Flush();
// Timing line "doc_proc:L<n>:<seconds since 1970 with milliseconds>".
void Checkpoint(int number);

// While alive, everything written is also collected; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const;
    bool contains(const std::string& fragment) const;
    void clear();
};

} // namespace tq::gfx::log

#define GFX_CHECKPOINT() ::tq::gfx::log::Checkpoint(__LINE__)
