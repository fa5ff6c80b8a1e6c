// The spooler paths of the settings program over a local spool folder, with fake printers on
// virtual printer sockets behind the real USB port library.
#include "support/FakePrinter.h"
#include "link/LocalPortList.h"
#include "link/PortFile.h"
#include "link/QueryPrinterPort.h"
#include "link/RawJobs.h"
#include "link/SessionChannel.h"
#include "support/LocalSpoolFolder.h"
#include "support/Wait.h"
#include "link/UsbPrinterList.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

using tq::test::FakePrinter;
namespace fs = std::filesystem;

const std::string kRead("\x1B\x1D\x1E\x05\x03\x01\x4E\x1B\x1D\x1F", 10);
const std::string kReply("\x1B\x1D\x1E\x05\x03\x01\x4E\x01\x07\x1B\x1D\x1F", 12);
const QString kLongName = QStringLiteral("Ostravel ZT-408 on the second floor, next to the kitchen");

using tq::test::LocalSpoolFolder;

QString portOfListed(int index)
{
    return LocalSpoolFolder::usbPortOfSocket(index);
}
std::string readFile(const std::string& path)
{
    return LocalSpoolFolder::readFile(path);
}

class SpoolerPaths : public ::testing::Test {
protected:
    LocalSpoolFolder m_folder;
    tq::test::TempDir& m_dir = m_folder.dir;
    const std::string& m_sockets = m_folder.sockets;
    const std::string& m_spool = m_folder.spool;

    void writePrinters(const QString& ini) const { m_folder.writePrinters(ini.toStdString()); }
    static QString printerSection(const QString& name, const QString& port, const QString& attributes = "0")
    {
        return "[" + name + "]\nDriver=Ostravel ZT-408\nPort=" + port + "\nAttributes=" + attributes + "\n";
    }
};

// The fake printer records writes on its own thread: wait until the expected number arrived
// (readiness, not a measurement).
std::vector<std::string> writesOf(const FakePrinter& printer, std::size_t expected)
{
    tq::test::waitUntil([&] { return printer.writes().size() >= expected; }, std::chrono::seconds(5));
    return printer.writes();
}

// A fake printer that answers every write with the reply.
std::unique_ptr<FakePrinter> answeringPrinter(const std::string& socket, const std::string& reply)
{
    auto printer = std::make_unique<FakePrinter>(socket);
    printer->setReply([reply](const std::string&) { return FakePrinter::Reply{FakePrinter::data(reply)}; });
    return printer;
}

TEST(DeviceIdField, FiftyCharactersUpToTheSemicolon)
{
    const QString longModel(51, QLatin1Char('X'));
    const struct {
        QString id, key, expected;
    } cases[] = {
        {"MFG:Ostravel;MDL:ZT-408;SN:1;", "MDL:", "ZT-408"},
        {"MFG:Ostravel;MDL:ZT-408;SN:1;", "MFG:", "Ostravel"},
        {"MFG:Ostravel;MDL:ZT-408", "MDL:", ""}, // no ";" after the value
        {"MDL:" + longModel + ";", "MDL:", ""},  // the ";" lies past 50 characters
        {"MDL:" + longModel.left(50) + ";", "MDL:", ""},
        {"MDL:" + longModel.left(49) + ";", "MDL:", longModel.left(49)},
        {"MFG:Ostravel;", "MDL:", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tq::link::DeviceIdField(c.id, c.key), c.expected) << c.id.toStdString();
}

TEST(PortTokens, BlanksCommasAndQuotes)
{
    EXPECT_EQ(tq::link::SplitPortTokens("LPT1  COM1  _USB"), QStringList({"LPT1", "COM1", "_USB"}));
    EXPECT_EQ(tq::link::SplitPortTokens(" LPT1,COM2 , \"My port\",\"a\"\"b\" "),
              QStringList({"LPT1", "COM2", "My port", "a\"b"}));
    EXPECT_TRUE(tq::link::SplitPortTokens("  ,, ").isEmpty());
}

TEST(PortFileTarget, DevicesAndFiles)
{
    using tq::link::PortFileKind;
    const struct {
        QString port;
        PortFileKind kind;
        QString path;
    } cases[] = {
        {"LPT1", PortFileKind::Device, "/dev/lp0"},
        {"lpt2:", PortFileKind::Device, "/dev/lp1"},
        {"COM1", PortFileKind::Device, "/dev/ttyS0"},
        {"\\\\?\\usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", PortFileKind::Device,
         "usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0"},
        {"usb#vid_1fc9&pid_2016#SN1#/run/vp/a.sock", PortFileKind::Device, "usb#vid_1fc9&pid_2016#SN1#/run/vp/a.sock"},
        {"/dev/usb/lp3", PortFileKind::Device, "/dev/usb/lp3"},
        {"/tmp/out.prn", PortFileKind::File, "/tmp/out.prn"},
        {"jobs/out.prn", PortFileKind::File, "jobs/out.prn"},
        {"FILE", PortFileKind::Device, "/dev/FILE"},
    };
    for (const auto& c : cases) {
        const auto target = tq::link::ResolvePortFile(c.port);
        EXPECT_EQ(target.kind, c.kind) << c.port.toStdString();
        EXPECT_EQ(target.path, c.path) << c.port.toStdString();
    }
}

TEST_F(SpoolerPaths, PortListWithoutUsbPrinters)
{
    QStringList display{"old"}, files{"old"};
    EXPECT_EQ(tq::link::BuildLocalPortList("LPT1  COM1  _USB", &display, &files), 2);
    EXPECT_EQ(display, QStringList({"LPT1", "COM1"}));
    EXPECT_EQ(files, display);
    // Other underscore tokens, the USB token in lower case among them, are dropped.
    EXPECT_EQ(tq::link::BuildLocalPortList("_usb LPT2 _NET", &display, &files), 1);
    EXPECT_EQ(files, QStringList({"LPT2"}));
    EXPECT_EQ(tq::link::BuildLocalPortList("LPT1", nullptr, &files), -1);
}

TEST_F(SpoolerPaths, UsbListingSkipsPrintersWithoutModel)
{
    FakePrinter plain(m_sockets + "/a.sock");
    plain.setDeviceId("MFG:Other;CMD:ESC;");
    FakePrinter ours(m_sockets + "/b.sock");
    ours.setDeviceId("MFG:Ostravel;MDL:ZT-408;SN:B1;");

    QStringList display{"LPT1"}, files{"LPT1"};
    EXPECT_EQ(tq::link::ListUSBPrinters(display, files, " - "), 2);
    EXPECT_EQ(display[1], "OstravelZT-408 - " + portOfListed(1));
    EXPECT_TRUE(files[1].startsWith("usb#") && files[1].endsWith("/b.sock")) << files[1].toStdString();
    // The second printer of the port library's listing, although the first one is not shown.
    EXPECT_EQ(tq::link::FindUSBPrinterIndex(portOfListed(1)), 1);
    EXPECT_EQ(tq::link::FindUSBPrinterIndex(portOfListed(0)), -1);
    EXPECT_EQ(tq::link::FindUSBPrinterIndex(portOfListed(1).toLower()), -1);

    QStringList portDisplay, portFiles;
    EXPECT_EQ(tq::link::BuildLocalPortList("LPT1 _USB", &portDisplay, &portFiles), 2);
    EXPECT_EQ(portFiles, QStringList({"LPT1", files[1]}));
}

TEST_F(SpoolerPaths, DirectWritesReachThePrinter)
{
    FakePrinter printer(m_sockets + "/a.sock");
    // The port library opens printers of its last listing.
    QStringList display, files;
    ASSERT_EQ(tq::link::ListUSBPrinters(display, files, " - "), 1);
    EXPECT_TRUE(tq::link::DoWriteUSBPrinter(QByteArray::fromStdString(kRead), 0));
    EXPECT_TRUE(tq::link::WritePortFile(kRead.data(), quint32(kRead.size()), files[0]));
    EXPECT_EQ(writesOf(printer, 2), std::vector<std::string>({kRead, kRead}));

    EXPECT_FALSE(tq::link::DoWriteUSBPrinter(QByteArray::fromStdString(kRead), 5));
    EXPECT_FALSE(tq::link::WritePortFile(kRead.data(), quint32(kRead.size()),
                                         QString::fromStdString(m_dir.file("none.sock")).prepend("/dev/")));
}

TEST_F(SpoolerPaths, PortFileIsCreatedAnew)
{
    const QString path = QString::fromStdString(m_dir.file("port.prn"));
    std::ofstream(path.toStdString()) << "an older and longer content";
    EXPECT_TRUE(tq::link::WritePortFile("ABC", 3, path));
    EXPECT_EQ(readFile(path.toStdString()), "ABC");
    EXPECT_FALSE(tq::link::WritePortFile("ABC", 3, QString::fromStdString(m_dir.file("missing/port.prn"))));
}

// A port file is the user's alone whatever the umask, and a link planted as the port file
// does not lead the bytes to its target.
TEST_F(SpoolerPaths, PortFileFollowsNoLinkAndIsPrivate)
{
    const mode_t old = ::umask(0);
    std::ofstream(m_dir.file("target")) << "precious";
    std::filesystem::create_symlink(m_dir.file("target"), m_dir.file("planted.prn"));
    EXPECT_FALSE(tq::link::WritePortFile("ABC", 3, QString::fromStdString(m_dir.file("planted.prn"))));
    EXPECT_EQ(readFile(m_dir.file("target")), "precious");

    const QString fresh = QString::fromStdString(m_dir.file("fresh.prn"));
    EXPECT_TRUE(tq::link::WritePortFile("ABC", 3, fresh));
    ::umask(old);
    EXPECT_EQ(std::filesystem::status(fresh.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SpoolerPaths, PortQueryGivesPortAndOnline)
{
    FakePrinter printer(m_sockets + "/a.sock");
    writePrinters(printerSection("ZT-408", portOfListed(0)) + printerSection("Parallel", "LPT1:") +
                  printerSection("Paused", "LPT2:", "400") + printerSection("Gone", portOfListed(4)));
    const struct {
        QString name;
        bool result;
        QString port;
        bool online;
        bool usb;
    } cases[] = {
        {"ZT-408", true, portOfListed(0), true, true},
        {"Parallel", true, "LPT1:", true, false},
        {"Paused", true, "LPT2:", false, false},
        {"Gone", true, portOfListed(4), false, false}, // its USB port is not listed
        {"Unknown", false, "untouched", false, false},
        {"", false, "untouched", false, false},
    };
    for (const auto& c : cases) {
        QString port = "untouched";
        bool online = false;
        EXPECT_EQ(tq::link::QueryPrinterPort(c.name, port, online), c.result) << c.name.toStdString();
        EXPECT_EQ(port, c.port) << c.name.toStdString();
        EXPECT_EQ(online, c.online) << c.name.toStdString();
        EXPECT_EQ(tq::link::IsOnlineUsbPrinter(c.name), c.usb) << c.name.toStdString();
    }
}

TEST_F(SpoolerPaths, SessionChannelExchange)
{
    auto printer = answeringPrinter(m_sockets + "/a.sock", kReply);
    writePrinters(printerSection("ZT-408", portOfListed(0)) + printerSection(kLongName, portOfListed(0)) +
                  printerSection("Parallel", "LPT1:"));

    for (const QString& name : {QStringLiteral("ZT-408"), kLongName}) {
        // The reply replaces the instruction in the caller's buffer.
        QByteArray buffer = QByteArray::fromStdString(kRead);
        buffer.resize(64);
        quint32 reply = 64;
        EXPECT_TRUE(
            tq::link::SessionWriteAndRead(name, buffer.constData(), quint32(kRead.size()), reply, buffer.data()))
            << name.toStdString();
        EXPECT_EQ(reply, kReply.size());
        EXPECT_EQ(buffer.left(qsizetype(kReply.size())).toStdString(), kReply);
    }
    // A long name is cut in its field and never overwrites the instruction bytes.
    EXPECT_EQ(writesOf(*printer, 2), std::vector<std::string>({kRead, kRead}));

    // The reply never runs past the room the caller gave.
    char small[4] = {};
    quint32 room = sizeof small;
    EXPECT_TRUE(tq::link::SessionWriteAndRead("ZT-408", kRead.data(), quint32(kRead.size()), room, small));
    EXPECT_EQ(room, 4u);
    EXPECT_EQ(std::string(small, 4), kReply.substr(0, 4));

    // A set wants no reply.
    quint32 none = 0;
    EXPECT_TRUE(tq::link::SessionWriteAndRead("ZT-408", kRead.data(), quint32(kRead.size()), none, small));
    EXPECT_EQ(none, 0u);
}

TEST_F(SpoolerPaths, SessionChannelFailures)
{
    auto silent = std::make_unique<FakePrinter>(m_sockets + "/a.sock");
    writePrinters(printerSection("Silent", portOfListed(0)) + printerSection("Parallel", "LPT1:"));
    char buffer[64] = {};
    for (const QString& name : {QStringLiteral("Silent"), QStringLiteral("Parallel"), QStringLiteral("Unknown")}) {
        quint32 reply = sizeof buffer;
        EXPECT_FALSE(tq::link::SessionWriteAndRead(name, kRead.data(), quint32(kRead.size()), reply, buffer))
            << name.toStdString();
        EXPECT_EQ(reply, 0u);
    }
    quint32 reply = sizeof buffer;
    const QByteArray tooLong(tq::link::kSessionDataRoom + 1, '\x10');
    EXPECT_FALSE(tq::link::SessionWriteAndRead("Silent", tooLong.constData(), quint32(tooLong.size()), reply, buffer));
}

TEST_F(SpoolerPaths, TimeDataRoundTrip)
{
    writePrinters(printerSection("ZT-408", "LPT1:"));
    QString text;
    EXPECT_FALSE(tq::link::ReadTimeData("ZT-408", text));
    const QString stamp = QStringLiteral("2017/08/09 10:10:33 0");
    EXPECT_TRUE(tq::link::WriteTimeData("ZT-408", stamp, quint32(stamp.size() * 2)));
    EXPECT_TRUE(tq::link::ReadTimeData("ZT-408", text));
    EXPECT_EQ(text, stamp);
    // The stored bytes are UTF-16 without a terminator.
    char raw[128] = {};
    quint32 size = sizeof raw;
    EXPECT_TRUE(tq::link::ReadTimeData("ZT-408", raw, size));
    EXPECT_EQ(size, quint32(stamp.size() * 2));
    EXPECT_FALSE(tq::link::WriteTimeData("Unknown", stamp, 4));
}

TEST_F(SpoolerPaths, RawJobsGoToThePort)
{
    const std::string out = m_dir.file("port.prn");
    writePrinters(printerSection("File", QString::fromStdString(out)) + printerSection("Waiting", portOfListed(2)));
    EXPECT_TRUE(tq::link::PrintRawJob("File", QByteArray::fromStdString(kRead), tq::link::kPrinterSettingJobName));
    EXPECT_EQ(readFile(out), kRead);
    EXPECT_TRUE(tq::link::PrintTestJob("File", "TEST", 4));
    EXPECT_EQ(readFile(out), "TEST");
    // A job the port cannot take now waits in the queue: the spooler took it.
    EXPECT_TRUE(tq::link::PrintTestJob("Waiting", "TEST", 4));
    EXPECT_FALSE(tq::link::PrintRawJob("Unknown", QByteArray::fromStdString(kRead), tq::link::kPrinterSettingJobName));
    EXPECT_FALSE(tq::link::PrintTestJob("Unknown", "TEST", 4));

    // A printer that opens but whose queue cannot take the job: the test print failed too.
    writePrinters(printerSection("Blocked", QString::fromStdString(out)));
    fs::create_directories(m_spool + "/queue");
    std::ofstream(m_spool + "/queue/Blocked") << "not a folder";
    EXPECT_FALSE(tq::link::PrintRawJob("Blocked", QByteArray::fromStdString(kRead), tq::link::kPrinterSettingJobName));
    EXPECT_FALSE(tq::link::PrintTestJob("Blocked", "TEST", 4));
}

} // namespace
