// CUPS device addresses of USB printers and the port names of the USB port library.
#include "spooler/CupsDeviceUri.h"

#include <gtest/gtest.h>

namespace {

using tq::spooler::serialOfUsbDeviceUri;
using tq::spooler::UsbPrinterEntry;
using tq::spooler::usbPortOfDeviceUri;

TEST(CupsDeviceUri, SerialOfAUsbAddress)
{
    const struct {
        const char* uri;
        std::optional<std::string> serial;
    } cases[] = {
        {"usb://Ostravel/ZT-408?serial=A1B2", "A1B2"},
        {"USB://Ostravel/ZT-408?interface=0&serial=A1B2&x=1", "A1B2"},
        {"usb://Ostravel/ZT%20408?serial=SN%2D7", "SN-7"},
        {"usb://Ostravel/ZT-408?serial=A%2", "A%2"}, // a cut escape stays as it is
        {"tqusb://Ostravel/ZT-408?serial=VP0A1B2C3D", "VP0A1B2C3D"},
        {"TQUSB://Ostravel/ZT-560?serial=SN%2D7", "SN-7"},
        {"tqusbx://Ostravel/ZT-408?serial=A1B2", std::nullopt},
        {"usb://Ostravel/ZT-408", std::nullopt},
        {"usb://Ostravel/ZT-408?serial=", std::nullopt},
        {"socket://10.0.0.5:9100?serial=A1B2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serialOfUsbDeviceUri(c.uri), c.serial) << c.uri;
}

TEST(CupsDeviceUri, PortOfTheListedPrinterWithThatSerial)
{
    const std::vector<UsbPrinterEntry> listed = {
        {0, "usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", "USB001", ""},
        {1, "usb#vid_1fc9&pid_2016#A1B2#/tmp/vp/a.sock", "USB002", ""},
    };
    EXPECT_EQ(usbPortOfDeviceUri("usb://Ostravel/ZT-408?serial=A1B2", listed), "USB002");
    EXPECT_EQ(usbPortOfDeviceUri("usb://Ostravel/ZT-408?serial=SN1", listed), "USB001");
    EXPECT_EQ(usbPortOfDeviceUri("tqusb://Ostravel/ZT-408?serial=A1B2", listed), "USB002");
    // A serial that is only part of another's, or one nobody has, names no port.
    EXPECT_EQ(usbPortOfDeviceUri("usb://Ostravel/ZT-408?serial=A1", listed), std::nullopt);
    EXPECT_EQ(usbPortOfDeviceUri("usb://Ostravel/ZT-408?serial=ZZ", listed), std::nullopt);
    EXPECT_EQ(usbPortOfDeviceUri("ipp://printer/ipp/print", listed), std::nullopt);
}

} // namespace
