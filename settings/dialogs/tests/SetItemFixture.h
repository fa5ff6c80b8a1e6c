/*
 * Builds a small printer menu on disk, loads it into the global scheme options and opens the item
 * dialog on it with a recorder in place of the printer. A test names a page and an item, which
 * reach the dialog through two globals, and showing the dialog starts its read. What the dialog
 * does comes back as strings in the fake's call log and as recorded message boxes, so tests
 * compare lists of text. Answers for that first read have to be in place before the dialog opens.
 * The globals are restored or cleared after the test.
 */
#pragma once
// The item setting dialog's test menu, a recording fake of its roads, and a fixture that loads
// the menu into the program-wide menu model with texts named after their fields.
#include "support/QtApp.h"

#include "lang/GlobalString.h"
#include "dialogs/SetItem.h"
#include "dialogs/SetItemRoads.h"
#include "dialogs/fakes/FakeRoads.h"
#include "link/ProgramValues.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString, which these macros open when Qt is built with one. Failed comparisons then show the
// quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace setitem_test {

// Base page (100): the value items. Maintenance page (99): the ink actions.
inline const char kMenu[] =
    "[BaseSection]\nItemCount=8\n"
    "[BaseItem01]\nName=Density\nIcon=PrintDensity\nTitle.EN=Density\nNote.EN=Ink per dot\n"
    "GetInstruction=23\nSetInstruction= 1B 1D 1E 06 10 \nParameterCount=1\nRuleType=ENUM\n"
    "Rule.EN=0=Light\\r5=Normal\\r9=Dark\nDefault=9\nSubGroup=0\n"
    "[BaseItem02]\nName=TopOfForm\nIcon=TopOfForm\nTitle.EN=Top\nGetInstruction=4B\n"
    "SetInstruction=1B 1D 1E 04 13\nParameterCount=2\nRuleType=ENUM\n"
    "Rule.EN=-3=minus three\\r300=three hundred\\r1=one\\r2=two\nDefault=1\nSubGroup=0\n"
    "[BaseItem03]\nName=PowerOn\nIcon=PowerOnOptions\nTitle.EN=Power on\nGetInstruction=27\n"
    "SetInstruction=1B 1D 1E 04 27\nParameterCount=3\nRuleType=ENUM\n"
    "Rule.EN=1=a\\r2=b\\r3=c\\r4=d\\r5=e\\r6=f\nDefault=4718592\nSubGroup=0\n"
    "[BaseItem04]\nName=PaperType\nIcon=PaperType\nTitle.EN=Paper\nGetInstruction=26\n"
    "SetInstruction=1B 1D 1E 04 26\nParameterCount=1\nRuleType=ENUM\n"
    "Rule.EN=0=Continuous\\r1=Tear-off\\r2=Roll\\r3=Cut sheet\\r4=Passbook\nDefault=0\nSubGroup=64\n"
    "[BaseItem05]\nName=Empty\nIcon=CodePage\nTitle.EN=No rule\nGetInstruction=28\n"
    "SetInstruction=1B 1D 1E 04 28\nParameterCount=1\nSubGroup=0\n"
    "[BaseItem06]\nName=Mark\nIcon=BlackMark\nTitle.EN=Mark\nGetInstruction=30\n"
    "SetInstruction=1B  1D 1E 04 30\nParameterCount=1\nRuleType=ENUM\nRule.EN=0=Off\\r1=On\nSubGroup=1\n"
    "[BaseItem07]\nName=Long\nIcon=CopyMode\nTitle.EN=Long\nGetInstruction=0F\nParameterCount=1\n"
    "SetInstruction=1B 1D 1E 04 0F 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 "
    "16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D\n"
    "RuleType=ENUM\nRule.EN=0=a\\r1=b\nSubGroup=0\n"
    "[BaseItem08]\nName=Length\nIcon=PageLength\nTitle.EN=Length\nGetInstruction=41\n"
    "SetInstruction=1B 1D 1E 04 41\nParameterCount=1\nRuleType=SERIAL\n"
    "Rule.EN=Min=3,Max=22,Step=1,DisplayAdd=0,Title=^inch\nDefault=11\nSubGroup=0\n"
    "[MaintenanceSection]\nItemCount=12\n"
    "[MaintenanceItem01]\nName=Ink_Clean\nIcon=Ink_Clean\nTitle.EN=Clean\nExplain.EN=Cleans the head\n"
    "RuleType=ENUM\nRule.EN=1=Clean\nParameterCount=1\n"
    "[MaintenanceItem02]\nName=Ink_Deepclean\nIcon=Ink_Deepclean\nTitle.EN=Deep\nRuleType=ENUM\nRule.EN=1=Deep\n"
    "[MaintenanceItem03]\nName=Ink_Bearing_Clean\nIcon=Ink_Bearing_Clean\nTitle.EN=Roller\nRuleType=ENUM\nRule.EN=1="
    "Roller\n"
    "[MaintenanceItem04]\nName=Ink_Holecheck1541\nIcon=Ink_Holecheck\nTitle.EN=Pattern\nRuleType=ENUM\nRule.EN=1="
    "Pattern\n"
    "[MaintenanceItem05]\nName=Ink_Holecheck1000\nIcon=Ink_Holecheck\nTitle.EN=Text\nRuleType=ENUM\nRule.EN=1=Text\n"
    "[MaintenanceItem06]\nName=Ink_Changehead\nIcon=Ink_Changehead\nTitle.EN=Head\nExplain.EN=Head intro\n"
    "RuleType=ENUM\nRule.EN=1=Head\n"
    "[MaintenanceItem07]\nName=Ink_Changebox\nIcon=Ink_Changebox\nTitle.EN=Box\nRuleType=ENUM\nRule.EN=1=Box\n"
    "[MaintenanceItem08]\nName=Ink_ChangeboxA\nIcon=Ink_Changebox\nTitle.EN=Box A\nRuleType=ENUM\nRule.EN=1=Box A\n"
    "[MaintenanceItem09]\nName=Ink_Adjust600\nIcon=Ink_Adjust\nTitle.EN=Align\nGetInstruction=50\n"
    "SetInstruction=1B 1D 1E 11 02 01\nParameterCount=1\nRuleType=SERIAL\nRule.EN=Min=-10,Max=10,Step=1,DisplayAdd=0\n"
    "[MaintenanceItem10]\nName=Ink_Holecheck1082\nIcon=Ink_Holecheck\nTitle.EN=Other\nRuleType=ENUM\nRule.EN=1=Other\n"
    "[MaintenanceItem11]\nName=Ink_Adjust300\nIcon=Ink_Adjust\nTitle.EN=Align draft\n"
    "SetInstruction=1B 1D 1E 11 02 00\nParameterCount=1\nRuleType=SERIAL\nRule.EN=Min=-10,Max=10,Step=1,DisplayAdd=0\n"
    "[MaintenanceItem12]\nName=Ink_Polish\nIcon=Ink_Polish\nTitle.EN=Polish\nRuleType=ENUM\nRule.EN=1=Polish\n";

// The enumerators are zero-based item indexes and follow the order of kMenu's sections: kInvoice
// is 3 and means [BaseItem04]. An item inserted into the menu needs its enumerator at the same
// place, or the tests after it open the wrong item.
enum BaseItem { kRadio, kTwoByte, kBitSet, kInvoice, kNoRule, kTwoBlanks, kTooLong, kLongList };
// kAdjustNoRead has no GetInstruction; kNoPicture's picture does not exist.
enum InkItem {
    // Indexes of the maintenance sections in the same way, so kAdjust is 8 and means
    // [MaintenanceItem09].
    kClean,
    kDeepClean,
    kRoller,
    kPattern,
    kTextLine,
    kHead,
    kBox,
    kBoxA,
    kAdjust,
    kOther,
    kAdjustNoRead,
    kNoPicture
};

// The interface's calls and those of the three fake bases land in one log, calls, so a test can
// check their order across roads. The switches the tests turn, such as online, status, sessionOk
// and onPause, come from the bases. Assigning a fresh FakeRoads resets the log and the switches
// together, while the dialog's pointer to the object stays valid.
struct FakeRoads : tq::dialogs::SetItemRoads,
                   tq::dialogs::fakes::FakePortRoad,
                   tq::dialogs::fakes::FakePrinterDataRoad,
                   tq::dialogs::fakes::FakeClockRoad {
    // The braces make a list holding the one value 5, not a list of five entries.
    QList<qint32> values{5}; // one per item read, the last repeats; empty: reads fail

    // The call is logged before the outcome is decided, so a failing read still shows up as
    // "read". On failure v is left untouched.
    bool GetItemValueFromPrinter(qint32& v) override
    {
        calls << "read";
        if (values.isEmpty())
            return false;
        // With {0, 9} the first read gives 0 and each later one 9, because the last entry is not
        // taken out.
        v = values.size() > 1 ? values.takeFirst() : values.first();
        return true;
    }
    void CreatePrinterValuesIni_ForPage(quint8 page) override { calls << QStringLiteral("values %1").arg(page); }
    void OpenWebAddress(const QString& a) override { calls << "web " + a; }
    // Logs the choice and returns at once instead of opening a dialog, so the test goes on without
    // anyone to close it. Value 3 with the caption Cut sheet becomes "invoice 3 Cut sheet".
    void ShowInvoiceTypeGroup(TfrmSetItem&, int sel, const QString& caption) override
    {
        calls << QStringLiteral("invoice %1 %2").arg(sel).arg(caption);
    }
    // Logged in the same way, for example "group Tear-off 64", where 64 is the item's SubGroup.
    void ShowGroupItem(TfrmSetItem&, const QString& title, qint32 sub) override
    {
        calls << QStringLiteral("group %1 %2").arg(title).arg(sub);
    }

    // The calls without the status queries and TimeData reads that come before each task.
    QStringList tasks() const
    {
        QStringList out;
        for (const QString& c : calls) {
            // An item's own read is logged as plain "read" and has to stay in the list, hence the
            // longer prefix for the TimeData reads.
            if (c != "status" && !c.startsWith("read timedata"))
                out << c;
        }
        return out;
    }

    // The calls that went to the printer or the group dialogs, without reads and waits.
    QStringList sent() const
    {
        QStringList out;
        for (const QString& c : calls) {
            // Here the short prefix "read" drops item reads and TimeData reads alike. Entries
            // starting with "values" or "web" would pass as well, so a test that causes them sees
            // them in this list.
            if (!c.startsWith("read") && !c.startsWith("pause") && c != "status")
                out << c;
        }
        return out;
    }
};

// GoogleTest builds a new object for each test, so the fake, the boxes and the folder start fresh.
// The program-wide values do not, which is why SetUp and TearDown handle them by hand.
class SetItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        // Saved before the first assertion below: TearDown runs even when SetUp fails, and it
        // would otherwise overwrite the global texts with an empty set.
        m_saved = g_GlobalString;
        // Every text is its field's name, so a box names what it shows.
        TGlobalString& g = g_GlobalString;
        // Pairs a pointer to member with its text, so one loop fills the fields. Some texts are
        // shorter than the field's name: HintTitle reads "Hint", btnInkPrn "Print" and btnInkset
        // "Start". Fields not listed here keep what they held.
        for (auto [field, name] : std::initializer_list<std::pair<QString TGlobalString::*, const char*>>{
                 {&TGlobalString::HintTitle, "Hint"},
                 {&TGlobalString::ErrorTitle, "ErrorTitle"},
                 {&TGlobalString::PrinterNotFound, "PrinterNotFound"},
                 {&TGlobalString::PrinterStatusError, "PrinterStatusError"},
                 {&TGlobalString::HaveToSelectAnItem, "HaveToSelectAnItem"},
                 {&TGlobalString::SetPrinterSuccessI, "SetPrinterSuccessI"},
                 {&TGlobalString::SetPrinterTimeout, "SetPrinterTimeout"},
                 {&TGlobalString::SetPrinterFail, "SetPrinterFail"},
                 {&TGlobalString::WaitingForPrinterWork, "WaitingForPrinterWork"},
                 {&TGlobalString::CanSelectAnItem, "CanSelectAnItem"},
                 {&TGlobalString::CanSelectMultiItem, "CanSelectMultiItem"},
                 {&TGlobalString::ParametersBtnReturn, "Return"},
                 {&TGlobalString::ParametersBtnCancel, "Cancel"},
                 {&TGlobalString::ParametersBtnOK, "OK"},
                 {&TGlobalString::btnInkPrn, "Print"},
                 {&TGlobalString::btnInkset, "Start"},
                 {&TGlobalString::Next, "Next"},
                 {&TGlobalString::Back, "Back"},
                 {&TGlobalString::BtnClean, "BtnClean"},
                 {&TGlobalString::Clean, "Clean"},
                 {&TGlobalString::DeepClean, "DeepClean"},
                 {&TGlobalString::BearingClean, "BearingClean"},
                 {&TGlobalString::StarorCancel, "StarorCancel"},
                 {&TGlobalString::Holecheck, "Holecheck"},
                 {&TGlobalString::CleanFinish, "CleanFinish"},
                 {&TGlobalString::DeepCleanFinish, "DeepCleanFinish"},
                 {&TGlobalString::InkFinish, "InkFinish"},
                 {&TGlobalString::Step1, "Step1"},
                 {&TGlobalString::Step2, "Step2"},
                 {&TGlobalString::Step3, "Step3"},
                 {&TGlobalString::Step4, "Step4"},
                 {&TGlobalString::Step5, "Step5"},
                 {&TGlobalString::bStep1, "bStep1"},
                 {&TGlobalString::A4Step5, "A4Step5"}})
            g.*field = QString::fromLatin1(name);

        // A failed ASSERT leaves SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(m_dir.isValid());
        // An empty spool folder: no road of the program's own finds a printer.
        qputenv("TQ_SPOOL_DIR", m_dir.filePath("spool").toUtf8());
        // A value inherited from the environment that started the tests would otherwise reach the
        // code under test.
        qunsetenv("TQ_SPOOLER");
        const QString menu = m_dir.filePath("menu.ini");
        QFile f(menu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kMenu);
        // Closing flushes the text to disk; the menu is loaded by path further down, not through
        // this object.
        f.close();
        // A settings file that lacks the keys gets the menu's defaults.
        const QString settings = m_dir.filePath("settings.ini");
        QFile s(settings);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("[GlobalSettings]\nPrinterName=Test\n");
        s.close();
        tq::g_SchemeOptions = std::make_unique<tq::menu::TSchemeOptions2>();
        // Matches the ending of the menu's Title.EN, Note.EN and Rule.EN keys, and is set before
        // the menu is loaded.
        tq::g_SchemeOptions->SetLanguageSuffix(".EN");
        tq::g_SchemeOptions->LoadFromFile(settings);
        tq::g_SchemeOptions->LoadPrinterMenu(menu);
        tq::g_strPrinterName = "Ostravel ZT-408";
        tq::g_iStartMode = tq::menu::kPageBase;
        use(tq::menu::kPageBase, kRadio);
    }
    // Dialogs are locals of the test body and are gone by now, so none is left that could still
    // use the scheme options dropped here.
    void TearDown() override
    {
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_iStartMode = 0;
        qunsetenv("TQ_SPOOL_DIR");
    }

    // The dialog's constructor takes no item; page and index travel through these globals. They
    // have to be set before the dialog is built.
    static void use(quint8 page, int item)
    {
        tq::g_iMenuPage = page;
        tq::g_iItemIndex = item;
    }

    // A shown dialog on the item, its read done.
    std::unique_ptr<TfrmSetItem> open(quint8 page, int item)
    {
        use(page, item);
        // The dialog gets a plain pointer to the fixture's fake, which stays the owner and
        // outlives the dialog.
        auto w = std::make_unique<TfrmSetItem>(nullptr, &m_roads);
        // Showing is what triggers the read, so m_roads.values, online and the like must already
        // hold what that read should meet.
        w->show();
        return w;
    }

    // Joins caption and text, as in "Hint: PrinterNotFound", in the order the boxes were raised.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const auto& b : m_boxes.boxes())
            out << b.caption + ": " + b.text;
        return out;
    }

    // Same order as boxTexts, so entry i of both lists belongs to the same box.
    QList<tq::ui::MsgIcon> boxIcons() const
    {
        QList<tq::ui::MsgIcon> out;
        for (const auto& b : m_boxes.boxes())
            out << b.icon;
        return out;
    }

    FakeRoads m_roads;
    tq::ui::RecordingMessageBoxService m_boxes;
    // Holds the address of m_boxes and is therefore declared after it: members are destroyed in
    // reverse order, so the scope ends while the recorder still exists.
    tq::ui::ScopedMessageBoxService m_scope{&m_boxes};
    QTemporaryDir m_dir;
    TGlobalString m_saved;
};

} // namespace setitem_test
