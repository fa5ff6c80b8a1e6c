// The USB printer port against running virtual printers: listing, display lines, status byte,
// a long write arriving whole.
#include "support/TempDir.h"
#include "link/UsbPrinterPort.h"
#include "support/VirtualPrinter.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

using tq::link::TUSBPrinterPort;
using tq::test::VirtualPrinterProcess;

namespace {

class UsbPortVirtualPrinter : public ::testing::Test {
protected:
    tq::test::TempDir m_dir;
    VirtualPrinterProcess m_ready{m_dir.path(), "a.sock", {"--serial", "VP00C0FFEE"}};
    VirtualPrinterProcess m_busy{m_dir.path(), "b.sock", {"--busy"}};
    TUSBPrinterPort m_port{false};
    int m_first = -1; // listing index of a.sock

    void SetUp() override
    {
        ASSERT_TRUE(m_ready.running() && m_busy.running());
        ::setenv("TQ_VPRINTER_DIR", m_dir.path().c_str(), 1);
        m_port.RefreshUSBPrinters();
        ::unsetenv("TQ_VPRINTER_DIR");
        for (int i = 0; i < m_port.FileNames().size(); ++i)
            if (m_port.FileNames()[i].endsWith(QString::fromStdString(m_ready.socket())))
                m_first = i;
        ASSERT_GE(m_first, 0);
        ASSERT_EQ(m_port.FileNames().size(), m_first + 2);
    }

    QString portName(int index) const { return QStringLiteral("USB%1").arg(index + 1, 3, 10, QLatin1Char('0')); }
};

} // namespace

TEST_F(UsbPortVirtualPrinter, DisplayLinesCarryMakerModelAndSerial)
{
    QStringList lines;
    m_port.GetActiveUSBPrinters(lines, false);
    EXPECT_EQ(lines[m_first], portName(m_first) + ":  OstravelZT-560   <VP00C0FFEE>");
    // Without --serial the printer makes one up; the serial rule still finds it in the path.
    const QString serial = tq::link::SerialOfDevicePath(m_port.FileNames()[m_first + 1]);
    EXPECT_TRUE(serial.startsWith("VP")) << serial.toStdString();
    EXPECT_EQ(lines[m_first + 1], portName(m_first + 1) + ":  OstravelZT-560   <" + serial + ">");
}

TEST_F(UsbPortVirtualPrinter, StatusByteReadyAndBusy)
{
    quint8 status = 0;
    EXPECT_TRUE(m_port.GetPrinterStatusByte(portName(m_first), status));
    EXPECT_EQ(status, 0x18);
    EXPECT_TRUE(m_port.GetPrinterStatusByte(m_first + 1, status));
    EXPECT_EQ(status, 0x1F);
}

TEST_F(UsbPortVirtualPrinter, LongWriteArrivesWhole)
{
    std::string data(4097, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26); // print data with no frame in it
    EXPECT_EQ(m_port.WriteData(m_first, data.data(), static_cast<qint32>(data.size())), 4097);

    // The job is written once the connection has closed; wait for its content.
    const std::string job = m_ready.outFolder() + "/job-0001.prn";
    std::string got;
    tq::test::waitUntil(
        [&] {
            std::ifstream in(job, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), {});
            return got == data;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
}
