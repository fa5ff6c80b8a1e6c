#pragma once
// The option text the device writes from the public DEVMODE.
#include <Ddi.h>

#include <string>

namespace tq::gfx {

// "scale=S:copies=C:duplex=D" and ":collate=1" when the DEVMODE collates.
std::string DevmodeOptionText(const tq::engine::DEVMODEW& dm);

// Appended last; the private text before it may override it.
constexpr const char* kTimeStampOption = ":time_stamp=1";

} // namespace tq::gfx
