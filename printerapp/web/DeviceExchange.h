#pragma once
// One request and its reply over a printer's open device: the bytes until the first frame tail
// after the reply's head, read in a few tries so a silent printer cannot hold the caller.
#include <pappl/pappl.h>

#include <QByteArray>

#include <optional>

namespace tq::printerapp {

// Writes bytes and flushes; false when the device took fewer.
bool sendToDevice(pappl_device_t* device, const QByteArray& bytes);
// The reply to request from its head on; nothing when it did not come whole.
std::optional<QByteArray> exchangeWithDevice(pappl_device_t* device, const QByteArray& request, const QByteArray& head);
// A query whose reply echoes the request up to its tail, the value's count bytes behind the echo
// at offset; nothing when the reply is too short to hold them.
std::optional<QByteArray> queryDevice(pappl_device_t* device, const QByteArray& request, int offset, int count);

} // namespace tq::printerapp
