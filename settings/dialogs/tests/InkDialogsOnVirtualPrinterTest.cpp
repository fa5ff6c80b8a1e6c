// The ink dialogs on their own roads: spooler port query, session channel, port component,
// USB port library and a virtual ZT-408 on a local spool folder.
#include "InkDialogsFixture.h"

#include "Zt408OnSpoolFolder.h"

#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/InkSetRoads.h"
#include "dialogs/Inquiry.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterPort.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

using tq::test::LocalSpoolFolder;
using tq::test::VirtualPrinterProcess;

// The menu's item indexes on the maintenance page of the ZT-408.
constexpr int kAlignmentItem = 7; // Ink_Adjust600
constexpr int kInquiryItem = 8;
constexpr int kDryItem = 9;

// The program's roads without the waits meant for a real printer's processing time.
struct NoWaitRoads : tq::dialogs::InkSetRoads {
    void Sleep(int) override {}
};

class InkDialogsOnVirtualPrinter : public InkDialogTest {
protected:
    void SetUp() override
    {
        InkDialogTest::SetUp();
        m_printer = tq::test::StartZt408OnSpoolFolder(m_folder);
        ASSERT_TRUE(m_printer->running());
        tq::g_iMenuPage = tq::menu::kPageMaintenance;
        ASSERT_GT(tq::g_SchemeOptions->GetItemLength(tq::g_iMenuPage), kDryItem);
    }
    void TearDown() override
    {
        m_printer.reset();
        InkDialogTest::TearDown();
    }

    // Readiness, not a measurement: the printer is busy while it prints.
    bool WaitUntilReady()
    {
        tq::link::TUSBPrinterPort port(false);
        const QString usbPort = LocalSpoolFolder::usbPortOfSocket(0);
        return tq::test::waitUntil(
            [&] {
                quint8 status = 0;
                return m_roads.GetPrinterStatusByte(port, usbPort, status) && status != 0x1F;
            },
            std::chrono::seconds(5));
    }

    LocalSpoolFolder m_folder;
    std::unique_ptr<VirtualPrinterProcess> m_printer;
    NoWaitRoads m_roads;
};

TEST_F(InkDialogsOnVirtualPrinter, AlignmentSetPrintAndCount)
{
    tq::g_iItemIndex = kAlignmentItem;
    {
        TfrmInkSet w(nullptr, &m_roads);
        w.FormShow();
        EXPECT_EQ(w.trckbrAdjust->value(), 10);
        w.trckbrAdjust->setValue(6);
        w.btnSetClick();
        EXPECT_EQ(TakeBoxes(), QStringList{"SetPrinterSuccessI/Hint/Information"});
        EXPECT_EQ(w.trckbrAdjust->value(), 6);
        w.btnPrnClick();
        EXPECT_EQ(TakeBoxes(), QStringList{"Adjust/Hint/Question"});
    }
    // A new dialog reads the stored -4 back.
    TfrmInkSet again(nullptr, &m_roads);
    again.FormShow();
    EXPECT_EQ(again.m_iPrinterItemValue, -4);
    EXPECT_TRUE(TakeBoxes().isEmpty());

    // The pattern was one printed page, and the printer works on it for a moment; the ink is full less two cleanings of the stored count.
    ASSERT_TRUE(WaitUntilReady());
    ASSERT_TRUE(tq::link::WriteTimeData(tq::g_strPrinterName, QStringLiteral("2017/08/09 10:10:33 2"), 42));
    tq::g_iItemIndex = kInquiryItem;
    TInquiry inquiry(nullptr, &m_roads);
    inquiry.FormShow();
    EXPECT_EQ(inquiry.lblPage->text(), "1");
    EXPECT_EQ(inquiry.lblInkQuantity->text(), "99%");
    EXPECT_EQ(inquiry.m_strInkPicture, "Ink_full");
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(InkDialogsOnVirtualPrinter, DryingTimeSetAndRead)
{
    tq::g_iItemIndex = kDryItem;
    TInkDry w(nullptr, &m_roads);
    w.FormShow();
    EXPECT_EQ(w.trckbrTime->value(), 2); // a new printer waits 1 s
    w.trckbrTime->setValue(3);
    w.btnSetClick();
    EXPECT_EQ(TakeBoxes(), QStringList{"InkFinish/Hint/Information"});
    w.trckbrTime->setValue(0);
    w.btnReadClick();
    EXPECT_EQ(w.trckbrTime->value(), 3);
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(InkDialogsOnVirtualPrinter, BusyPrinterRefusesSetting)
{
    m_printer.reset();
    m_printer = std::make_unique<VirtualPrinterProcess>(m_folder.sockets, "a.sock",
                                                        std::vector<std::string>{"--model", "ZT-408", "--busy"});
    ASSERT_TRUE(m_printer->running());
    tq::g_iItemIndex = kDryItem;
    TInkDry w(nullptr, &m_roads);
    w.btnSetClick();
    EXPECT_EQ(TakeBoxes(), QStringList{"WaitingForPrinterWork/Hint/Error"});
}

} // namespace
