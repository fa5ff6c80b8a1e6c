#include "DeviceExchange.h"

namespace tq::printerapp {
namespace {

// Frame tail of a reply (ESC GS US).
const QByteArray kFrameTail("\x1b\x1d\x1f", 3);
// Reads of the device (each waits up to a second) before a reply is given up.
constexpr int kReplyReads = 5;
constexpr std::size_t kReadChunk = 4096;

} // namespace

bool sendToDevice(pappl_device_t* device, const QByteArray& bytes)
{
    const bool written =
        papplDeviceWrite(device, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    papplDeviceFlush(device);
    return written;
}

std::optional<QByteArray> exchangeWithDevice(pappl_device_t* device, const QByteArray& request, const QByteArray& head)
{
    if (!sendToDevice(device, request))
        return std::nullopt;
    QByteArray reply;
    char buffer[kReadChunk];
    for (int i = 0; i < kReplyReads; ++i) {
        const ssize_t n = papplDeviceRead(device, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        reply.append(buffer, qsizetype(n));
        const qsizetype at = reply.indexOf(head);
        if (at >= 0 && reply.indexOf(kFrameTail, at + head.size()) >= 0)
            return reply.mid(at);
    }
    return std::nullopt;
}

std::optional<QByteArray> queryDevice(pappl_device_t* device, const QByteArray& request, int offset, int count)
{
    const auto reply = exchangeWithDevice(device, request, request.left(offset));
    // The printer decides how much it answers; only bytes it sent are read.
    if (!reply || offset + count > reply->size())
        return std::nullopt;
    return reply->mid(offset, count);
}

} // namespace tq::printerapp
