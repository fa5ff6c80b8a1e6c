#include "state/PrinterMenu.h"

#include "state/HexText.h"

#include <profile/Profile.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tq::vprinter {

namespace {

struct PageSections {
    const char* countSection;
    const char* itemPrefix;
};

// Every page of the menu, with its count section and the prefix of its item sections.
constexpr PageSections kPages[] = {
    {"BaseSection", "BaseItem"},      {"AdvanceSection", "AdvanceItem"}, {"MaintenanceSection", "MaintenanceItem"},
    {"SubGroup01", "SubGroup01Item"}, {"SubGroup02", "SubGroup02Item"},  {"SubGroup64", "SubGroup64Item"},
};

// A page never holds more items than one value read can name.
constexpr std::int64_t kMaxItemsPerPage = 255;

MenuItem readItem(const profile::ProfileFile& ini, const std::string& section)
{
    MenuItem item;
    item.section = section;
    item.name = ini.readString(section, "Name");
    item.icon = ini.readString(section, "Icon");
    if (auto id = parseHexBytes(ini.readString(section, "GetInstruction")); id && !id->empty())
        item.id = id->front();
    if (auto head = parseHexBytes(ini.readString(section, "SetInstruction")))
        item.setHead = *head;
    item.byteCount = int(ini.readInteger(section, "ParameterCount", 1));
    if (item.byteCount < 1 || item.byteCount > 3)
        item.byteCount = 1;
    item.defaultValue = std::int32_t(ini.readInteger(section, "Default", 0));
    return item;
}

WorkTimes readWorkTimes(const profile::ProfileFile& ini)
{
    constexpr const char* kGlobal = "GlobalSettings";
    WorkTimes t;
    t.clean = int(ini.readInteger(kGlobal, "CleanSleeptime", t.clean));
    t.deepClean = int(ini.readInteger(kGlobal, "DeepcleanSleeptime", t.deepClean));
    t.rollerClean = int(ini.readInteger(kGlobal, "RollercleanTime", t.rollerClean));
    t.changeHead = int(ini.readInteger(kGlobal, "ChangeHeadTime", t.changeHead));
    t.changeBox = int(ini.readInteger(kGlobal, "ChangeBoxTime", t.changeBox));
    return t;
}

} // namespace

PrinterMenu PrinterMenu::fromBytes(std::string bytes)
{
    PrinterMenu menu;
    menu.m_bytes = std::move(bytes);
    profile::ProfileFile ini = profile::ProfileFile::parse(menu.m_bytes);
    for (const PageSections& page : kPages) {
        std::int64_t count = ini.readInteger(page.countSection, "ItemCount", 0);
        if (count > kMaxItemsPerPage)
            count = kMaxItemsPerPage;
        for (std::int64_t k = 1; k <= count; ++k) {
            char section[64];
            std::snprintf(section, sizeof section, "%s%.2d", page.itemPrefix, int(k));
            if (ini.hasSection(section))
                menu.m_items.push_back(readItem(ini, section));
        }
    }
    menu.m_times = readWorkTimes(ini);
    return menu;
}

std::optional<PrinterMenu> PrinterMenu::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return fromBytes(std::move(bytes));
}

const MenuItem* PrinterMenu::itemById(std::uint8_t id) const
{
    for (const MenuItem& item : m_items)
        if (item.id == id)
            return &item;
    return nullptr;
}

const MenuItem* PrinterMenu::itemBySetCode(std::uint8_t cls, std::uint8_t code) const
{
    for (const MenuItem& item : m_items)
        if (item.setHead.size() >= 5 && item.setHead[3] == cls && item.setHead[4] == code)
            return &item;
    return nullptr;
}

const MenuItem* PrinterMenu::alignmentItem() const
{
    for (const MenuItem& item : m_items)
        if (item.icon.rfind("Ink_Adjust", 0) == 0 && item.setHead.size() >= 5)
            return &item;
    return nullptr;
}

} // namespace tq::vprinter
