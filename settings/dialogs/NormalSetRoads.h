#pragma once
// The printer roads of the direct parameter window, behind one small interface so the window
// can be driven without a printer. The default roads are the program's own.
#include <QByteArray>
#include <QString>

namespace tq::dialogs {

class NormalSetRoads {
public:
    virtual ~NormalSetRoads() = default;

    virtual bool WritePortFile(const QByteArray& bytes, const QString& strPortFile);
    virtual bool QueryPrinterPort(const QString& strPrinterName, QString& strPort, bool& bOnline);
    virtual int FindUSBPrinterIndex(const QString& strPortName);
    virtual bool PrintRawJob(const QString& strPrinterName, const QByteArray& bytes,
                             const QString& strJobName);
    virtual bool DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter);
    // One worker exchange that sends strWriteHex and reads at most reply's size bytes into
    // reply, handed back from its first 1B 1D 1E; nCount gets the bytes received.
    virtual bool ReadBack(int iUSBPrinter, const QString& strWriteHex, quint32 dwTimeOutAdd,
                          QByteArray& reply, int& nCount);
    virtual void Sleep(int ms);
};

// The program's roads.
NormalSetRoads& DefaultNormalSetRoads();

} // namespace tq::dialogs
