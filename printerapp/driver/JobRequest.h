#pragma once
// What a client asked of a job, in IPP terms, turned into the driver's choices through the
// model's PPD, so a page printed here and one printed through CUPS get the same stream.
#include "ModelPpd.h"

#include <RasterPage.h>

#include <map>
#include <optional>
#include <string>

namespace tq::printerapp {

enum class Quality { Draft, Normal, High };

struct JobRequest {
    Quality quality = Quality::Normal;
    bool color = false;
    std::map<std::string, std::string> vendor; // IPP name -> IPP value
};

// The job's PPD options as CUPS option text ("cupsPrintQuality=High ColorModel=Gray TqKind=101");
// vendor values the model does not know are left out (its default holds).
std::string ppdOptionText(const Model& model, const JobRequest& request);

// The driver's choices for the job; copies stay 1, since the framework repeats the pages.
std::optional<engine::JobChoices> jobChoicesFor(const Model& model, const JobRequest& request, std::string& error);

} // namespace tq::printerapp
