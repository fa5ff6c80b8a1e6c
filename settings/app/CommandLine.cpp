#include "app/CommandLine.h"

namespace tq {

qint32 ArgumentToInt(const QString& strText)
{
    bool ok = false;
    const qint32 value = strText.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

TStartArguments ParseStartArguments(const QStringList& arguments)
{
    TStartArguments start;
    start.nCount = int(arguments.size());
    if (arguments.size() >= 1)
        start.strPrinterName = arguments[0];
    if (arguments.size() >= 2)
        start.iMode = quint8(ArgumentToInt(arguments[1]) & 0xFF);
    if (arguments.size() >= 3)
        start.iItemIndex = ArgumentToInt(arguments[2]);
    // Argument 4 is converted like argument 3 by the program's callers and read by nobody.
    return start;
}

} // namespace tq
