#include "link/UsbPrinterList.h"

#include "link/TqprwLibrary.h"

#include <array>
#include <functional>

namespace tq::link {

namespace {

constexpr int kFieldBufferSize = 1024;
constexpr int kFieldChars = 50; // characters looked at after a device-id key
constexpr int kUsbWriteTimeoutMs = 2000;
constexpr char kModelKey[] = "MDL:";
constexpr char kMakerKey[] = "MFG:";

struct ListedPrinter {
    int index;
    QString path;
    QString port;
    QString deviceId;
};

QString FromBuffer(const std::array<char, kFieldBufferSize + 1>& buffer)
{
    return QString::fromUtf8(buffer.data()); // zero-terminated: one spare byte stays 0
}

// Every printer of the port library whose device id has a model field, in listing order.
void ForEachModelPrinter(const std::function<void(const ListedPrinter&)>& visit)
{
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    const int n = lib.USBPrintRefresh();
    for (int i = 0; i < n; ++i) {
        std::array<char, kFieldBufferSize + 1> path{}, port{}, deviceId{};
        std::uint32_t pathSize = kFieldBufferSize;
        lib.GetUSBPrintFileName(i, path.data(), &pathSize);
        lib.GetUSBHWID(i, port.data(), kFieldBufferSize, deviceId.data(), kFieldBufferSize);
        const QString id = FromBuffer(deviceId);
        if (!id.contains(QLatin1String(kModelKey)))
            continue;
        visit({i, FromBuffer(path), FromBuffer(port), id});
    }
}

} // namespace

QString DeviceIdField(const QString& strDeviceId, const QString& strKey)
{
    const qsizetype at = strDeviceId.indexOf(strKey);
    if (at < 0)
        return {};
    const QString chars = strDeviceId.mid(at + strKey.size(), kFieldChars);
    const qsizetype end = chars.indexOf(QLatin1Char(';'));
    return end < 0 ? QString() : chars.left(end);
}

int ListUSBPrinters(QStringList& display, QStringList& files, const QString& strSeparator)
{
    ForEachModelPrinter([&](const ListedPrinter& p) {
        const QString model = DeviceIdField(p.deviceId, QLatin1String(kModelKey));
        const QString maker = DeviceIdField(p.deviceId, QLatin1String(kMakerKey));
        display.append(maker + model + strSeparator + p.port);
        files.append(p.path);
    });
    return static_cast<int>(display.size());
}

int FindUSBPrinterIndex(const QString& strPortName)
{
    int found = -1;
    ForEachModelPrinter([&](const ListedPrinter& p) {
        if (p.port == strPortName)
            found = p.index;
    });
    return found;
}

bool DoWriteUSBPrinter(const QByteArray& bytes, int iUSBPrinter)
{
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    const std::intptr_t handle = lib.OpenPrinterUSBPort(iUSBPrinter + 1);
    if (handle == tqprw::kOpenFailed)
        return false;
    const int count = static_cast<int>(bytes.size());
    const int written =
        lib.WritePort(handle, reinterpret_cast<const unsigned char*>(bytes.constData()), count, kUsbWriteTimeoutMs);
    lib.CloseUSBPort(handle);
    return written == count;
}

} // namespace tq::link
