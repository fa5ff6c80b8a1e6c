#pragma once
// PDF documents: each page drawn by poppler at the job's resolution, fitted to the sheet and
// centred, and handed line by line to the driver's raster callbacks.
#include <pappl/pappl.h>

namespace tq::printerapp {

inline constexpr const char* kPdfFormat = "application/pdf";

// The framework's filter for PDF jobs.
bool printPdf(pappl_job_t* job, pappl_device_t* device, void* data);

} // namespace tq::printerapp
