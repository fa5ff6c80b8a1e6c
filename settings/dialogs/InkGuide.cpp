#include "dialogs/InkGuide.h"

namespace tq::dialogs {

namespace {

constexpr int kCounterPosition = 20; // 0-based: the 21st character
constexpr int kDatePartChars = 19;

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

int CleanCounterOf(const QString& timeData, bool& ok)
{
    ok = true;
    if (timeData.size() <= kCounterPosition)
        return 0;
    const QChar c = timeData[kCounterPosition];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        ok = false;
        return 0;
    }
    return c.unicode() - '0';
}

QString TimeDataStamp(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString TimeDataText(const QString& datePart, int counter)
{
    return datePart.left(kDatePartChars) + QLatin1Char(' ') + QString::number(counter);
}

} // namespace tq::dialogs
