#include "session/SessionId.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace tq::session {

namespace {
// The audit subsystem's "no session" value.
constexpr std::uint32_t kUnsetAuditSession = 4294967295u;
constexpr char kSessionIdVariable[] = "TQ_SESSION_ID";
} // namespace

std::optional<std::uint32_t> parseAuditSessionId(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    std::uint32_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    if (id == kUnsetAuditSession)
        return std::nullopt;
    return id;
}

std::uint32_t currentSessionId()
{
    if (const char* own = std::getenv(kSessionIdVariable)) {
        if (auto id = parseAuditSessionId(own))
            return *id;
    }
    std::ifstream in("/proc/self/sessionid");
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto id = parseAuditSessionId(text))
            return *id;
    }
    pid_t sid = getsid(0);
    return sid < 0 ? 0u : static_cast<std::uint32_t>(sid);
}

} // namespace tq::session
