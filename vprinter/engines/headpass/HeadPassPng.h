#pragma once
// Saves a rebuilt sheet as a PNG at head resolution: one bit when only black was fired,
// else a four-colour palette (paper, black, red, black over red).
#include "headpass/HeadPassPage.h"

#include <string>

namespace tq::vprinter::headpass {

bool writePagePng(const HeadPassPage& page, const std::string& path);

} // namespace tq::vprinter::headpass
