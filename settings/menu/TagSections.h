#pragma once
// The menu's global settings (section "GlobalSettings" of the driver's settings file): how to
// talk to this printer model. A new record is all zero and empty; the defaults below apply to
// keys missing from a settings file that exists.
#include "menu/SettingItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tq::menu {

struct TTagSections {
    qint32 MenuVersion = 0; // 0: items in the settings file, 1: menu from the printer
    QString PrinterName;
    quint32 nSectionCount = 0;
    QList<TSettingSection> Section; // never filled
    QString InstructionTail;
    QString EnterInstruction;
    QString SaveInstruction;
    QString InstructionGetValueClass; // key "GetInstructionClass"
    bool AffirmReadDisable = false;   // no-read-back mode
    qint32 ReadOnLastFail = 0;
    qint32 TimeOutItem = 0;
    qint32 TimeOutPage = 0;  // ms, base read time-out of a worker exchange
    QByteArray ReturnPrefix; // bytes that open a value-read reply
    quint32 WriteReadDelay = 0;
    quint32 ReadMenuDelay = 0;
    quint32 SleepBeforeRead = 0;
    bool ClearBeforeReadMenu = false;
    bool MultiReadRetry = false;
    quint32 CleanSleeptime = 0; // tenths of a second
    quint32 DeepcleanSleeptime = 0;
    quint32 NewPrinterSleeptime = 0;
    quint32 RollercleanTime = 0;
    quint32 ChangeHeadTime = 0;
    quint32 ChangeBoxTime = 0;
    quint32 DeepcleanIntervaltime = 0;
    QDateTime LastDeepcleantime;
    QString DriverVersion;
    QString WebAddress;
    qint32 LenBM = 0;   // mm after a black mark
    qint32 LenLock = 0; // mm from a black mark to the tear position
};

// Defaults for keys missing from "GlobalSettings".
namespace defaults {
inline constexpr qint32 kMenuVersion = 0;
inline constexpr char kPrinterName[] = "Ostravel Printer";
inline constexpr char kInstructionTail[] = "1B 1D 1F";
inline constexpr char kEnterInstruction[] = "1B 1D 1E 05 01 1B 1D 1F";
inline constexpr char kSaveInstruction[] = "1B 1D 1E 05 02 1B 1D 1F";
inline constexpr char kGetInstructionClass[] = "1B 1D 1E 05 03";
inline constexpr char kReturnPrefix[] = "1B 1D 1E 05 03";
inline constexpr qint32 kReadOnLastFail = 1;
inline constexpr qint32 kTimeOutItem = 3000;
inline constexpr qint32 kTimeOutPage = 3500;
inline constexpr quint32 kWriteReadDelay = 0;
inline constexpr quint32 kReadMenuDelay = 1000;
inline constexpr quint32 kSleepBeforeRead = 30;
inline constexpr bool kClearBeforeReadMenu = true;
inline constexpr quint32 kCleanSleeptime = 150;
inline constexpr quint32 kDeepcleanSleeptime = 400;
inline constexpr quint32 kNewPrinterSleeptime = 200;
inline constexpr quint32 kRollercleanTime = 150;
inline constexpr quint32 kChangeHeadTime = 1200;
inline constexpr quint32 kChangeBoxTime = 500;
inline constexpr quint32 kDeepcleanIntervaltime = 12;
inline constexpr char kDriverVersion[] = "1.0.0.1";
inline constexpr char kWebAddress[] = "https://shop.ostravel-printer.com";
inline constexpr qint32 kLenBM = 0;
inline constexpr qint32 kLenLock = 279;
} // namespace defaults

} // namespace tq::menu
