#pragma once
// Setting rules: the text of an item's rule turned into its values and titles.
//   ENUM:   value=title entries ("0=Off\r1=On", "0=Off,1=On")
//   SERIAL: Min, Max, Step, DisplayAdd, mmMultiply, Title entries, giving Min, Min+Step, ... Max
// Entries are split at commas and line breaks ("\r" in the file); quotes protect commas, "^"
// stands for a blank and the grave accent for a tab.
#include "menu/SettingItem.h"

#include <QString>
#include <QStringList>

namespace tq::menu {

// Rule values beyond this count are dropped (a debug line says so): keeps a wild serial
// range from exhausting memory.
inline constexpr int kMaxRuleValues = 65536;
// A bit-set item has 24 option bits.
inline constexpr int kBitSetOptions = 24;

// Splits rule text into its entries, still escaped ("^" and grave accent kept).
QStringList SplitRuleText(const QString& ruleString);
// "^" back to a blank, grave accent back to a tab, then trimmed.
QString UnescapeRuleEntry(const QString& entry);

// Fills nRuleValueCount and RuleValues from RuleType and RuleString. Problems are shown as
// "Rule parse error" boxes; a serial bound that is missing or not an integer throws
// EConvertError.
void ParseItemRule(TSettingItem& item);

// Title of a serial value: v + DisplayAdd, the unit, and "\t ( %.2fmm )" when mm is not ~0.
QString SerialRuleTitle(qint64 v, qint64 displayAdd, const QString& unit, double mm);

// Title of value for item (empty when no rule value matches). noText is shown for a bit set
// without options.
QString TitleFromValue(const TSettingItem& item, qint32 value, const QString& noText);

} // namespace tq::menu
