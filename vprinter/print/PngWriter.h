#pragma once
// Writes page images as PNG files (8-bit grey or 24-bit colour, zlib-compressed rows).
#include "PrintEngine.h"

#include <string>
#include <vector>

namespace tq::vprinter {

// The PNG bytes of the page; empty when the image is not valid.
std::vector<std::uint8_t> encodePng(const PageImage& page);

// False when the page is not valid or the file cannot be written.
bool writePng(const std::string& path, const PageImage& page);

} // namespace tq::vprinter
