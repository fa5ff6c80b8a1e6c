#include "menu/ValuesFile.h"

#include "link/ProgramValues.h"
#include "link/QueryPrinterPort.h"
#include "menu/SchemeOptions2.h"
#include "link/UsbPrinterList.h"
#include "lang/GlobalString.h"
#include "link/DebugText.h"
#include "profile/Profile.h"
#include "system/System.h"
#include "ui/MessageBoxService.h"

#include <QFile>

namespace tq::menu {

namespace {

constexpr char kLineEnd[] = "\r\n";

} // namespace

QString ShortValueTitle(const QString& title)
{
    const qsizetype p = title.indexOf(QLatin1String(" ("));
    return p < 0 ? title : title.left(p + 1);
}

QString ValuesTimeLine(const QDateTime& time)
{
    const auto stamp = std::chrono::system_clock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
    return QStringLiteral("Time = ") + QString::fromStdString(tq::profile::formatDateTime(stamp));
}

QString ValuesItemLine(int index, const QString& strCurrentValue, const QString& shortTitle, bool hasValue)
{
    const QString head = QStringLiteral("%1 = ").arg(index);
    return hasValue ? head + strCurrentValue + shortTitle : head;
}

bool SaveValuesFile(const QString& path, const QStringList& lines, int codePage)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String(kLineEnd);
    const int cp = codePage != 0 ? codePage : tq::sys::ansiCodePage(tq::sys::systemDefaultLangId());
    const std::string bytes = tq::profile::encodeText(text.toStdString(), tq::profile::Encoding::Ansi, cp);
    return tq::profile::writeFileAtomically(path.toStdString(), bytes);
}

bool TSchemeOptions2::CreatePrinterValuesIni_ForPage(quint8 page)
{
    const QString path = g_strPrinterTempPath;
    if (path.isEmpty())
        return false;
    if (QFile::exists(path))
        QFile::remove(path);

    QString port;
    if (!tq::link::IsOnlineUsbPrinter(g_strPrinterName, &port))
        return false;
    const int index = tq::link::FindUSBPrinterIndex(port);
    if (index < 0 || !GetPrinterValues_ForPage(index, page))
        return false;

    QStringList lines{QString::fromLatin1(kValuesSection), ValuesTimeLine(QDateTime::currentDateTime())};
    const int n = GetItemLength(page);
    for (int i = 0; i < n; ++i) {
        TSettingItem item;
        GetItem(page, i, item);
        const bool hasValue = item.ValueCurrent != kNoValue;
        const QString title = hasValue ? ShortValueTitle(GetTitleFromValue(page, i, item.ValueCurrent)) : QString();
        lines.append(ValuesItemLine(i, g_GlobalString.CurrentValue, title, hasValue));
    }
    if (!SaveValuesFile(path, lines)) {
        tq::ui::reportGeneralError(QStringLiteral("Cannot write the file %1.").arg(path));
        return false;
    }
    tq::link::debugLine("values file written: " + path);
    return true;
}

} // namespace tq::menu
