#pragma once
// Page codes of the menu model and the menu file sections behind them. A sub group's page is
// 127 plus its number.
#include <QtGlobal>

namespace tq::menu {

inline constexpr quint8 kPageAdvance = 0;
inline constexpr quint8 kPageBaseStart = 1; // start mode 1
inline constexpr quint8 kPageMaintenance = 99;
inline constexpr quint8 kPageBase = 100;       // main window
inline constexpr quint8 kPageBaseValues = 101; // values file
inline constexpr quint8 kPageSubGroup1 = 128;
inline constexpr quint8 kPageSubGroup2 = 129;
inline constexpr quint8 kPageSubGroup64 = 191;
inline constexpr int kSubGroupPageBase = 127;
inline constexpr int kIndexItemCount = 192; // index items 0 ... 191

// A page request carries its item count in one byte.
inline constexpr int kMaxPageItems = 255;

struct TMenuPageSections {
    quint8 page;
    const char* countSection; // gives "ItemCount"
    const char* itemPrefix;   // item k is prefix + k with at least two digits
    bool readsExplain;        // "Explain" is read for maintenance items only
};

// The pages in loading order.
inline constexpr TMenuPageSections kMenuPages[] = {
    {kPageBase, "BaseSection", "BaseItem", false},
    {kPageAdvance, "AdvanceSection", "AdvanceItem", false},
    {kPageMaintenance, "MaintenanceSection", "MaintenanceItem", true},
    {kPageSubGroup1, "SubGroup01", "SubGroup01Item", false},
    {kPageSubGroup2, "SubGroup02", "SubGroup02Item", false},
    {kPageSubGroup64, "SubGroup64", "SubGroup64Item", false},
};

} // namespace tq::menu
