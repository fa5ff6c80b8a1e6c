#pragma once
// What the printer remembers between runs, kept in its state folder:
//   "printer.ini"  model, serial, item values, alignment per quality, drying time, counters, ink,
//                  the head or ink box change under way
//   "menu.dat"     the menu the printer keeps (sent on a menu request)
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tq::vprinter {

// A change of the print head or the ink box that was started and is neither finished nor
// aborted yet.
enum class ChangeMode : std::uint8_t { None, Head, Box };

struct PrinterState {
    std::string model;
    std::string serial;
    // Item id -> the value bytes as a set frame carried them (one to three bytes).
    std::map<std::uint8_t, std::vector<std::uint8_t>> values;
    // Alignment byte per print quality (00 draft, 01 normal, 02 quality); 192..255 are -64..-1.
    std::array<std::uint8_t, 3> alignment{0, 0, 0};
    std::uint16_t dryingTime = 100;
    std::uint32_t pageCount = 0;
    std::uint8_t inkLevel = 100;        // percent left
    std::uint16_t measuredLength = 480; // page length found by the last measurement, 1/60 inch
    std::uint32_t jobCount = 0;         // jobs received, names the job files
    ChangeMode change = ChangeMode::None;

    bool operator==(const PrinterState&) const = default;
};

class StateFolder {
public:
    explicit StateFolder(std::string folder);

    const std::string& folder() const { return m_folder; }
    std::string stateFilePath() const;
    std::string menuFilePath() const;

    // Creates the folder when missing. False when it cannot be made.
    bool ensure() const;

    // A missing or unreadable state file gives the defaults of a new printer.
    PrinterState load() const;
    // Written atomically (temporary file renamed over the old one).
    bool save(const PrinterState& state) const;

    bool saveMenu(const std::string& bytes) const;

private:
    std::string m_folder;
};

} // namespace tq::vprinter
