// The settings program's exchanges against a running virtual printer on a local spool folder:
// page reads through the worker, single-item reads and sets through the session channel (spool
// folder, port component, USB port library), the values file and the menu download.
#include "support/FakePrinter.h"
#include "link/InstructionText.h"
#include "menu/MenuDownload.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"
#include "link/SessionChannel.h"
#include "support/LocalSpoolFolder.h"
#include "link/UsbPrinterList.h"
#include "menu/ValuesFile.h"
#include "lang/GlobalString.h"
#include "profile/Profile.h"
#include "ui/MessageBoxService.h"
#include "support/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using tq::menu::kPageBase;
using tq::menu::kPageBaseValues;
using tq::test::VirtualPrinterProcess;

constexpr char kPrinter[] = "ZT-560";
constexpr int kPageLengthItem = 0; // "PageLength", id 41, one value byte, default 11

using tq::test::LocalSpoolFolder;

std::string readFile(const std::string& path)
{
    return LocalSpoolFolder::readFile(path);
}

using tq::test::modelFile;

std::string usbPortOfSocket(int socketIndex)
{
    return LocalSpoolFolder::usbPortOfSocket(socketIndex).toStdString();
}

// A spool folder with the printer ZT-560 on the first virtual printer's USB port and one on
// LPT1, and the program-wide values of a start on ZT-560.
class SettingsOnVirtualPrinter : public ::testing::Test {
protected:
    LocalSpoolFolder m_folder;
    tq::test::TempDir& m_dir = m_folder.dir;
    const std::string& m_sockets = m_folder.sockets;
    tq::menu::TSchemeOptions2 m_options;

    void SetUp() override
    {
        m_folder.writePrinters("[ZT-560]\nDriver=Ostravel ZT-560\nPort=" + usbPortOfSocket(0) +
                               "\n[Parallel]\nDriver=Ostravel ZT-560\nPort=LPT1:\n");
        tq::g_strPrinterName = kPrinter;
        tq::g_strPrinterTempPath = QString::fromStdString(m_dir.file(kPrinter));
        tq::g_strStateFile = tq::g_strPrinterTempPath + ".ini";
        tq::g_iMenuPage = kPageBase;
        tq::g_iItemIndex = kPageLengthItem;
        g_GlobalString.CurrentValue = "Current :";
        m_options.SetLanguageSuffix(".EN");
        m_options.LoadFromFile(QString::fromStdString(modelFile("ZT-560_Settings.Dat")));
        m_options.LoadPrinterMenu(QString::fromStdString(modelFile("ZT-560_Menu.Dat")));
        ASSERT_GT(m_options.GetItemLength(kPageBase), 0);
    }
    void TearDown() override
    {
        tq::g_strPrinterName.clear();
        tq::g_strPrinterTempPath.clear();
        tq::g_strStateFile.clear();
    }

    tq::menu::TSettingItem item(int index, quint8 page = kPageBase) const
    {
        tq::menu::TSettingItem it;
        m_options.GetItem(page, index, it);
        return it;
    }

    // The set frames of the current item with one value byte, through the session channel.
    bool setThroughSession(int value)
    {
        const auto& g = m_options.GlobalInfos();
        const QString text =
            tq::link::ComposeItemSetText(g.EnterInstruction, item(kPageLengthItem).SetInstruction,
                                         tq::link::HexByte(value), g.InstructionTail, g.SaveInstruction);
        QByteArray bytes;
        const int n = tq::link::HexString2Bytes(text, bytes);
        quint32 reply = 0;
        return tq::link::SessionWriteAndRead(kPrinter, bytes.constData(), quint32(n), reply, bytes.data());
    }

    std::string datFile() const { return (tq::g_strPrinterTempPath + ".DAT").toStdString(); }
    std::string statePrinterName() const
    {
        return tq::profile::readProfileString(tq::g_strStateFile.toStdString(), "PrinterInfo", "PrinterName", "<none>");
    }
};

TEST_F(SettingsOnVirtualPrinter, PageReadThroughTheWorker)
{
    VirtualPrinterProcess printer(m_sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    for (int i = 0; i < m_options.GetItemLength(kPageBase); ++i)
        m_options.SetItem_ValueCurrent(kPageBase, i, -7);
    ASSERT_TRUE(
        m_options.GetPrinterValues_ForPage(tq::link::FindUSBPrinterIndex(usbPortOfSocket(0).c_str()), kPageBase));
    // A new printer answers every item of the page with the menu's default.
    for (int i = 0; i < m_options.GetItemLength(kPageBase); ++i)
        EXPECT_EQ(item(i).ValueCurrent, item(i).ValueDefault) << item(i).Name.toStdString();
}

TEST_F(SettingsOnVirtualPrinter, SingleItemReadAndSetThroughTheSessionChannel)
{
    VirtualPrinterProcess printer(m_sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    qint32 value = -1;
    ASSERT_TRUE(m_options.GetItemValueFromPrinter(value));
    EXPECT_EQ(value, 11);

    ASSERT_TRUE(setThroughSession(12));
    ASSERT_TRUE(m_options.GetItemValueFromPrinter(value));
    EXPECT_EQ(value, 12);
    // The worker road sees the value that the session road set.
    ASSERT_TRUE(
        m_options.GetPrinterValues_ForPage(tq::link::FindUSBPrinterIndex(usbPortOfSocket(0).c_str()), kPageBase));
    EXPECT_EQ(item(kPageLengthItem).ValueCurrent, 12);

    // A printer on a port the component cannot reach fails and leaves the value.
    tq::g_strPrinterName = "Parallel";
    value = 99;
    EXPECT_FALSE(m_options.GetItemValueFromPrinter(value));
    EXPECT_EQ(value, 99);
}

TEST_F(SettingsOnVirtualPrinter, ReadyMadeBuffersOverTheUsbRoad)
{
    VirtualPrinterProcess printer(m_sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::setMessageBoxService(&boxes);
    g_GlobalString.PrinterNotFound = "PrinterNotFound";

    // Drying time: set, then read back as the query's data at offset 5 (low byte first).
    const QByteArray set = QByteArray::fromHex("1B1D1E111D2C011B1D1F1B1D1E1000011B1D1F");
    EXPECT_TRUE(m_options.WritePrinter(set.constData(), qint32(set.size())));
    const QByteArray query = QByteArray::fromHex("1B1D1E12091B1D1F");
    char reply[512] = {};
    qint32 count = sizeof reply;
    ASSERT_TRUE(m_options.WriteAndReadPrinter(query.constData(), qint32(query.size()), reply, 511, count, false));
    ASSERT_GE(count, 7);
    EXPECT_EQ(quint8(reply[5]) | quint8(reply[6]) << 8, 300);
    EXPECT_TRUE(boxes.boxes().empty());

    // A printer whose USB port is not listed is offline: the box, and no exchange.
    m_folder.writePrinters("[ZT-560]\nDriver=Ostravel ZT-560\nPort=" + usbPortOfSocket(3) + "\n");
    EXPECT_FALSE(m_options.WritePrinter(set.constData(), qint32(set.size())));
    EXPECT_FALSE(m_options.WriteAndReadPrinter(query.constData(), qint32(query.size()), reply, 511, count, false));
    EXPECT_EQ(boxes.texts(), QStringList({"PrinterNotFound", "PrinterNotFound"}));
    tq::ui::setMessageBoxService(nullptr);
}

TEST_F(SettingsOnVirtualPrinter, ShortSingleItemReplyIsAFailedRead)
{
    VirtualPrinterProcess printer(m_sockets, "a.sock", {"--cut-reply", "10"});
    ASSERT_TRUE(printer.running());
    qint32 value = 99;
    EXPECT_FALSE(m_options.GetItemValueFromPrinter(value));
    EXPECT_EQ(value, 99);
}

// A single-item reply is read at fixed offsets from its head: one that does not begin with the
// reply prefix, or names no value length, holds no value and is a failed read.
TEST_F(SettingsOnVirtualPrinter, SingleItemRepliesWithoutAValueAreFailedReads)
{
    const std::string id = QByteArray::fromHex(item(kPageLengthItem).GetInstruction.toLatin1()).toStdString();
    const std::string head("\x1B\x1D\x1E\x05\x03\x01", 6), tail("\x1B\x1D\x1F", 3);
    struct Case {
        const char* name;
        std::string reply;
        bool read;
    };
    const Case cases[] = {
        {"a value of one byte", head + id + "\x01\x0C" + tail, true},
        {"stray bytes first", std::string("\x55\xAA\x00\x01", 4) + head + id + "\x01\x0C" + tail, false},
        {"no value length", head + id + std::string("\x00\x0C", 2) + tail, false},
        {"a length of four bytes", head + id + "\x04\x0C\x0C\x0C\x0C" + tail, false},
    };
    tq::test::FakePrinter fake(m_sockets + "/a.sock");
    fake.setDeviceId("MFG:Ostravel;MDL:ZT-560;SN:FAKE03;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.setReply(
            [&](const std::string&) { return tq::test::FakePrinter::Reply{tq::test::FakePrinter::data(c.reply)}; });
        qint32 value = 99;
        EXPECT_EQ(m_options.GetItemValueFromPrinter(value), c.read);
        EXPECT_EQ(value, c.read ? 12 : 99);
    }
}

TEST_F(SettingsOnVirtualPrinter, ValuesFileLineForLine)
{
    VirtualPrinterProcess printer(m_sockets, "a.sock");
    ASSERT_TRUE(printer.running());
    ASSERT_TRUE(m_options.CreatePrinterValuesIni_ForPage(kPageBaseValues));

    const QStringList lines = QString::fromLatin1(readFile(tq::g_strPrinterTempPath.toStdString())).split("\r\n");
    const int n = m_options.GetItemLength(kPageBaseValues);
    ASSERT_EQ(lines.size(), n + 3); // section, time, items, and the empty rest after the last CR LF
    EXPECT_EQ(lines[0], "[CurrentValues]");
    EXPECT_TRUE(QRegularExpression("^Time = \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    for (int i = 0; i < n; ++i) {
        const QString title = m_options.GetTitleFromValue(kPageBaseValues, i, item(i).ValueDefault);
        EXPECT_EQ(lines[i + 2], QString("%1 = Current :").arg(i) + tq::menu::ShortValueTitle(title));
    }
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(SettingsOnVirtualPrinter, ValuesFileRemovedForAnLptPrinter)
{
    std::ofstream(tq::g_strPrinterTempPath.toStdString()) << "[CurrentValues]\r\n";
    tq::g_strPrinterName = "Parallel";
    EXPECT_FALSE(m_options.CreatePrinterValuesIni_ForPage(kPageBaseValues));
    EXPECT_FALSE(fs::exists(tq::g_strPrinterTempPath.toStdString()));
}

TEST_F(SettingsOnVirtualPrinter, MenuDownloadStoresTheMenuByteForByte)
{
    // The ZT-560 menu does not fit the printer's first transfer: the first reply only
    // announces the container, and the read-only exchange fetches it.
    const std::vector<std::string> printers[] = {
        {},
        // Stray bytes before every reply, also before the container: it is read whole
        // wherever it starts.
        {"--garbage", "16"},
    };
    for (const auto& faults : printers) {
        SCOPED_TRACE(faults.empty() ? "no fault" : faults.front());
        VirtualPrinterProcess printer(m_sockets, "a.sock", faults);
        ASSERT_TRUE(printer.running());
        std::ofstream(datFile()) << "an older copy";
        ASSERT_TRUE(m_options.GetPrinterMenuResources());
        EXPECT_EQ(readFile(datFile()), readFile(modelFile("ZT-560_Menu.Dat")));
        EXPECT_EQ(tq::g_strPrinterModel, "ZT-560");
        EXPECT_EQ(statePrinterName(), "ZT-560");
    }
}

TEST_F(SettingsOnVirtualPrinter, SmallMenuComesInTheFirstReply)
{
    const std::string small = "\xFF\xFE" + tq::profile::utf8ToUtf16le("[GlobalSettings]\r\nMenuVersion=1\r\n"
                                                                      "[BaseSection]\r\nItemCount=0\r\n");
    const std::string menu = m_dir.file("small-menu.dat");
    std::ofstream(menu, std::ios::binary) << small;
    VirtualPrinterProcess printer(m_sockets, "a.sock", {"--settings", menu});
    ASSERT_TRUE(printer.running());
    ASSERT_TRUE(m_options.GetPrinterMenuResources());
    EXPECT_EQ(readFile(datFile()), small);
}

TEST_F(SettingsOnVirtualPrinter, IdentificationWithAWrongCrcFails)
{
    // A printer that answers the identification with the CRC-32 of other bytes.
    tq::test::FakePrinter fake(m_sockets + "/a.sock");
    fake.setDeviceId("MFG:Ostravel;MDL:ZT-560;SN:WRONG1;");
    fake.setReply([](const std::string&) {
        std::string reply("\x1B\x1D\x1E\x04\x0F", 5);
        const quint32 crc = tq::menu::Crc32("OSTRAVEX", 8);
        for (int i = 0; i < 4; ++i)
            reply += char(crc >> (8 * i));
        reply += std::string("\0\0\6ZT-560\x1B\x1D\x1F", 12);
        return tq::test::FakePrinter::Reply{tq::test::FakePrinter::data(reply)};
    });
    std::ofstream(datFile()) << "an older copy";
    EXPECT_FALSE(m_options.GetPrinterMenuResources());
    EXPECT_FALSE(fs::exists(datFile()));
    EXPECT_EQ(statePrinterName(), "<none>");
    EXPECT_TRUE(tq::g_strPrinterModel.isEmpty());
}

// The menu file replies a printer may give, through a printer that answers the identification
// rightly: a container a few bytes after its place, no menu at all, a stream that does not unpack.
TEST_F(SettingsOnVirtualPrinter, MenuFileRepliesOfAFakePrinter)
{
    const std::string text = "[GlobalSettings]\r\nMenuVersion=1\r\n[BaseSection]\r\nItemCount=0\r\n";
    uLongf packedSize = compressBound(uLong(text.size()));
    std::string packed(packedSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                        reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9),
              Z_OK);
    packed.resize(packedSize);
    const auto le32 = [](std::size_t v) {
        std::string b;
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
        return b;
    };
    const std::string container = std::string("QX\1\0", 4) + le32(text.size()) + std::string(8, '\0') + packed;
    std::string broken = container;
    broken[20] = char(broken[20] ^ 0x5A);
    const std::string marker("\x1B\x1D\x1E\x06\x03", 5);
    const std::string late = std::string(3, '\xAA') + container; // three bytes before the container

    tq::test::FakePrinter fake(m_sockets + "/a.sock");
    fake.setDeviceId("MFG:Ostravel;MDL:ZT-560;SN:FAKE02;");
    struct Case {
        const char* name;
        std::string menuReply;
        bool stored;
        bool throws;
    };
    const Case cases[] = {
        {"container a few bytes late", marker + le32(container.size()) + "\0\0" + late + "\x1F", true, false},
        {"no menu in the printer", marker + le32(0) + std::string("\0\0\x1F", 3), false, false},
        {"stream that does not unpack", marker + le32(broken.size()) + std::string("\0\0", 2) + broken + "\x1F", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.setReply([&](const std::string& written) {
            if (written.rfind(marker + "\x1B", 0) == 0)
                return tq::test::FakePrinter::Reply{tq::test::FakePrinter::data(c.menuReply)};
            std::string reply("\x1B\x1D\x1E\x04\x0F", 5);
            const quint32 crc = tq::menu::Crc32(tq::menu::kIdentifyChallenge.data(), 8);
            reply += le32(crc) + std::string("\0\0\6ZT-560\x1B\x1D\x1F", 12);
            return tq::test::FakePrinter::Reply{tq::test::FakePrinter::data(reply)};
        });
        std::ofstream(datFile()) << "an older copy";
        if (c.throws) {
            EXPECT_THROW(m_options.GetPrinterMenuResources(), tq::menu::EZDecompressionError);
        } else {
            EXPECT_EQ(m_options.GetPrinterMenuResources(), c.stored);
        }
        EXPECT_EQ(fs::exists(datFile()), c.stored);
        if (c.stored) {
            EXPECT_EQ(readFile(datFile()), text);
        }
        EXPECT_EQ(tq::g_strPrinterModel, "ZT-560");
    }
}

TEST_F(SettingsOnVirtualPrinter, MenuDownloadNeedsAnOnlineUsbPrinter)
{
    tq::g_strPrinterName = "Parallel";
    std::ofstream(datFile()) << "an older copy";
    EXPECT_FALSE(m_options.GetPrinterMenuResources());
    EXPECT_FALSE(fs::exists(datFile()));
}

} // namespace
