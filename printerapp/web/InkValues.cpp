/*
 * Reads and sets the head alignment of each print quality and the ink drying time over a printer's
 * open device. Reading walks the maintenance page of the menu and puts what the printer answers
 * into InkSettings. Setting checks its input, sends the instruction, waits as long as the menu
 * asks and reads the value back, so the settings hold what the printer reports and not what was
 * wanted. A setter returns nothing when it refused the input or could not send, and otherwise
 * whether the value read back is the wanted one.
 */
#include "InkValues.h"

#include "DeviceExchange.h"
#include "PrinterMenu.h"

#include "link/InkInstructions.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <chrono>
#include <thread>

namespace tq::printerapp {
namespace {

namespace ink = link::ink;
constexpr int kAllQualities[] = {ink::kQualityDraftNumber, ink::kQualityNormalNumber, ink::kQualityBestNumber};
constexpr int kDryTimeBytes = 2;

std::optional<qint32> readAlignment(pappl_device_t* device, const QString& itemName, int quality)
{
    const QByteArray request =
        link::HexString2AnsiString(ink::AlignmentReadText(ink::AlignmentQualityByte(itemName, quality)));
    const auto data = queryDevice(device, request, link::instr::kReadAlignmentDataOffset, 1);
    if (!data)
        return std::nullopt;
    return ink::AlignmentValueOfByte(quint8((*data)[0]));
}

std::optional<int> readDryingTime(pappl_device_t* device)
{
    const QByteArray request = link::HexString2AnsiString(QString::fromLatin1(link::instr::kReadDryTime));
    const auto data = queryDevice(device, request, link::instr::kReadDryTimeDataOffset, kDryTimeBytes);
    if (!data)
        return std::nullopt;
    // Two bytes can give a position past the end of the list, so the result is held to the last
    // one.
    return std::min(ink::DryTimePositionOf(quint8((*data)[0]), quint8((*data)[1])), ink::kDryTimePositions - 1);
}

void pauseBeforeRead(const PrinterMenu& menu)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(menu.SleepBeforeRead()));
}

} // namespace

// Alignment items are told by their icon because their names differ by resolution; the drying time
// has one name.
bool isAlignmentItem(const menu::TSettingItem& item)
{
    return item.Icon == QLatin1String("Ink_Adjust");
}

bool isDryingTimeItem(const menu::TSettingItem& item)
{
    return item.Name == QLatin1String("Ink_Dry");
}

std::vector<int> alignmentQualities(const QString& itemName)
{
    if (itemName == QLatin1String("Ink_Adjust600"))
        return {ink::kQualityNormalNumber};
    if (itemName == QLatin1String("Ink_Adjust1200"))
        return {ink::kQualityBestNumber};
    if (itemName == QLatin1String("Ink_Adjust300"))
        return {ink::kQualityDraftNumber};
    // An item whose name gives no single resolution covers all three qualities.
    return {std::begin(kAllQualities), std::end(kAllQualities)};
}

void readInkValues(pappl_device_t* device, const PrinterMenu& menu, InkSettings& into)
{
    for (const MenuItem& view : menu.Items(menu::kPageMaintenance)) {
        const menu::TSettingItem item = menu.SettingItem(menu::kPageMaintenance, view.index);
        if (isAlignmentItem(item)) {
            // A quality the printer does not answer for keeps the value it had in the settings,
            // and the others are still read.
            for (const int quality : alignmentQualities(item.Name))
                if (const auto value = readAlignment(device, item.Name, quality))
                    into.alignment[quality] = *value;
        } else if (isDryingTimeItem(item)) {
            if (const auto position = readDryingTime(device))
                into.dryingTime = *position;
        }
    }
}

std::optional<bool> setAlignment(pappl_device_t* device, const PrinterMenu& menu, int index, int quality, int position,
                                 InkSettings& values)
{
    const menu::TSettingItem item = menu.SettingItem(menu::kPageMaintenance, index);
    const std::vector<int> qualities = alignmentQualities(item.Name);
    // The rule lists the value of each position; a shorter rule cannot say what a position means.
    const QList<qint32>& rule = item.RuleValues.RuleValue;
    // These checks come before rule[position] is read. The icon has to be tested as well, since
    // alignmentQualities gives all three qualities for any unknown name.
    if (!isAlignmentItem(item) || rule.size() < ink::kAlignmentSteps || position < 0 ||
        position >= ink::kAlignmentSteps || std::find(qualities.begin(), qualities.end(), quality) == qualities.end())
        return std::nullopt;
    const qint32 wanted = rule[position];
    const auto& g = menu.Sections();
    const QString text =
        ink::AlignmentSetText(g.EnterInstruction, item.SetInstruction, ink::AlignmentQualityText(quality), wanted,
                              g.InstructionTail, g.SaveInstruction);
    if (!sendToDevice(device, link::HexString2AnsiString(text)))
        return std::nullopt;
    pauseBeforeRead(menu);
    const auto read = readAlignment(device, item.Name, quality);
    if (read)
        values.alignment[quality] = *read;
    // False covers both a missing answer and a different value. If 3 was wanted and 2 is read, 2
    // is stored and the result is false.
    return read && *read == wanted;
}

std::optional<bool> setDryingTime(pappl_device_t* device, const PrinterMenu& menu, int position, InkSettings& values)
{
    // Positions run from 0 to kDryTimePositions - 1; anything else is refused before a byte is
    // sent.
    if (position < 0 || position >= ink::kDryTimePositions)
        return std::nullopt;
    if (!sendToDevice(device, ink::DryTimeSetBytes(position)))
        return std::nullopt;
    pauseBeforeRead(menu);
    const auto read = readDryingTime(device);
    if (read)
        values.dryingTime = *read;
    return read && *read == position;
}

} // namespace tq::printerapp
