#include "PageFolder.h"

#include "print/PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tq::prnview {

bool PageFolder::Prepare(std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_, ec)) {
        error = "cannot create folder " + dir_;
        return false;
    }
    return true;
}

std::string PageFolder::PagePath(std::uint32_t n) const {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03u.png", unsigned(n));
    return (std::filesystem::path(dir_) / name).string();
}

bool PageFolder::addPage(const vprinter::PageImage& page) {
    if (!vprinter::writePng(PagePath(written_ + 1), page))
        return false;
    ++written_;
    return true;
}

} // namespace tq::prnview
