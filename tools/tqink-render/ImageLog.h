#pragma once
// FreeImage reports what it meets while it decodes (a TIFF's private tags, say) through its
// message handler. Those lines are for whoever looks into a job, not for the user's terminal:
// they are appended to tqink-render.log in the temporary folder, beside the module's own log.
#include <string>

namespace tq::render {

// The log: $TMP, else $TMPDIR, else /tmp, and "tqink-render.log".
std::string ImageLogPath();

// From now on FreeImage's messages are appended to the file at path, one line each. FreeImage is
// loaded on its first use: the handlers are put in place then, by RouteImageMessages.
void LogImageMessagesTo(const std::string& path);

// Before FreeImage's first use: FreeImage's and libtiff's handlers are set, once, when a log is
// named.
void RouteImageMessages();

} // namespace tq::render
