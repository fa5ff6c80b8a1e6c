// libcups's entry points that the spooler uses, bound when the first is called: a program that
// prints to a stream file or the local spool folder never maps libcups and the network,
// security and discovery libraries it depends on.
#include "ondemand/OnDemandLibrary.h"

#include <cups/cups.h>

namespace {

// constinit makes the compiler reject this object unless it is initialised at compile time. It is
// therefore ready before any constructor of a global object runs, and such a constructor may
// already call one of the functions below without depending on the order of initialisation between
// source files.
constinit tq::ondemand::Library cups("libcups.so.2");

} // namespace

// Each entry gives the library, the result to return when it cannot be loaded, the return type,
// the name, the parameters and the same parameters as arguments. Both lists are in parentheses so
// that their commas do not split the macro's arguments, and their order must agree. Fallbacks are
// values callers already handle as failure: cupsCreateJob gives job 0, and cupsGetJobs2 gives -1
// because 0 would mean an empty queue. Functions without a result use void().
TQ_ONDEMAND(cups, IPP_STATUS_ERROR_INTERNAL, ipp_status_t, cupsCancelJob2,
            (http_t * http, const char* name, int jobId, int purge), (http, name, jobId, purge))
TQ_ONDEMAND(cups, 0, int, cupsCreateJob,
            (http_t * http, const char* name, const char* title, int numOptions, cups_option_t* options),
            (http, name, title, numOptions, options))
TQ_ONDEMAND(cups, HTTP_ENCRYPTION_IF_REQUESTED, http_encryption_t, cupsEncryption, (), ())
TQ_ONDEMAND(cups, IPP_STATUS_ERROR_INTERNAL, ipp_status_t, cupsFinishDocument, (http_t * http, const char* name),
            (http, name))
TQ_ONDEMAND(cups, void(), void, cupsFreeDests, (int numDests, cups_dest_t* dests), (numDests, dests))
TQ_ONDEMAND(cups, void(), void, cupsFreeJobs, (int numJobs, cups_job_t* jobs), (numJobs, jobs))
TQ_ONDEMAND(cups, nullptr, cups_dest_t*, cupsGetDest,
            (const char* name, const char* instance, int numDests, cups_dest_t* dests),
            (name, instance, numDests, dests))
TQ_ONDEMAND(cups, 0, int, cupsGetDests2, (http_t * http, cups_dest_t** dests), (http, dests))
TQ_ONDEMAND(cups, -1, int, cupsGetJobs2,
            (http_t * http, cups_job_t** jobs, const char* name, int myJobs, int whichJobs),
            (http, jobs, name, myJobs, whichJobs))
TQ_ONDEMAND(cups, nullptr, const char*, cupsGetOption, (const char* name, int numOptions, cups_option_t* options),
            (name, numOptions, options))
TQ_ONDEMAND(cups, "libcups.so.2 cannot be loaded", const char*, cupsLastErrorString, (), ())
TQ_ONDEMAND(cups, "", const char*, cupsServer, (), ())
TQ_ONDEMAND(cups, HTTP_STATUS_ERROR, http_status_t, cupsStartDocument,
            (http_t * http, const char* name, int jobId, const char* docName, const char* format, int lastDocument),
            (http, name, jobId, docName, format, lastDocument))
TQ_ONDEMAND(cups, HTTP_STATUS_ERROR, http_status_t, cupsWriteRequestData,
            (http_t * http, const char* buffer, size_t length), (http, buffer, length))
TQ_ONDEMAND(cups, void(), void, httpClose, (http_t * http), (http))
TQ_ONDEMAND(cups, nullptr, http_t*, httpConnect2,
            (const char* host, int port, http_addrlist_t* addrList, int family, http_encryption_t encryption,
             int blocking, int msec, int* cancel),
            (host, port, addrList, family, encryption, blocking, msec, cancel))
TQ_ONDEMAND(cups, 0, int, ippPort, (), ())
