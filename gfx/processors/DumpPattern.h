#pragma once
// The dump name is a printf pattern taking the page number. It comes from the job's option
// text, so only patterns with at most one integer conversion are formatted; anything else
// (a %s, two conversions) would read arguments that are not there.
#include <cstdint>
#include <optional>
#include <string>

namespace tq::gfx {

// The file name for page number, at most 1023 characters; nothing for an unsafe pattern.
std::optional<std::string> FormatDumpName(const std::string& pattern, std::uint32_t pageNumber);

} // namespace tq::gfx
