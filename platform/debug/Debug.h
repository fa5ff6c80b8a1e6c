#pragma once
// The debug channel: free-text lines about progress and failure details.
// TQ_DEBUG_LOG=FILE appends every line to FILE, TQ_DEBUG=1 writes them to stderr,
// otherwise they go nowhere. Tests capture lines with DebugCapture.
#include <string>
#include <string_view>
#include <vector>

namespace tq::debug {

// Writes one line to the channel (a trailing newline is added by the channel).
void line(std::string_view text);

// True when a line would go somewhere; callers may skip building costly texts otherwise.
bool enabled();

// While alive, every line written on any thread is also collected here.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();
};

} // namespace tq::debug
