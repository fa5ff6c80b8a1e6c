/*
 * Looks up the temporary folder in the environment and trims its trailing slashes, but never the
 * last character, so "/tmp//" gives "/tmp" and "/" stays "/".
 */
#include "system/System.h"

#include <cstdlib>

namespace tq::sys {

std::string tempPath()
{
    for (const char* name : {"TMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string folder(value);
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            return folder;
        }
    }
    return "/tmp";
}

} // namespace tq::sys
