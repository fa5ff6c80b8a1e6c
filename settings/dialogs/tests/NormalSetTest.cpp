// The direct parameter window: its three roads, the reply bytes it shows, and the raw-job road
// through a local spool folder.
#include "support/QtApp.h"
#include "TestMenu.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "dialogs/NormalSet.h"
#include "dialogs/NormalSetRoads.h"
#include "dialogs/fakes/FakeRoads.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

using tq::ui::MsgIcon;

namespace {

// Item 1 of each page sends the instruction and reads 3 reply bytes from byte 5 on; item 2 is
// an alignment item, which is never read back.
const char kMenu[] =
    "[BaseSection]\nItemCount=1\n"
    "[BaseItem01]\nName=NormalSet\nIcon=NormalSet\nTitle.EN=Counter\nSetInstruction= 1B 1D 1E 12 07 02 1B 1D 1F \n"
    "RuleType=ENUM\nRule.EN=0=5,1=3\n"
    "[AdvanceSection]\nItemCount=2\n"
    "[AdvanceItem01]\nName=NormalSet\nIcon=NormalSet\nTitle.EN=Counter\nNote.EN=Shows the answer\n"
    "SetInstruction= 1B 1D 1E 12 07 02 1B 1D 1F \nRuleType=ENUM\nRule.EN=0=5,1=3\n"
    "[AdvanceItem02]\nName=NormalSet\nIcon=Ink_Adjust\nTitle.EN=Align\nSetInstruction=1B 1D 1E 13 01 1B 1D 1F\n";
const QByteArray kInstruction = QByteArray::fromHex("1b1d1e1207021b1d1f");

// The port fake's replies answer the read-backs, one each, in order.
struct FakeRoads : tq::dialogs::NormalSetRoads,
                   tq::dialogs::fakes::FakePortRoad,
                   tq::dialogs::fakes::FakePrinterDataRoad,
                   tq::dialogs::fakes::FakeClockRoad {
    bool readOk = true;
    std::function<void()> duringRead; // what the user does while the reply is awaited

    bool ReadBack(int, const QString& hex, quint32, QByteArray& reply, int& n) override
    {
        calls << "read " + hex;
        if (duringRead)
            duringRead();
        if (!readOk)
            return false;
        const QByteArray next = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        reply.replace(0, int(next.size()), next);
        n = int(next.size());
        return true;
    }
};

class NormalSetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        g_GlobalString.HintTitle = "Hint";
        g_GlobalString.SetPrinterSuccessI = "SetPrinterSuccessI";
        g_GlobalString.SetPrinterFail = "SetPrinterFail";
        g_GlobalString.PrinterNotFound = "PrinterNotFound";
        g_GlobalString.SetPrinterCantAffirm = "SetPrinterCantAffirm";
        g_GlobalString.SetPrinterFailRetry = "SetPrinterFailRetry";
        g_GlobalString.SetPrinterTimeout = "SetPrinterTimeout";
        g_GlobalString.ParametersBtnReturn = "Return";
        g_GlobalString.ParametersBtnCancel = "Cancel";

        ASSERT_TRUE(LoadTestMenu(m_dir, kMenu, false));
        tq::g_strPrinterName = "Ostravel ZT-408";
        tq::g_iMenuPage = 0;
        tq::g_iItemIndex = 0;
        tq::g_strCurrentPort = "LPT1";
    }
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_strCurrentPort.clear();
    }

    // Presses btnSet and returns the one box it showed as "text/icon".
    std::pair<QString, MsgIcon> press(TNormalSet& w)
    {
        tq::ui::RecordingMessageBoxService boxes;
        tq::ui::ScopedMessageBoxService scope(&boxes);
        w.btnSet->click();
        if (boxes.boxes().empty())
            return {QString(), MsgIcon::None};
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Hint");
        return {boxes.boxes()[0].text, boxes.boxes()[0].icon};
    }

    QTemporaryDir m_dir;
    TGlobalString m_saved;
};

TEST_F(NormalSetWindow, CaptionsComeFromTheItem)
{
    FakeRoads roads;
    TNormalSet w(nullptr, &roads);
    EXPECT_EQ(w.lblInfo->text(), "Shows the answer");
    EXPECT_EQ(w.btnCancel->text(), "Cancel");
    EXPECT_EQ(w.font(), tq::dialogs::FormFont()); // the face of every form
}

TEST_F(NormalSetWindow, EachRoadEndsInItsBox)
{
    struct Case {
        const char* name;
        quint8 page;
        int item;
        std::function<void(FakeRoads&)> setup;
        const char* box; // empty: no box, the reply is shown
        MsgIcon icon;
        QStringList calls;
    };
    const QString bytes = kInstruction.toHex();
    const QString spaced = kInstruction.toHex(' ');
    const Case cases[] = {
        {"base page writes the port file",
         100,
         0,
         [](FakeRoads&) {},
         "SetPrinterSuccessI",
         MsgIcon::Information,
         {"port LPT1 " + bytes}},
        {"port file fails",
         100,
         0,
         [](FakeRoads& r) { r.portFileOk = false; },
         "SetPrinterFail",
         MsgIcon::Error,
         {"port LPT1 " + bytes}},
        {"offline printer", 0, 0, [](FakeRoads& r) { r.online = false; }, "PrinterNotFound", MsgIcon::Error, {}},
        {"no USB port",
         0,
         0,
         [](FakeRoads& r) { r.port = "LPT1:"; },
         "SetPrinterCantAffirm",
         MsgIcon::Information,
         {"raw Printer setting job " + bytes}},
        {"USB port the library does not list",
         0,
         0,
         [](FakeRoads& r) { r.usbIndex = -1; },
         "SetPrinterCantAffirm",
         MsgIcon::Information,
         {"raw Printer setting job " + bytes}},
        {"USB write fails",
         0,
         0,
         [](FakeRoads& r) { r.usbWriteOk = false; },
         "SetPrinterFail",
         MsgIcon::Error,
         {"usb 0 " + spaced}},
        {"alignment item is not read back",
         0,
         1,
         [](FakeRoads&) {},
         "SetPrinterSuccessI",
         MsgIcon::Information,
         {"usb 0 1b 1d 1e 13 01 1b 1d 1f"}},
        {"read-back fails",
         0,
         0,
         [](FakeRoads& r) { r.readOk = false; },
         "SetPrinterTimeout",
         MsgIcon::Error,
         {"usb 0 " + spaced, "sleep 0", "read 1B 1D 1E 12 07 02 1B 1D 1F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tq::g_iMenuPage = c.page;
        tq::g_iItemIndex = c.item;
        FakeRoads roads;
        c.setup(roads);
        TNormalSet w(nullptr, &roads);
        const auto [text, icon] = press(w);
        EXPECT_EQ(text, QString::fromLatin1(c.box));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(roads.calls, c.calls);
        EXPECT_TRUE(w.lblReturn->text().isEmpty());
        EXPECT_EQ(w.btnCancel->text(), "Cancel");
    }
}

TEST_F(NormalSetWindow, ReadBackShowsTheRuleBytesOfTheLatestReply)
{
    FakeRoads roads;
    roads.replies = {QByteArray::fromHex("1b1d1e12070a0b0c0d"), QByteArray::fromHex("1b1d1e1207ff")};
    TNormalSet w(nullptr, &roads);
    EXPECT_EQ(press(w).first, QString());
    EXPECT_TRUE(w.m_bHasSetPrinter);
    EXPECT_EQ(w.lblReturn->text(), "0A 0B 0C ");
    EXPECT_EQ(w.btnCancel->text(), "Return");
    // The second reply is shorter: positions past it show 00, nothing of the first remains.
    press(w);
    EXPECT_EQ(w.lblReturn->text(), "FF 00 00 ");
}

TEST_F(NormalSetWindow, APressDuringTheReadBackStartsNoSecondExchange)
{
    FakeRoads roads;
    roads.replies = {QByteArray::fromHex("1b1d1e12070a0b0c0d"), QByteArray::fromHex("1b1d1e1207ff")};
    TNormalSet w(nullptr, &roads);
    bool pressed = false;
    roads.duringRead = [&] {
        if (!std::exchange(pressed, true))
            w.btnSet->click();
    };
    EXPECT_EQ(press(w).first, QString());
    EXPECT_EQ(roads.calls.filter("usb ").size(), 1);
    EXPECT_EQ(w.lblReturn->text(), "0A 0B 0C ");
}

TEST_F(NormalSetWindow, FailedReadBackInNoReadBackModeStillCountsAsSet)
{
    tq::g_SchemeOptions->SetAffirmReadDisableStatus(true);
    FakeRoads roads;
    roads.readOk = false;
    TNormalSet w(nullptr, &roads);
    EXPECT_EQ(press(w).first, QString());
    EXPECT_EQ(w.btnCancel->text(), "Return");
    EXPECT_TRUE(w.lblReturn->text().isEmpty());
}

TEST(NormalSetReplyBytes, PositionsOutsideTheBufferAreLeftOut)
{
    const QByteArray reply = QByteArray::fromHex("00112233") + QByteArray(TNormalSet::kReplyRoom - 4, 0);
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, 1, 3), "11 22 33 ");
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, 3, 2), "33 00 ");
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, 1022, 5), "00 00 ");
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, -1, 2), "00 ");
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, 2147483647, 2147483647), "");
    EXPECT_EQ(TNormalSet::ReplyBytesText(reply, 4, 0, 0), "");
}

// The raw-job road on a local spool folder: a printer on a file port gets the instruction
// bytes as the job "Printer setting job", and the window says the printer cannot confirm it.
TEST_F(NormalSetWindow, RawJobRoadThroughTheSpoolerEndsWithCantAffirm)
{
    const QString spool = m_dir.filePath("spool");
    const QString portFile = m_dir.filePath("port.prn");
    QDir().mkpath(spool);
    QFile printers(spool + "/printers.ini");
    ASSERT_TRUE(printers.open(QIODevice::WriteOnly));
    printers.write(("[Ostravel ZT-408]\nDriver=Ostravel ZT-408\nPort=" + portFile + "\nAttributes=0\n").toUtf8());
    printers.close();
    qputenv("TQ_SPOOL_DIR", spool.toUtf8());
    qunsetenv("TQ_SPOOLER");

    TNormalSet w;
    const auto [text, icon] = press(w);
    qunsetenv("TQ_SPOOL_DIR");

    EXPECT_EQ(text, "SetPrinterCantAffirm");
    EXPECT_EQ(icon, MsgIcon::Information);
    QFile out(portFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), kInstruction);
    EXPECT_FALSE(w.m_bHasSetPrinter);
    EXPECT_TRUE(w.lblReturn->text().isEmpty());
}

} // namespace
