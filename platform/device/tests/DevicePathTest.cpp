#include "device/Connection.h"
#include "device/DevicePath.h"

#include <gtest/gtest.h>

using namespace tq::device;

TEST(DevicePath, FormatsAndParsesBack)
{
    const DevicePath path{0x04b8, 0x0a1f, "SN0042", "/tmp/vp/a#b.sock"};
    const std::string text = formatDevicePath(path);
    EXPECT_EQ(text, "usb#vid_04b8&pid_0a1f#SN0042#/tmp/vp/a#b.sock");

    const auto back = parseDevicePath(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vendorId, 0x04b8);
    EXPECT_EQ(back->productId, 0x0a1f);
    EXPECT_EQ(back->serial, "SN0042");
    EXPECT_EQ(back->node, "/tmp/vp/a#b.sock"); // a "#" in the node stays in the node
}

TEST(DevicePath, RejectsTextThatIsNoDevicePath)
{
    for (const char* text :
         {"", "/dev/usb/lp0", "usb#vid_04b8&pid_0a1f#SN", "usb#vid_04b8&pid_0a1f#SN#",
          "usb#vid_04g8&pid_0a1f#SN#/dev/usb/lp0", "usb#vid_4b8&pid_0a1f#SN#/n", "usb#pid_0a1f&vid_04b8#SN#/n"})
        EXPECT_FALSE(parseDevicePath(text)) << text;
    EXPECT_EQ(nodeOfPath("/dev/usb/lp3"), "/dev/usb/lp3");
    EXPECT_EQ(nodeOfPath("usb#vid_0001&pid_0002#AB#/dev/usb/lp3"), "/dev/usb/lp3");
}

TEST(DevicePath, SerialsAreMadeToFitThePath)
{
    struct Case {
        const char* serial;
        const char* fallback;
        const char* expected;
    };
    for (const Case& c : {Case{"ABC123", "lp0", "ABC123"}, Case{"A#B\n", "lp0", "A_B_"}, Case{"", "lp0", "lp0"},
                          Case{"X", "lp0", "lp0"}, Case{"", "", "__"}, Case{"", "q", "q_"}})
        EXPECT_EQ(serialForPath(c.serial, c.fallback), c.expected) << c.serial;
}

TEST(DevicePath, DeviceIdLengthFromThePrinterIsKeptInsideTheBytes)
{
    using detail::deviceIdFromIeee1284;
    const unsigned char exact[] = {0x00, 0x07, 'M', 'F', 'G', ':', 'A', 'x', 'x'};
    EXPECT_EQ(deviceIdFromIeee1284(exact, sizeof exact), "MFG:A");
    const unsigned char tooLong[] = {0xFF, 0xFF, 'M', 'D', 'L'};
    EXPECT_EQ(deviceIdFromIeee1284(tooLong, sizeof tooLong), "MDL");
    const unsigned char tooShort[] = {0x00, 0x01, 'M'};
    EXPECT_EQ(deviceIdFromIeee1284(tooShort, sizeof tooShort), "");
    EXPECT_EQ(deviceIdFromIeee1284(tooShort, 1), "");
}

TEST(DevicePath, OneDeviceByItsPathOrByItsIdsAndSerial)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", "usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", true},
        // Plugged in again, on another node.
        {"usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", "usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp1", true},
        {"usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", "usb#vid_04b8&pid_0a1f#SN2#/dev/usb/lp0", false},
        {"usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", "usb#vid_04b8&pid_0a20#SN1#/dev/usb/lp0", false},
        {"usb#vid_04b8&pid_0a1f#SN1#/dev/usb/lp0", "/dev/usb/lp0", false},
        {"/dev/usb/lp0", "/dev/usb/lp0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameDevice(c.a, c.b), c.same) << c.a << " / " << c.b;
}
