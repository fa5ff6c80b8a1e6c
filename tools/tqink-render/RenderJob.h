#pragma once
// One tqink-render job: every image becomes one page, drawn at the page's top-left corner at
// one image pixel per page pixel (cut at the page's edges) or, with --fit, scaled to the page.
#include "RenderOptions.h"

#include <PrinterChannel.h>

#include <string>
#include <vector>

namespace tq::render {

// Loads the graphics module at modulePath and prints options.images through it into channel.
// False with error set when an image cannot be read or the module refuses the job. notes gets
// a line for each image that was cropped to its page.
bool RenderJob(const RenderOptions& options, const std::string& modulePath, engine::PrinterChannel& channel,
               std::string& error, std::vector<std::string>& notes);

} // namespace tq::render
