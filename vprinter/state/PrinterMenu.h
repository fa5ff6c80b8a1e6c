#pragma once
// The menu the printer keeps: the INI text it sends on a menu request, and what the firmware
// learns from it (which set frame belongs to which item, value sizes and defaults, and the
// working times of the maintenance tasks).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::vprinter {

struct MenuItem {
    std::string section;               // "BaseItem01"
    std::string name;                  // "Name"
    std::string icon;                  // "Icon"
    std::optional<std::uint8_t> id;    // "GetInstruction": the id in value reads
    std::vector<std::uint8_t> setHead; // "SetInstruction": frame head, class and code
    int byteCount = 1;                 // "ParameterCount"
    std::int32_t defaultValue = 0;     // "Default"
};

// Working times of the maintenance tasks, tenths of a second.
struct WorkTimes {
    int clean = 150;       // "CleanSleeptime"
    int deepClean = 400;   // "DeepcleanSleeptime"
    int rollerClean = 150; // "RollercleanTime"
    int changeHead = 1200; // "ChangeHeadTime"
    int changeBox = 500;   // "ChangeBoxTime"
};

class PrinterMenu {
public:
    PrinterMenu() = default;
    // Reads the menu text (ANSI, UTF-8 or UTF-16 with a byte-order mark); the bytes are kept
    // unchanged for the menu request.
    static PrinterMenu fromBytes(std::string bytes);
    // nullopt when the file cannot be read.
    static std::optional<PrinterMenu> load(const std::string& path);

    const std::string& fileBytes() const { return m_bytes; }
    const std::vector<MenuItem>& items() const { return m_items; }
    const WorkTimes& workTimes() const { return m_times; }

    const MenuItem* itemById(std::uint8_t id) const;
    // The item whose set frame starts with class and code.
    const MenuItem* itemBySetCode(std::uint8_t cls, std::uint8_t code) const;
    // The print-head alignment item (an "Icon" beginning with "Ink_Adjust"): its set frame
    // carries a quality byte and the value.
    const MenuItem* alignmentItem() const;

private:
    std::string m_bytes;
    std::vector<MenuItem> m_items;
    WorkTimes m_times;
};

} // namespace tq::vprinter
