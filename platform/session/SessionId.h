#pragma once
// The id of the login session the process runs in. Named blocks of one session carry it in
// their names, so programs of different logins never meet in one block.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tq::session {

// The kernel's audit session id (/proc/self/sessionid), which every process of one login
// inherits, also across setsid() and terminals. Where the kernel keeps no audit session
// (the file is missing or holds the unset value 4294967295) the process's session id
// (getsid) is taken instead. TQ_SESSION_ID, when it holds a session id, names the session
// instead: a test run gives itself a session of its own, so runs side by side share no block.
std::uint32_t currentSessionId();

// Reads the text of /proc/self/sessionid; nullopt when it is not a set session id.
std::optional<std::uint32_t> parseAuditSessionId(std::string_view text);

} // namespace tq::session
