/*
 * Turns a printf pattern and a page number into a file name: the pattern is scanned first, and
 * snprintf sees it only if the scan found nothing to refuse.
 */
#include "processors/DumpPattern.h"

#include <cstdio>
#include <cstring>

namespace tq::gfx {

std::optional<std::string> FormatDumpName(const std::string& pattern, std::uint32_t pageNumber)
{
    int conversions = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        ++i;
        if (i < pattern.size() && pattern[i] == '%')
            continue;
        while (i < pattern.size() && std::strchr("-+ #0", pattern[i]))
            ++i;
        while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
            ++i;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
                ++i;
        }
        // A '*' width or a length modifier, as in %*d or %ld, stops here and is refused.
        if (i >= pattern.size() || !std::strchr("diuxXo", pattern[i]))
            return std::nullopt;
        if (++conversions > 1)
            return std::nullopt;
    }
    char name[1024];
    const int length = std::snprintf(name, sizeof name, pattern.c_str(), pageNumber);
    // snprintf returns the full length wanted, so a cut-off name is refused.
    if (length < 0 || std::size_t(length) >= sizeof name)
        return std::nullopt;
    return std::string(name, std::size_t(length));
}

} // namespace tq::gfx
