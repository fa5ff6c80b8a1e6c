#pragma once
// One item of the printer menu and the rule values that its rule yields.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tq::menu {

// Marks a ValueCurrent for which the printer reported no value.
inline constexpr qint32 kNoValue = qint32(-2147483647 - 1);

struct TTagItemRuleValues {
    QList<qint32> RuleValue; // values the item can take, in rule order
    QStringList RuleTitle;   // title of each value, same index
};

struct TSettingItem {
    qint32 TaskIndex = 0;
    QString Name;               // identifier; "Ink_Inquiry", "Ink_Dry", "NormalSet" open special dialogs
    QString GetInstruction;     // the item's id in instruction text ("4E")
    QString SetInstruction;     // head of the item's set frame ("1B 1D 1E 04 22")
    QString Icon;               // picture resource; "Ink..." marks a maintenance action
    quint32 nParameterByte = 0; // value bytes: 1, 2, or 3 (a set of 24 option bits)
    QString RuleType;           // "ENUM", "SERIAL" (any case) or empty
    QString RuleString;         // rule text in the chosen language
    QString Title;
    QString Note;
    QString Explain; // long explanation; read for maintenance items only
    qint32 ValueDefault = 0;
    qint32 ValueCurrent = 0;
    quint32 nRuleValueCount = 0;
    TTagItemRuleValues RuleValues;
    qint32 iSubGroup = 0; // sub group that setting this item opens (0 none)
};

using ArrSettingItems = QList<TSettingItem>;

struct TSettingSection {
    QString Title;
    quint32 nItemCount = 0;
    ArrSettingItems Item;
};

} // namespace tq::menu
