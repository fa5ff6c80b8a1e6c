#include "PageFolder.h"

#include "print/PngWriter.h"

#include <files/PrivateFiles.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

namespace tq::prnview {
namespace {

// A name PagePath gives: "page-", three or more digits, ".png".
bool isPageName(const std::string& name)
{
    constexpr std::string_view head = "page-", tail = ".png";
    if (name.size() < head.size() + 3 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

} // namespace

bool PageFolder::Prepare(std::string& error) const
{
    std::error_code ec;
    // Folders it makes are 0700 whatever the umask, as the pages in them are the user's alone;
    // a folder the user gave (a link to one too) is taken as it is: whether there is one decides.
    files::preparePrivateFolder(m_dir, files::OpenFolder::Keep);
    if (!std::filesystem::is_directory(m_dir, ec)) {
        error = "cannot create folder " + m_dir;
        return false;
    }
    // The pages of an earlier, longer stream would pass for pages of this one.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir, ec)) {
        if (!isPageName(entry.path().filename().string()) || !entry.is_regular_file(ec))
            continue;
        if (!std::filesystem::remove(entry.path(), ec) || ec) {
            error = "cannot remove the earlier page " + entry.path().string();
            return false;
        }
    }
    if (ec) {
        error = "cannot read folder " + m_dir;
        return false;
    }
    return true;
}

std::string PageFolder::PagePath(std::uint32_t n) const
{
    char name[32];
    std::snprintf(name, sizeof name, "page-%03u.png", unsigned(n));
    return (std::filesystem::path(m_dir) / name).string();
}

bool PageFolder::addPage(const vprinter::PageImage& page)
{
    if (!vprinter::writePng(PagePath(m_written + 1), page))
        return false;
    ++m_written;
    return true;
}

void PageFolder::refusePage(std::string_view why)
{
    std::cerr << "tq-prnview: " << why << '\n';
}

} // namespace tq::prnview
