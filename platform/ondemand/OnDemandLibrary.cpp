/*
 * Opens a shared library once, on first use, and looks up its entry points by name.
 */
#include "ondemand/OnDemandLibrary.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>

namespace tq::ondemand {

void* Library::Symbol(const char* name)
{
    // A failed load also sets the flag, so no later call tries dlopen again or repeats the
    // message.
    std::call_once(m_loaded, [this] {
        m_handle = ::dlopen(m_soname, RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle)
            std::fprintf(stderr, "%s: %s is needed here but cannot be loaded: %s\n", program_invocation_short_name,
                         m_soname, ::dlerror());
    });
    if (!m_handle)
        return nullptr;
    void* symbol = ::dlsym(m_handle, name);
    if (!symbol)
        std::fprintf(stderr, "%s: %s has no %s\n", program_invocation_short_name, m_soname, name);
    return symbol;
}

} // namespace tq::ondemand
