#pragma once
// Environment variables that load code, start programs or name a file to write
// (TQ_TQPRW_LIBRARY, TQ_URL_OPENER, TQ_DEBUG_LOG). They are read with secure_getenv, so a
// program running with raised privileges never sees them, and not at all once the program
// has said that it runs on behalf of a spooler: the CUPS filter and backend are started by
// cupsd as lp or root, with an environment their user did not choose for them.
namespace tq::env {

// Called at the start of a program that runs for the spooler (the CUPS filter and backend):
// from then on controlVariable() answers nullptr for every name.
void ignoreUserControls();
bool userControlsIgnored();

// The value of a controlling variable; nullptr when it is unset, empty, hidden by
// secure_getenv or ignored.
const char* controlVariable(const char* name);

} // namespace tq::env
