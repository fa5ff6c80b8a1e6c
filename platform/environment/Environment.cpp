/*
 * Looks up controlling environment variables behind one atomic, process-wide flag; once
 * ignoreUserControls() sets it, nothing here clears it again.
 */
#include "environment/Environment.h"

#include <atomic>
#include <cstdlib>

namespace tq::env {
namespace {

std::atomic<bool> g_ignored{false};

} // namespace

void ignoreUserControls()
{
    g_ignored = true;
}

bool userControlsIgnored()
{
    return g_ignored;
}

const char* controlVariable(const char* name)
{
    if (g_ignored)
        return nullptr;
    const char* value = ::secure_getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace tq::env
