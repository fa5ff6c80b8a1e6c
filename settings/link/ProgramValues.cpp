/*
 * Defines the program-wide variables once; every unit that includes the header shares them,
 * starting empty, zero or false.
 */
#include "link/ProgramValues.h"

namespace tq {

QString g_strPrinterName;
quint8 g_iMenuPage = 0;
quint8 g_iStartMode = 0;
qint32 g_iItemIndex = 0;
QString g_strSchemeFile;
QString g_strPrinterTempPath;
QString g_strStateFile;
QString g_strMenuFile;
bool g_bMenuDownloaded = false;
qint32 g_iReadCount = 0;
bool g_bLastReadOk = false;
QString g_strPrinterModel;
QString g_strCurrentPort;

} // namespace tq
