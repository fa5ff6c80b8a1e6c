/*
 * Follows the /proc/self/exe link and tests for the module there; if either step fails, returns
 * the compiled-in TQ_MODULE_DIR path without checking that it exists.
 */
#include "ModulePath.h"

#include <filesystem>

namespace tq::engine {

namespace {

constexpr const char* kModuleName = "libtqinkgfx.so";

} // namespace

std::string graphicsModulePath()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / kModuleName;
        if (std::filesystem::exists(beside, ec))
            return beside.string();
    }
    return std::string(TQ_MODULE_DIR) + "/" + kModuleName;
}

} // namespace tq::engine
