#include "lang/InkGuideSteps.h"

namespace tq::lang {
namespace {

const TInkGuide kGuides[] = {
    {"Changehead",
     5,
     {&TGlobalString::Step1, &TGlobalString::Step2, &TGlobalString::Step3, &TGlobalString::Step4,
      &TGlobalString::Step5}},
    {"Changebox",
     5,
     {&TGlobalString::bStep1, &TGlobalString::bStep2, &TGlobalString::bStep3, &TGlobalString::bStep4,
      &TGlobalString::bStep5}},
    {"ChangeheadA",
     4,
     {&TGlobalString::A4Step1, &TGlobalString::A4Step2, &TGlobalString::A4Step3, &TGlobalString::A4Step4, nullptr}},
    {"ChangeboxA", 1, {&TGlobalString::A4Step5, nullptr, nullptr, nullptr, nullptr}},
};

} // namespace

const TInkGuide* InkGuideOf(const QString& variant)
{
    for (const TInkGuide& guide : kGuides) {
        if (variant == QLatin1String(guide.variant))
            return &guide;
    }
    return nullptr;
}

QString InkGuidePicture(const QString& variant, int step)
{
    return variant + QString::number(step);
}

} // namespace tq::lang
