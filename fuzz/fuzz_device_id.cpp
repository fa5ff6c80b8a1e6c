// Device ids come from printers: the text of the IEEE 1284 query, its fields as the port
// library and the settings program read them, and the device path made from its serial
// number must hold for any bytes. A field read is the text after its key up to the next ";",
// and a path made from any serial reads back as that path.
#include "PrinterList.h"
#include "device/Connection.h"
#include "device/DevicePath.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "device id: %s\n", what);
        std::abort();
    }
}

void checkField(const std::string& id, const std::string& key)
{
    const std::string value = tqprw::deviceIdField(id, key);
    check(value.find(';') == std::string::npos, "a field holds its separator");
    if (value.empty())
        return;
    const std::string tagged = key + ":" + value;
    const std::size_t at = id.find(tagged);
    check(at != std::string::npos, "a field that is not in the id");
    // Written at the front of another id, the field reads back.
    check(tqprw::deviceIdField(tagged + ";" + id, key) == value, "a field written does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // As the usblp query gives it: a two-byte length, then the text.
    const std::string id = tq::device::detail::deviceIdFromIeee1284(data, size);
    check(id.size() + 2 <= size || id.empty(), "the id is longer than the bytes it came from");

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"MFG", "MDL", "SN", "CMD"})
        checkField(text, key);

    tq::device::DevicePath path;
    path.vendorId = size >= 2 ? std::uint16_t(data[0] | data[1] << 8) : 0;
    path.productId = std::uint16_t(size);
    path.serial = tq::device::serialForPath(tqprw::deviceIdField(text, "SN"), "lp0");
    path.node = "/dev/usb/lp" + std::to_string(size % 16);
    check(path.serial.size() >= 2 && path.serial.find('#') == std::string::npos, "a serial that does not fit a path");
    const auto back = tq::device::parseDevicePath(tq::device::formatDevicePath(path));
    check(back && back->vendorId == path.vendorId && back->productId == path.productId && back->serial == path.serial &&
              back->node == path.node,
          "a device path does not read back");
    check(tq::device::nodeOfPath(tq::device::formatDevicePath(path)) == path.node, "the node of a path is another");
    return 0;
}
