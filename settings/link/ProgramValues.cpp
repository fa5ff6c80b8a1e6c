#include "ProgramValues.h"

namespace tq {

QString g_strStateFile;
qint32 g_iReadCount = 0;
bool g_bLastReadOk = false;

} // namespace tq
