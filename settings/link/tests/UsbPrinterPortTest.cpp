#include "support/FakePrinter.h"
#include "support/TempDir.h"
#include "link/UsbPrinterPort.h"

#include <gtest/gtest.h>

#include <cstdlib>

using tq::link::DeviceIdValue;
using tq::link::SerialOfDevicePath;
using tq::link::TUSBPrinterPort;
using tq::test::FakePrinter;

TEST(UsbPrinterPortText, DeviceIdValues)
{
    struct Case {
        const char* id;
        const char* key;
        const char* value;
    };
    for (const Case& c : {Case{"MFG:Acme;MDL:X1;", "MFG", "Acme"}, Case{"MFG:Acme;MDL:X1;", "MDL", "X1"},
                          Case{"MDL:X1;MFG:Acme", "MFG", "Acme"}, Case{"MFG:Acme;MDL:;", "MDL", ""},
                          Case{"MDL:X1;", "MFG", ""}, Case{"mfg:Acme;", "MFG", ""}, Case{"", "MFG", ""}})
        EXPECT_EQ(DeviceIdValue(QString::fromUtf8(c.id), QString::fromUtf8(c.key)), QString::fromUtf8(c.value))
            << c.id << " " << c.key;
}

TEST(UsbPrinterPortText, SerialIsTheThirdPartOfTheDevicePath)
{
    struct Case {
        const char* path;
        const char* serial;
    };
    for (const Case& c : {Case{"usb#vid_04b8&pid_0a1f#SN0042#/dev/usb/lp0", "SN0042"},
                          Case{"usb#vid_1209&pid_0001#AB#/run/vp/a#b.sock", "AB"}, Case{"usb#vid_04b8&pid_0a1f", ""},
                          Case{"usb#vid_04b8&pid_0a1f#SN", ""}, Case{"", ""}})
        EXPECT_EQ(SerialOfDevicePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.serial)) << c.path;
}

class UsbPrinterPortTest : public ::testing::Test {
protected:
    tq::test::TempDir m_dir;
    FakePrinter m_acme{m_dir.file("a.sock")};
    FakePrinter m_zt{m_dir.file("b.sock")};
    int m_first = 0; // listing index of acme, after any real usblp printers

    void SetUp() override
    {
        ::setenv("TQ_VPRINTER_DIR", m_dir.path().c_str(), 1);
        m_acme.setDeviceId("MFG:Acme;MDL:X1;SN:AC01;");
        m_acme.setStatus(0x1F);
        m_zt.setDeviceId("MFG:Ostravel;MDL:ZT-408;");
    }
    void TearDown() override { ::unsetenv("TQ_VPRINTER_DIR"); }

    QString portName(int index) const { return QStringLiteral("USB%1").arg(index + 1, 3, 10, QLatin1Char('0')); }

    void refresh(TUSBPrinterPort& port)
    {
        port.RefreshUSBPrinters();
        ASSERT_GE(port.FileNames().size(), 2);
        m_first = static_cast<int>(port.FileNames().size()) - 2;
    }
};

TEST_F(UsbPrinterPortTest, RefreshNamesEachPrinterForDisplay)
{
    TUSBPrinterPort port(false);
    refresh(port);
    const QString acmePath = QStringLiteral("usb#vid_1209&pid_0001#AC01#") + QString::fromStdString(m_acme.path());
    EXPECT_EQ(port.FileNames()[m_first], acmePath);
    EXPECT_EQ(port.PortFileNames()[m_first], portName(m_first) + "=" + acmePath);

    QStringList lines;
    port.GetActiveUSBPrinters(lines, false);
    ASSERT_EQ(lines.size(), m_first + 2);
    EXPECT_EQ(lines[m_first], portName(m_first) + ":  AcmeX1   <AC01>");
    // No serial in the device id: the socket's name stands in, padded to two characters.
    EXPECT_EQ(lines[m_first + 1], portName(m_first + 1) + ":  OstravelZT-408   <b_>");
}

TEST_F(UsbPrinterPortTest, StatusByteByPortNameAndNumber)
{
    TUSBPrinterPort port(false);
    quint8 status = 0;
    EXPECT_FALSE(port.GetPrinterStatusByte(QStringLiteral("USB001"), status)); // lists still empty
    refresh(port);
    EXPECT_TRUE(port.GetPrinterStatusByte(portName(m_first), status));
    EXPECT_EQ(status, 0x1F);
    status = 0;
    EXPECT_TRUE(port.GetPrinterStatusByte(portName(m_first).toLower().replace("usb", "USB"), status));
    EXPECT_EQ(status, 0x1F);
    for (const char* name : {"LPT1", "usb001", "USB999", ""})
        EXPECT_FALSE(port.GetPrinterStatusByte(QString::fromUtf8(name), status)) << name;

    status = 0;
    EXPECT_TRUE(port.GetPrinterStatusByte(m_first, status));
    EXPECT_EQ(status, 0x1F);
    EXPECT_FALSE(port.GetPrinterStatusByte(-1, status));
    EXPECT_THROW(port.GetPrinterStatusByte(m_first + 2, status), tq::link::EStringListError);
}

TEST_F(UsbPrinterPortTest, LongWriteGoesOutInChunksOf4096)
{
    TUSBPrinterPort port(false);
    refresh(port);
    const QByteArray data(4097, 'x');
    EXPECT_EQ(port.WriteData(m_first, data.constData(), data.size()), 4097);
    const auto writes = m_acme.writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].size(), 4096u);
    EXPECT_EQ(writes[1].size(), 1u);
    EXPECT_EQ(port.WriteData(m_first, data.constData(), 0), 0);
    EXPECT_EQ(m_acme.writes().size(), 2u);
    EXPECT_EQ(port.WriteData(-1, data.constData(), data.size()), 0);
}

TEST_F(UsbPrinterPortTest, WriteAndReadUsesOneBufferAndReportsTimeOut)
{
    m_acme.setReply([](const std::string& written) { return FakePrinter::Reply{FakePrinter::data("ok:" + written)}; });
    TUSBPrinterPort port(false);
    refresh(port);
    char buffer[16] = {'h', 'i'};
    qint32 n = 2;
    port.WriteAndRead(m_first, buffer, n, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, n), "ok:hi");

    port.SetTimeout(20);
    n = sizeof buffer;
    port.ReadData(m_first + 1, buffer, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(tq::device::lastError(), tq::device::kErrorTimeout);
}

TEST_F(UsbPrinterPortTest, MisuseAndMissingPrintersRaise)
{
    TUSBPrinterPort port(false);
    char buffer[4] = {};
    qint32 n = sizeof buffer;
    EXPECT_THROW(port.Write(buffer, n), tq::link::EAssertionFailed);
    EXPECT_THROW(port.Read(buffer, n), tq::link::EAssertionFailed);
    EXPECT_FALSE(port.OpenUSBPort(QStringLiteral("LPT1")));
    EXPECT_FALSE(port.OpenUSBPort(QStringLiteral("USB001"))); // not listed yet

    refresh(port);
    EXPECT_THROW(port.WriteData(m_first + 2, buffer, n), tq::link::EStringListError);
    EXPECT_TRUE(port.OpenUSBPort(portName(m_first)));
    port.CloseUSBPort();
    EXPECT_THROW(port.Write(buffer, n), tq::link::EAssertionFailed);

    // A printer that went away after the listing.
    ::unlink(m_zt.path().c_str());
    try {
        port.ReadData(m_first + 1, buffer, n);
        ADD_FAILURE() << "no error for a missing printer";
    } catch (const tq::link::EPrinterNotFound& e) {
        EXPECT_STREQ(e.what(), "没有找到打印机，请确认打印机已正常开机并连接好USB线！");
    }
}
