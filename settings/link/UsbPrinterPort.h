#pragma once
// The USB printers the port library lists, named for display, and direct traffic with one of
// them through its device path: reads and writes that wait at most Timeout() ms, and the
// printer's status byte.
#include "device/Device.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tq::link {

// "Assertion failure": a read or write without an open port.
class EAssertionFailed : public std::logic_error {
public:
    EAssertionFailed()
        : std::logic_error("Assertion failure")
    {
    }
};

// A port index outside the lists.
class EStringListError : public std::out_of_range {
public:
    explicit EStringListError(int index);
};

// The printer's port could not be opened for a whole exchange.
class EPrinterNotFound : public std::runtime_error {
public:
    EPrinterNotFound();
};

// The value of key in an IEEE 1284 device id: from just after "key:" to the next ";" or the
// end; empty when the key is absent.
QString DeviceIdValue(const QString& strDeviceId, const QString& strKey);

// The serial of a device path: the text between the first "#" at or after the 10th character
// and the next "#" at least three characters further on.
QString SerialOfDevicePath(const QString& strPath);

class TUSBPrinterPort {
public:
    static constexpr qint32 kDefaultWaitTime = 5000; // ms
    static constexpr qint32 kWriteChunk = 4096;      // bytes per device write
    static constexpr int kChunkPauseMs = 10;         // after each chunk, so the printer keeps up

    explicit TUSBPrinterPort(bool bRefresh);
    ~TUSBPrinterPort();
    TUSBPrinterPort(const TUSBPrinterPort&) = delete;
    TUSBPrinterPort& operator=(const TUSBPrinterPort&) = delete;

    qint32 Timeout() const { return m_iWaitTime; }
    void SetTimeout(qint32 iWaitTime) { m_iWaitTime = iWaitTime; }

    // Rebuilds the lists from the port library (bound here at first use).
    void RefreshUSBPrinters();
    void GetActiveUSBPrinters(QStringList& PrinterInfos, bool Refresh);

    bool GetPrinterStatusByte(const QString& strUSBPort, quint8& byStatus);
    bool GetPrinterStatusByte(int nPort, quint8& byStatus);

    bool OpenUSBPort(const QString& strUSBPort);
    bool OpenUSBPort(int nPort);
    void CloseUSBPort();

    qint32 Write(const void* pBuf, qint32 nBuf);
    void Read(void* pBuf, qint32& nBuf);

    // Open by number, transfer, close. Throw EPrinterNotFound when the port cannot be opened.
    qint32 WriteData(int nPort, const void* pBuf, qint32 nBuf);
    void ReadData(int nPort, void* pBuf, qint32& nBuf);
    void WriteAndRead(int nPort, void* pBuf, qint32& nBuf, qint32 nBufMax);

    const QStringList& FileNames() const { return m_slFileNames; }
    const QStringList& PortFileNames() const { return m_slPort_FileName; }
    const QStringList& PortPrinterNames() const { return m_slPort_PrinterName_SN; }

protected:
    qint32 ReadOverlapped(void* pBuf, qint32 nCount);
    qint32 WriteOverlapped(const void* pBuf, qint32 nCount);

private:
    qint32 m_iWaitTime = kDefaultWaitTime;
    QStringList m_slFileNames;
    QStringList m_slPort_FileName;
    QStringList m_slPort_PrinterName_SN;
    tq::device::Handle m_hCurrentFile = tq::device::kInvalidHandle;

    QString FileNameOfPort(const QString& strUSBPort) const;
    const QString& FileNameAt(int nPort) const;
    bool OpenPath(const QString& strPath);
    static bool StatusOfPath(const QString& strPath, quint8& byStatus);
};

} // namespace tq::link
