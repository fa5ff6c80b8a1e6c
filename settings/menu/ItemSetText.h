#pragma once
// The set instruction of a menu item as instruction text: the frame the item dialog sends for
// one item, the frame body a group dialog joins with others, and their value bytes.
#include "menu/SettingItem.h"
#include "menu/TagSections.h"

#include <QString>
#include <QtGlobal>

namespace tq::menu {

// An item of this many value bytes is a set of option bits (its rule values name the options).
inline constexpr quint32 kBitSetBytes = 3;

// The mask bit of option k (from 0, the item's first rule value): option 0 is bit 23, so the
// options read from the top of the three value bytes down. 0 for an option beyond the 24th.
qint32 BitSetOptionBit(int k);

// The value bytes of a set frame: one byte (negative values + 256), or two bytes low byte first
// in sign and magnitude (bit 15 the sign); empty for other counts.
QString ValueBytesText(quint32 nParameterByte, qint32 value);
// The three bytes of a bit set's mask, high byte first.
QString BitSetBytesText(qint32 mask);

// The item's set head (trimmed) and the value bytes: of value for one and two bytes, of the
// mask value for a bit set; the head alone for other counts.
QString ItemSetPart(const TSettingItem& item, qint32 value);
// Enter, the item's set part, the frame tail and save, as the item dialog sends them.
QString ItemSetText(const TTagSections& g, const TSettingItem& item, qint32 value);

} // namespace tq::menu
