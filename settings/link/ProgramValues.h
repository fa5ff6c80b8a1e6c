#pragma once
// Program-wide values that the printer link reads and writes. The program start sets them
// (the state file's path, and the read count and last outcome read from that file); the
// read/write worker keeps them and the state file up to date.
#include <QString>

namespace tq {

extern QString g_strStateFile; // the per-printer state file (INI), empty until the start sets it
extern qint32 g_iReadCount;    // printer reads attempted, "ReadPrinter"/"Count" of the state file
extern bool g_bLastReadOk;     // outcome of the last exchange, "ReadPrinter"/"Last"

} // namespace tq
