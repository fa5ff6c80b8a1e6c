#pragma once
// The step-by-step guides of the print head and ink box changes: for each variant of a change
// item (its Name behind the first four characters) the number of steps, the language table's
// text of each step, and the picture of a step.
#include "lang/GlobalString.h"

#include <QString>
#include <array>

namespace tq::lang {

struct TInkGuide {
    const char* variant; // "Changehead", ...
    int steps;
    std::array<QString TGlobalString::*, 5> texts;
};

// The guide of a variant; nullptr for an item without one.
const TInkGuide* InkGuideOf(const QString& variant);

// The picture of step k: the variant followed by k ("Changehead3").
QString InkGuidePicture(const QString& variant, int step);

} // namespace tq::lang
