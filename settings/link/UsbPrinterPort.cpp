#include "link/UsbPrinterPort.h"

#include "link/TqprwLibrary.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tq::link {

namespace {

// The port library fills buffers of this size.
constexpr int kListBufferSize = 1024;
// The printer-not-found message of a whole exchange that cannot open its port.
constexpr char kPrinterNotFoundText[] = "没有找到打印机，请确认打印机已正常开机并连接好USB线！";

QString textOf(const QByteArray& buffer)
{
    return QString::fromLocal8Bit(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
}

} // namespace

EStringListError::EStringListError(int index)
    : std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString())
{
}

EPrinterNotFound::EPrinterNotFound()
    : std::runtime_error(kPrinterNotFoundText)
{
}

QString DeviceIdValue(const QString& strDeviceId, const QString& strKey)
{
    const QString tag = strKey + QLatin1Char(':');
    const qsizetype at = strDeviceId.indexOf(tag, 0, Qt::CaseSensitive);
    if (at < 0)
        return {};
    const qsizetype start = at + tag.size();
    const qsizetype end = strDeviceId.indexOf(QLatin1Char(';'), start);
    return strDeviceId.mid(start, end < 0 ? -1 : end - start);
}

QString SerialOfDevicePath(const QString& strPath)
{
    // Skips the "#" after "usb" (the fourth character); the "vid_...&pid_..." part follows.
    constexpr qsizetype kFirstSearch = 9;    // the 10th character, 0-based
    constexpr qsizetype kSecondDistance = 3; // from the first "#", 1-based a + 3
    const qsizetype a = strPath.indexOf(QLatin1Char('#'), kFirstSearch);
    if (a < 0)
        return {};
    const qsizetype b = strPath.indexOf(QLatin1Char('#'), a + kSecondDistance);
    if (b < 0)
        return {};
    return strPath.mid(a + 1, b - a - 1);
}

TUSBPrinterPort::TUSBPrinterPort(bool bRefresh)
{
    if (bRefresh)
        RefreshUSBPrinters();
}

TUSBPrinterPort::~TUSBPrinterPort()
{
    CloseUSBPort();
}

void TUSBPrinterPort::RefreshUSBPrinters()
{
    m_slFileNames.clear();
    m_slPort_FileName.clear();
    m_slPort_PrinterName_SN.clear();
    const TqprwLibrary& lib = TqprwLibrary::Instance();

    QByteArray path(kListBufferSize, '\0');
    QByteArray portName(kListBufferSize, '\0');
    QByteArray deviceId(kListBufferSize, '\0');
    const int n = lib.USBPrintRefresh();
    for (int i = 0; i < n; ++i) {
        path.fill('\0');
        portName.fill('\0');
        deviceId.fill('\0');
        std::uint32_t size = kListBufferSize;
        lib.GetUSBPrintFileName(i, path.data(), &size);
        lib.GetUSBHWID(i, portName.data(), kListBufferSize, deviceId.data(), kListBufferSize);
        // The library zero-terminates; the last byte stays zero whatever it writes.
        path[kListBufferSize - 1] = '\0';
        portName[kListBufferSize - 1] = '\0';
        deviceId[kListBufferSize - 1] = '\0';

        const QString strPath = textOf(path);
        const QString strPort = textOf(portName);
        const QString strId = textOf(deviceId);
        m_slFileNames.append(strPath);
        m_slPort_FileName.append(QStringLiteral("%1=%2").arg(strPort, strPath));
        m_slPort_PrinterName_SN.append(QStringLiteral("%1:  %2%3   <%4>")
                                           .arg(strPort, DeviceIdValue(strId, QStringLiteral("MFG")),
                                                DeviceIdValue(strId, QStringLiteral("MDL")),
                                                SerialOfDevicePath(strPath)));
    }
}

void TUSBPrinterPort::GetActiveUSBPrinters(QStringList& PrinterInfos, bool Refresh)
{
    if (Refresh)
        RefreshUSBPrinters();
    PrinterInfos = m_slPort_PrinterName_SN;
}

QString TUSBPrinterPort::FileNameOfPort(const QString& strUSBPort) const
{
    // Name=value lines, names compared without regard to case; the first line wins.
    for (const QString& line : m_slPort_FileName) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(strUSBPort, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

const QString& TUSBPrinterPort::FileNameAt(int nPort) const
{
    if (nPort < 0 || nPort >= m_slFileNames.size())
        throw EStringListError(nPort);
    return m_slFileNames[nPort];
}

bool TUSBPrinterPort::StatusOfPath(const QString& strPath, quint8& byStatus)
{
    if (strPath.isEmpty())
        return false;
    const auto status = tq::device::queryStatusByte(strPath.toLocal8Bit().toStdString());
    if (!status)
        return false;
    byStatus = *status;
    return true;
}

bool TUSBPrinterPort::GetPrinterStatusByte(const QString& strUSBPort, quint8& byStatus)
{
    if (!strUSBPort.contains(QStringLiteral("USB"), Qt::CaseSensitive))
        return false;
    return StatusOfPath(FileNameOfPort(strUSBPort), byStatus);
}

bool TUSBPrinterPort::GetPrinterStatusByte(int nPort, quint8& byStatus)
{
    if (nPort < 0)
        return false;
    return StatusOfPath(FileNameAt(nPort), byStatus);
}

bool TUSBPrinterPort::OpenPath(const QString& strPath)
{
    // One device at a time: a port still open is closed first.
    CloseUSBPort();
    if (strPath.isEmpty())
        return false;
    m_hCurrentFile = tq::device::openDevice(strPath.toLocal8Bit().toStdString());
    return m_hCurrentFile != tq::device::kInvalidHandle;
}

bool TUSBPrinterPort::OpenUSBPort(const QString& strUSBPort)
{
    if (!strUSBPort.contains(QStringLiteral("USB"), Qt::CaseSensitive))
        return false;
    return OpenPath(FileNameOfPort(strUSBPort));
}

bool TUSBPrinterPort::OpenUSBPort(int nPort)
{
    return OpenPath(FileNameAt(nPort));
}

void TUSBPrinterPort::CloseUSBPort()
{
    if (m_hCurrentFile != tq::device::kInvalidHandle)
        tq::device::closeDevice(m_hCurrentFile);
    m_hCurrentFile = tq::device::kInvalidHandle;
}

qint32 TUSBPrinterPort::Write(const void* pBuf, qint32 nBuf)
{
    return WriteOverlapped(pBuf, nBuf);
}

void TUSBPrinterPort::Read(void* pBuf, qint32& nBuf)
{
    nBuf = ReadOverlapped(pBuf, nBuf);
}

qint32 TUSBPrinterPort::ReadOverlapped(void* pBuf, qint32 nCount)
{
    if (m_hCurrentFile == tq::device::kInvalidHandle)
        throw EAssertionFailed();
    if (nCount <= 0) {
        tq::device::setLastError(tq::device::kErrorSuccess);
        return 0;
    }
    return static_cast<qint32>(
        tq::device::readDevice(m_hCurrentFile, pBuf, static_cast<std::size_t>(nCount), m_iWaitTime));
}

qint32 TUSBPrinterPort::WriteOverlapped(const void* pBuf, qint32 nCount)
{
    if (m_hCurrentFile == tq::device::kInvalidHandle)
        throw EAssertionFailed();
    const auto* bytes = static_cast<const char*>(pBuf);
    qint32 total = 0;
    for (qint32 offset = 0; offset < nCount; offset += kWriteChunk) {
        const qint32 chunk = std::min(kWriteChunk, nCount - offset);
        total += static_cast<qint32>(
            tq::device::writeDevice(m_hCurrentFile, bytes + offset, static_cast<std::size_t>(chunk), m_iWaitTime));
        if (tq::device::lastError() != tq::device::kErrorSuccess)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kChunkPauseMs));
    }
    return total;
}

qint32 TUSBPrinterPort::WriteData(int nPort, const void* pBuf, qint32 nBuf)
{
    if (nPort < 0)
        return 0;
    if (!OpenUSBPort(nPort))
        throw EPrinterNotFound();
    const qint32 written = Write(pBuf, nBuf);
    CloseUSBPort();
    return written;
}

void TUSBPrinterPort::ReadData(int nPort, void* pBuf, qint32& nBuf)
{
    if (nPort < 0)
        return;
    if (!OpenUSBPort(nPort))
        throw EPrinterNotFound();
    Read(pBuf, nBuf);
    CloseUSBPort();
}

void TUSBPrinterPort::WriteAndRead(int nPort, void* pBuf, qint32& nBuf, qint32 nBufMax)
{
    if (nPort < 0)
        return;
    if (!OpenUSBPort(nPort))
        throw EPrinterNotFound();
    Write(pBuf, nBuf);
    nBuf = nBufMax;
    Read(pBuf, nBuf);
    CloseUSBPort();
}

} // namespace tq::link
