#pragma once
// The alignment and drying-time values of the maintenance page: which items hold them, reading
// them over the printer's open device with the refresh, and setting them with a read-back, the
// instructions as the settings core composes them for the ink dialogs.
#include "menu/SettingItem.h"

#include <pappl/pappl.h>

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tq::printerapp {

class PrinterMenu;

struct InkSettings {
    std::map<int, qint32> alignment; // print quality (1 draft, 2 normal, 3 best) -> value
    int dryingTime = -1;             // position 0 to 4 in steps of 0.5 s, -1 unknown
};

// The alignment item (Icon "Ink_Adjust") and the drying-time item (Name "Ink_Dry").
bool isAlignmentItem(const menu::TSettingItem& item);
bool isDryingTimeItem(const menu::TSettingItem& item);
// The qualities an alignment item works on: the one its name fixes ("Ink_Adjust600"), else all
// three.
std::vector<int> alignmentQualities(const QString& itemName);

// Reads the values of the items the menu's maintenance page has; a value the printer does not
// give stays as it was.
void readInkValues(pappl_device_t* device, const PrinterMenu& menu, InkSettings& into);

// Sets item index of the maintenance page to the rule value of position (0 to 20) for quality,
// or the drying time to position (0 to 4), then reads it back into values. Nothing when nothing
// was sent (no such position, or the printer did not take it); else whether the printer
// reported the value back.
std::optional<bool> setAlignment(pappl_device_t* device, const PrinterMenu& menu, int index, int quality, int position,
                                 InkSettings& values);
std::optional<bool> setDryingTime(pappl_device_t* device, const PrinterMenu& menu, int position, InkSettings& values);

} // namespace tq::printerapp
