#pragma once
// The ink maintenance guide's data: the step pictures and texts of each change guide, and the
// cleaning counter kept in the printer's TimeData value ("yyyy/mm/dd hh:nn:ss c").
#include "lang/GlobalString.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace tq::dialogs {

// The item Names' part behind their first four characters that run a guide.
struct TInkGuide {
    const char* variant; // "Changehead", ...
    int steps;
    std::array<QString TGlobalString::*, 5> texts;
};

// The guide of a variant; nullptr for an item without one.
const TInkGuide* InkGuideOf(const QString& variant);

// The picture of step k: the variant followed by k ("Changehead3").
QString InkGuidePicture(const QString& variant, int step);

// TimeData's cleaning counter: the single character at position 21 (counting from 1). An empty
// text or position gives 0; ok is false for a character that is no digit.
int CleanCounterOf(const QString& timeData, bool& ok);

// "yyyy/mm/dd hh:nn:ss" of a moment, as TimeData keeps it.
QString TimeDataStamp(const QDateTime& moment);

// The new TimeData: the date part, a blank and the counter.
QString TimeDataText(const QString& datePart, int counter);

} // namespace tq::dialogs
