#pragma once
// The ink maintenance guide's data: the steps of each change guide (from the language table's
// side), and the cleaning counter kept in the printer's TimeData value ("yyyy/mm/dd hh:nn:ss c").
#include "lang/InkGuideSteps.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace tq::dialogs {

// The change guides' steps live with the language table they take their texts from.
using tq::lang::InkGuideOf;
using tq::lang::InkGuidePicture;
using tq::lang::TInkGuide;

// TimeData's cleaning counter: the single character at position 21 (counting from 1). An empty
// text or position gives 0; ok is false for a character that is no digit.
int CleanCounterOf(const QString& timeData, bool& ok);

// "yyyy/mm/dd hh:nn:ss" of a moment, as TimeData keeps it.
QString TimeDataStamp(const QDateTime& moment);

// The new TimeData: the date part, a blank and the counter.
QString TimeDataText(const QString& datePart, int counter);

} // namespace tq::dialogs
