#pragma once
// Direct writes to a port file: a device (LPT1, COM1, a USB printer's device path) or a file.
#include <QString>
#include <QtGlobal>

namespace tq::link {

enum class PortFileKind { Device, File };

struct PortFileTarget {
    PortFileKind kind;
    QString path; // the device node or file path that is opened
};

// How a port file is reached:
// - "LPTn" / "COMn" (a trailing ":" allowed, any case) are the devices /dev/lp(n-1) and
//   /dev/ttyS(n-1);
// - a text that begins with two backslashes loses a "\\?\" or "\\.\" prefix and is a device
//   path; so is a USB device path ("usb#...#NODE") and anything under /dev/;
// - any other text with a "/" is a file path, created anew;
// - any other name is the device /dev/<name>.
PortFileTarget ResolvePortFile(const QString& strPortFile);

// Writes all bytes in one write. A device must exist; a file is created or replaced. True
// when every byte was written.
bool WritePortFile(const void* pBytes, quint32 nCount, const QString& strPortFile);

} // namespace tq::link
