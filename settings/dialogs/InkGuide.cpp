#include "dialogs/InkGuide.h"

namespace tq::dialogs {

namespace {

constexpr int kCounterPosition = 20; // 0-based: the 21st character
constexpr int kDatePartChars = 19;

} // namespace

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
