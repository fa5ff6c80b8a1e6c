#pragma once
// A CUPS raster page header as the page adapter reads it.
#include <RasterPage.h>

#include <cups/raster.h>

#include <optional>
#include <string>

namespace tq::cups {

// Nothing when the page's colour space or order is not one the adapter converts.
std::optional<engine::RasterPageHeader> pageHeaderFrom(const cups_page_header2_t& header, std::string& error);

} // namespace tq::cups
