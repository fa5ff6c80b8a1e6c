#include "link/PortFile.h"

#include "link/DebugText.h"
#include "device/Device.h"
#include "files/PrivateFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

namespace tq::link {

namespace {

// Windows device-namespace prefixes that a port file may carry.
constexpr char kWin32DevicePrefix[] = "\\\\?\\";
constexpr char kWin32DotPrefix[] = "\\\\.\\";
constexpr char kUsbDevicePathStart[] = "usb#";
constexpr char kDevFolder[] = "/dev/";

// A device that stops taking bytes must not hold the program.
constexpr int kDeviceWriteTimeoutMs = 5000;

// "LPT1", "com2:" ... and the Linux node of that port.
QString LegacyPortNode(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^(LPT|COM)([1-9][0-9]?):?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name);
    if (!m.hasMatch())
        return {};
    const int number = m.captured(2).toInt() - 1;
    const bool parallel = m.captured(1).compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0;
    return QString::fromLatin1(kDevFolder) + (parallel ? QStringLiteral("lp%1") : QStringLiteral("ttyS%1")).arg(number);
}

bool WriteDevice(const QString& path, const void* pBytes, quint32 nCount)
{
    const tq::device::Handle handle = tq::device::openDevice(path.toStdString());
    if (handle == tq::device::kInvalidHandle) {
        debugLine("WritePortFile: cannot open the device " + path);
        return false;
    }
    const std::size_t written = tq::device::writeDevice(handle, pBytes, nCount, kDeviceWriteTimeoutMs);
    tq::device::closeDevice(handle);
    return written == nCount;
}

// A file port is written without following a link and made 0600; an existing target that is
// not a regular file of the user (a device node, a FIFO, another user's file) is refused.
bool WriteNewFile(const QString& path, const void* pBytes, quint32 nCount)
{
    const int fd = tq::files::openPrivateFile(QFile::encodeName(path).toStdString());
    if (fd < 0) {
        debugLine("WritePortFile: cannot write the file " + path + " (not a regular file of yours, or a link)");
        return false;
    }
    const ssize_t written = ::write(fd, pBytes, nCount);
    const bool closed = ::close(fd) == 0;
    return closed && written >= 0 && static_cast<quint32>(written) == nCount;
}

} // namespace

PortFileTarget ResolvePortFile(const QString& strPortFile)
{
    if (strPortFile.startsWith(QLatin1String("\\\\"))) {
        QString path = strPortFile;
        if (path.startsWith(QLatin1String(kWin32DevicePrefix)) || path.startsWith(QLatin1String(kWin32DotPrefix)))
            path = path.mid(4);
        return {PortFileKind::Device, path};
    }
    if (strPortFile.startsWith(QLatin1String(kUsbDevicePathStart), Qt::CaseInsensitive) ||
        strPortFile.startsWith(QLatin1String(kDevFolder)))
        return {PortFileKind::Device, strPortFile};
    if (strPortFile.contains(QLatin1Char('/')))
        return {PortFileKind::File, strPortFile};
    const QString legacy = LegacyPortNode(strPortFile);
    return {PortFileKind::Device, legacy.isEmpty() ? QString::fromLatin1(kDevFolder) + strPortFile : legacy};
}

bool WritePortFile(const void* pBytes, quint32 nCount, const QString& strPortFile)
{
    if (strPortFile.isEmpty())
        return false;
    const PortFileTarget target = ResolvePortFile(strPortFile);
    return target.kind == PortFileKind::File ? WriteNewFile(target.path, pBytes, nCount)
                                             : WriteDevice(target.path, pBytes, nCount);
}

} // namespace tq::link
