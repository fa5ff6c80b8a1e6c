#pragma once
// The values file that start mode 101 leaves for its caller: "[CurrentValues]", the time of
// writing, then one line per item of the page, "index = " and, for an item with a value, the
// language table's CurrentValue and the value's short title. Lines end with CR LF; the text is
// in the ANSI code page of the system language.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tq::menu {

inline constexpr char kValuesSection[] = "[CurrentValues]";

// A title up to its first " (" (the blank before the parenthesis stays); the whole title when
// it has none.
QString ShortValueTitle(const QString& title);

// "Time = " and the time in the user's short date and long time format.
QString ValuesTimeLine(const QDateTime& time);
// "index = " + strCurrentValue + title; an empty title for an item without a value gives
// "index = " alone, so callers pass a null title for those.
QString ValuesItemLine(int index, const QString& strCurrentValue, const QString& shortTitle, bool hasValue);

// Writes the lines, each ended by CR LF, in the code page (0: the system language's), replacing
// the file atomically. False when the file cannot be written.
bool SaveValuesFile(const QString& path, const QStringList& lines, int codePage = 0);

} // namespace tq::menu
