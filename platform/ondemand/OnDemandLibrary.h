#pragma once
// A shared library bound on its first call. A program that starts often and needs a large
// library on some of its roads only (FreeImage for images other than PNM, libcups for a CUPS
// printer) links forwarders of the entry points it uses instead of the library: the library and
// its dozens of dependencies are mapped the first time one of them is called, not at start-up.
// A forwarder is declared by the library's own header, so the compiler checks its signature.
#include <mutex>

namespace tq::ondemand {

class Library {
public:
    // soname: the name the dynamic loader knows the library by ("libcups.so.2").
    constexpr explicit Library(const char* soname)
        : m_soname(soname)
    {
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The entry point called name; the library is loaded on the first call. Null when the
    // library cannot be loaded or has no such entry point, said once on stderr.
    void* Symbol(const char* name);

private:
    const char* m_soname;
    std::once_flag m_loaded;
    void* m_handle = nullptr;
};

} // namespace tq::ondemand

// Defines Name, declared by the library's header, as a forwarder to the library's Name, bound
// on its first call; failure is what it returns when that entry point is not to be had (the
// library's own failure value; void() for a function of no result):
//   TQ_ONDEMAND(cups, 0, int, cupsCreateJob, (http_t* http, ...), (http, ...))
#define TQ_ONDEMAND(library, failure, Result, Name, Params, Args)                                                      \
    Result Name Params                                                                                                 \
    {                                                                                                                  \
        static const auto bound = reinterpret_cast<decltype(&Name)>(library.Symbol(#Name));                            \
        return bound ? bound Args : failure;                                                                           \
    }
