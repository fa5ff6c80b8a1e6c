#pragma once
// The job of rastertotqink: CUPS raster pages in, through the page adapter and the graphics
// module, the printer stream out; progress and failures reported to the scheduler on the
// message channel ("PAGE:", "ATTR:", "STATE:", "ERROR:" lines).
#include "common/SchedulerMessages.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tq::cups {

// The filter's command line: job-id user title copies options [file].
struct FilterArguments {
    int jobId = 0;
    std::string user, title;
    int copies = 1;
    std::string options;
    std::string file; // empty: the raster comes on standard input
};
std::optional<FilterArguments> parseFilterArguments(const std::vector<std::string>& args, std::string& error);

struct FilterSetup {
    std::string modulePath; // the graphics module
    std::string ppdPath;    // empty: the driver's defaults
    int rasterFd = 0;
    int outputFd = 1;
};

// Exit status of the filter: 0 when the job ended cleanly (cancelled between pages included),
// 1 on failure. cancel is set by the termination signal.
int runFilter(const FilterArguments& args, const FilterSetup& setup, const volatile std::sig_atomic_t& cancel,
              SchedulerMessages& messages);

} // namespace tq::cups
