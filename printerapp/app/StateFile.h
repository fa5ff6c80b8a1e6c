#pragma once
// The server's state file: the framework writes it to a fresh temporary file of the user's
// alone beside it, which replaces the state file only once it is written whole. A save that
// fails (or a crash during one) leaves the last state as it was, and a link planted under the
// state file's name is replaced, never written through.
#include <pappl/pappl.h>

#include <string>

namespace tq::printerapp {

// Saves system's state to stateFile as above; false (the state file untouched) on failure.
bool saveStateFile(pappl_system_t* system, const std::string& stateFile);

} // namespace tq::printerapp
