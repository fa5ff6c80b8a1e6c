#include "menu/ItemSetText.h"

#include "link/InstructionText.h"
#include "menu/SettingRules.h"

namespace tq::menu {

namespace {

constexpr qint32 kSignBit = 0x8000;
constexpr qint32 kByteWrap = 256;

} // namespace

qint32 BitSetOptionBit(int k)
{
    return k >= 0 && k < kBitSetOptions ? qint32(1) << (kBitSetOptions - 1 - k) : 0;
}

QString ValueBytesText(quint32 nParameterByte, qint32 value)
{
    switch (nParameterByte) {
    case 1:
        return tq::link::HexByte(value < 0 ? value + kByteWrap : value);
    case 2: {
        const qint32 word = value < 0 ? -value + kSignBit : value;
        return tq::link::JoinInstructionText({tq::link::HexByte(word), tq::link::HexByte(word >> 8)});
    }
    default:
        return {};
    }
}

QString BitSetBytesText(qint32 mask)
{
    return tq::link::JoinInstructionText(
        {tq::link::HexByte(mask >> 16), tq::link::HexByte(mask >> 8), tq::link::HexByte(mask)});
}

QString ItemSetPart(const TSettingItem& item, qint32 value)
{
    const QString bytes =
        item.nParameterByte == kBitSetBytes ? BitSetBytesText(value) : ValueBytesText(item.nParameterByte, value);
    const QString head = item.SetInstruction.trimmed();
    return bytes.isEmpty() ? head : head + QLatin1Char(' ') + bytes;
}

QString ItemSetText(const TTagSections& g, const TSettingItem& item, qint32 value)
{
    return tq::link::JoinInstructionText(
        {g.EnterInstruction, ItemSetPart(item, value), g.InstructionTail, g.SaveInstruction});
}

} // namespace tq::menu
