// Set instructions of items: the value bytes of each count and the whole frame the item dialog
// sends, with the menu defaults.
#include "menu/ItemSetText.h"

#include <gtest/gtest.h>

namespace {

using namespace tq::menu;

TEST(ItemSetText, ValueBytesOfEachCount)
{
    const struct {
        quint32 bytes;
        qint32 value;
        const char* text;
    } rows[] = {
        {1, 5, "05"},
        {1, -1, "FF"},
        {1, -64, "C0"},
        {2, 300, "2C 01"},
        {2, -5, "05 80"},
        {2, -3, "03 80"},
        {kBitSetBytes, 0xA00000, "A0 00 00"},
        {kBitSetBytes, 0x010203, "01 02 03"},
        {kBitSetBytes, 0, "00 00 00"},
        {4, 7, ""},
    };
    for (const auto& row : rows) {
        TSettingItem item;
        item.nParameterByte = row.bytes;
        item.SetInstruction = QStringLiteral(" 1B 1D 1E 06 10 ");
        const QString want =
            *row.text ? QStringLiteral("1B 1D 1E 06 10 ") + QLatin1String(row.text) : QStringLiteral("1B 1D 1E 06 10");
        EXPECT_EQ(ItemSetPart(item, row.value), want) << row.bytes << " " << row.value;
    }
    // The group dialogs send no value bytes for a bit set.
    EXPECT_EQ(ValueBytesText(kBitSetBytes, 0xA00000), QString());
}

TEST(ItemSetText, TheWholeFrameAndTheOptionBits)
{
    TTagSections g;
    g.EnterInstruction = QStringLiteral("1B 1D 1E 05 01 1B 1D 1F");
    g.InstructionTail = QStringLiteral("1B 1D 1F");
    g.SaveInstruction = QStringLiteral("1B 1D 1E 05 02 1B 1D 1F");
    TSettingItem item;
    item.nParameterByte = 1;
    item.SetInstruction = QStringLiteral("1B 1D 1E 06 10");
    EXPECT_EQ(ItemSetText(g, item, 5),
              QStringLiteral("1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 06 10 05 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F"));
    // Options 0 and 2 of a bit set are the mask A0 00 00; only 24 options exist.
    EXPECT_EQ(BitSetOptionBit(0) | BitSetOptionBit(2), 0xA00000);
    EXPECT_EQ(BitSetOptionBit(23), 1);
    EXPECT_EQ(BitSetOptionBit(24), 0);
    EXPECT_EQ(BitSetOptionBit(-1), 0);
}

} // namespace
