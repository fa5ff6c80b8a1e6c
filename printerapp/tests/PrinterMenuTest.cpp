// The menu as the web pages use it, on the shipped ZT-408 files: what a bit set's options and a
// group's choices send, and a menu from a printer that cannot be read is refused, not loaded.
#include "PrinterMenu.h"

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include "menu/MenuPages.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tq::printerapp {
namespace {

QString modelFolder()
{
    return QString::fromStdString(tq::test::sourceFolder() + "/settings/resources/models");
}

std::string hexOf(const std::optional<QByteArray>& bytes)
{
    return bytes ? bytes->toHex(' ').toUpper().toStdString() : "none";
}

constexpr int kPowerOnOptions = 9, kPaperType = 8; // ZT-408 base items
constexpr const char* kEnter = "1B 1D 1E 05 01 1B 1D 1F";
constexpr const char* kSave = "1B 1D 1E 05 02 1B 1D 1F";

TEST(PrinterMenu, ABitSetsOptionsMakeItsMask)
{
    PrinterMenu menu;
    ASSERT_TRUE(menu.Load(modelFolder(), QStringLiteral("ZT-408"), QStringLiteral(".EN")));
    const auto items = menu.Items(menu::kPageBase);
    ASSERT_TRUE(items[kPowerOnOptions].bitSet && items[kPowerOnOptions].settable);
    const struct {
        std::vector<int> options;
        std::optional<qint32> mask;
    } rows[] = {{{0, 2}, 0xA00000}, {{5}, 0x040000}, {{}, 0}, {{6}, std::nullopt}, {{-1}, std::nullopt}};
    for (const auto& row : rows)
        EXPECT_EQ(menu.MaskOfOptions(menu::kPageBase, kPowerOnOptions, row.options), row.mask) << row.options.size();
    // A single choice is no bit set's value, and options are no other item's.
    EXPECT_EQ(menu.ValueOfChoice(menu::kPageBase, kPowerOnOptions, 0), std::nullopt);
    EXPECT_EQ(menu.MaskOfOptions(menu::kPageBase, 0, {0}), std::nullopt);
    EXPECT_EQ(hexOf(menu.SetRequest(menu::kPageBase, kPowerOnOptions, 0xA00000)),
              std::string(kEnter) + " 1B 1D 1E 04 27 A0 00 00 1B 1D 1F " + kSave);
}

TEST(PrinterMenu, AGroupIsSetInOneInstruction)
{
    PrinterMenu menu;
    ASSERT_TRUE(menu.Load(modelFolder(), QStringLiteral("ZT-408"), QStringLiteral(".EN")));
    EXPECT_EQ(menu.Items(menu::kPageBase)[kPaperType].groupPage, menu::kPageSubGroup64);
    EXPECT_EQ(menu.Items(menu::kPageBase)[0].groupPage, 0);
    // Black-mark offset -5/60 inch (two bytes), tear position 20/60 inch.
    EXPECT_EQ(hexOf(menu.GroupSetRequest(menu::kPageSubGroup1, {{0, -5}, {1, 20}})),
              std::string(kEnter) + " 1B 1D 1E 04 31 05 80 1B 1D 1F 1B 1D 1E 04 32 14 1B 1D 1F " + kSave);
    EXPECT_EQ(hexOf(menu.GroupSetRequest(menu::kPageSubGroup1, {})), std::string(kEnter) + " " + kSave);
    EXPECT_EQ(menu.GroupSetRequest(menu::kPageSubGroup1, {{2, 0}}), std::nullopt);
}

TEST(PrinterMenu, AMenuWithAnUnreadableRuleIsRefused)
{
    tq::test::TempDir temp;
    const std::string file = temp.file("menu.dat");
    std::ofstream(file) << "[BaseSection]\nItemCount=1\n[BaseItem01]\nTitle.EN=Broken\nGetInstruction=41\n"
                           "RuleType=SERIAL\nRule.EN=Max=3,Step=1,DisplayAdd=0,Title=x\n";
    PrinterMenu menu;
    EXPECT_FALSE(
        menu.Load(modelFolder(), QStringLiteral("ZT-560"), QStringLiteral(".EN"), QString::fromStdString(file)));
    // Without it the model's shipped menu loads.
    EXPECT_TRUE(menu.Load(modelFolder(), QStringLiteral("ZT-560"), QStringLiteral(".EN")));
}

} // namespace
} // namespace tq::printerapp
