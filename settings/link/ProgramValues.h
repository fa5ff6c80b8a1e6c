#pragma once
// Program-wide values of the settings program: which printer, menu page and item it works on,
// and its per-printer files. The program start sets them; the read/write worker keeps the read
// counters and the state file up to date; the main window changes the page, the item and the
// current port. Strings are empty and numbers 0 until set.
#include <QString>
#include <QtGlobal>

namespace tq {

extern QString g_strPrinterName;     // the printer name of the command line
extern quint8 g_iMenuPage;           // menu page in use: 100 base, 99 maintenance, 0 advanced items
extern quint8 g_iStartMode;          // the mode the program was started with; never changes
extern qint32 g_iItemIndex;          // index of the current item within g_iMenuPage
extern QString g_strSchemeFile;      // the driver's settings file of the printer's model
extern QString g_strPrinterTempPath; // per-printer path without extension; itself the values file
extern QString g_strStateFile;       // g_strPrinterTempPath + ".ini", the per-printer state file
extern QString g_strMenuFile;        // the menu file that is loaded
extern bool g_bMenuDownloaded;       // the menu was downloaded from the printer during this start
extern qint32 g_iReadCount;          // printer reads attempted, "ReadPrinter"/"Count" of the state file
extern bool g_bLastReadOk;           // outcome of the last exchange, "ReadPrinter"/"Last"
extern QString g_strPrinterModel;    // model name the printer reported during the menu download
extern QString g_strCurrentPort;     // the port chosen in the main window

} // namespace tq
