#include "link/InstructionText.h"
#include "menu/SchemeOptions2.h"
#include "link/RWPrinter.h"
#include "debug/Debug.h"
#include "profile/Profile.h"
#include "ui/MessageBoxService.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tq::menu;
using tq::profile::ProfileFile;

namespace {

ProfileFile ini(const char* text)
{
    return ProfileFile::parse(text);
}

TSchemeOptions2 loadMenu(const char* text, const char* suffix = ".EN")
{
    TSchemeOptions2 model;
    model.SetLanguageSuffix(QString::fromLatin1(suffix));
    const ProfileFile file = ini(text);
    model.LoadSettings(&file);
    return model;
}

TSettingItem item(const TSchemeOptions2& model, quint8 page, int index)
{
    TSettingItem out;
    model.GetItem(page, index, out);
    return out;
}

const QByteArray kDefaultPrefix("\x1B\x1D\x1E\x05\x03", 5);

} // namespace

TEST(DriverSettings, EmptyGlobalSectionGivesEveryDefault)
{
    TSchemeOptions2 model;
    const ProfileFile file = ini("[GlobalSettings]\r\n");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    model.LoadDriverSettings(&file);
    const TTagSections& s = model.GlobalInfos();
    EXPECT_EQ(s.MenuVersion, 0);
    EXPECT_EQ(s.PrinterName, QStringLiteral("Ostravel Printer"));
    EXPECT_EQ(s.nSectionCount, 0u);
    EXPECT_TRUE(s.Section.isEmpty());
    EXPECT_EQ(s.InstructionTail, QStringLiteral("1B 1D 1F"));
    EXPECT_EQ(s.EnterInstruction, QStringLiteral("1B 1D 1E 05 01 1B 1D 1F"));
    EXPECT_EQ(s.SaveInstruction, QStringLiteral("1B 1D 1E 05 02 1B 1D 1F"));
    EXPECT_EQ(s.InstructionGetValueClass, QStringLiteral("1B 1D 1E 05 03"));
    EXPECT_FALSE(s.AffirmReadDisable);
    EXPECT_EQ(s.ReadOnLastFail, 1);
    EXPECT_EQ(s.TimeOutItem, 3000);
    EXPECT_EQ(s.TimeOutPage, 3500);
    EXPECT_EQ(s.ReturnPrefix, kDefaultPrefix);
    EXPECT_EQ(s.WriteReadDelay, 0u);
    EXPECT_EQ(s.ReadMenuDelay, 1000u);
    EXPECT_EQ(s.SleepBeforeRead, 30u);
    EXPECT_TRUE(s.ClearBeforeReadMenu);
    EXPECT_FALSE(s.MultiReadRetry);
    EXPECT_EQ(s.CleanSleeptime, 150u);
    EXPECT_EQ(s.DeepcleanSleeptime, 400u);
    EXPECT_EQ(s.NewPrinterSleeptime, 200u);
    EXPECT_EQ(s.RollercleanTime, 150u);
    EXPECT_EQ(s.ChangeHeadTime, 1200u);
    EXPECT_EQ(s.ChangeBoxTime, 500u);
    EXPECT_EQ(s.DeepcleanIntervaltime, 12u);
    EXPECT_GE(s.LastDeepcleantime, before);
    EXPECT_LE(s.LastDeepcleantime, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(s.DriverVersion, QStringLiteral("1.0.0.1"));
    EXPECT_TRUE(s.WebAddress.startsWith(QStringLiteral("http")));
    EXPECT_EQ(s.LenBM, 0);
    EXPECT_EQ(s.LenLock, 279);
}

TEST(DriverSettings, MissingFileLeavesNewObject)
{
    TSchemeOptions2 model;
    model.LoadFromFile(QStringLiteral("/nonexistent/ZT-000_Settings.Dat"));
    model.LoadFromFile(QString());
    model.LoadDriverSettings(nullptr);
    model.LoadSettings(nullptr);
    const TTagSections& s = model.GlobalInfos();
    EXPECT_EQ(s.MenuVersion, 0);
    EXPECT_TRUE(s.PrinterName.isEmpty());
    EXPECT_EQ(s.TimeOutPage, 0);
    EXPECT_TRUE(s.ReturnPrefix.isEmpty());
    EXPECT_FALSE(s.ClearBeforeReadMenu);
    EXPECT_EQ(model.GetItemLength(kPageBase), 0);
}

TEST(DriverSettings, KeyValuesAndMalformedNumbers)
{
    struct Case {
        const char* line;
        std::function<bool(const TTagSections&)> check;
    };
    const Case cases[] = {
        {"ReturnPrefix=1B 1D 1E 05 03", [](auto& s) { return s.ReturnPrefix == kDefaultPrefix; }},
        {"ReturnPrefix=1B1D1E0503", [](auto& s) { return s.ReturnPrefix == kDefaultPrefix; }},
        {"ReturnPrefix=1b 1d 1e 05 04 aa",
         [](auto& s) { return s.ReturnPrefix == QByteArray("\x1B\x1D\x1E\x05\x04\xAA", 6); }},
        {"ReturnPrefix=", [](auto& s) { return s.ReturnPrefix.isEmpty(); }},
        {"TimeOutPage=abc", [](auto& s) { return s.TimeOutPage == 3500; }},
        {"TimeOutPage=$1000", [](auto& s) { return s.TimeOutPage == 4096; }},
        {"TimeOutPage=0x10", [](auto& s) { return s.TimeOutPage == 16; }},
        {"TimeOutPage=99999999999", [](auto& s) { return s.TimeOutPage == 3500; }},
        {"MenuVersion=1", [](auto& s) { return s.MenuVersion == 1; }},
        {"AffirmReadDisable=5", [](auto& s) { return s.AffirmReadDisable; }},
        {"ClearBeforeReadMenu=0", [](auto& s) { return !s.ClearBeforeReadMenu; }},
        {"ClearBeforeReadMenu=yes", [](auto& s) { return s.ClearBeforeReadMenu; }},
        {"GetInstructionClass=1B 1D 1E 05 13", [](auto& s) { return s.InstructionGetValueClass == "1B 1D 1E 05 13"; }},
        {"PrinterName=Ostravel ZT-408", [](auto& s) { return s.PrinterName == "Ostravel ZT-408"; }},
        {"LastDeepcleantime=garbage", [](auto& s) { return s.LastDeepcleantime.isValid(); }},
        {"LastDeepcleantime=2024/03/05 14:30:09",
         [](auto& s) { return s.LastDeepcleantime == QDateTime(QDate(2024, 3, 5), QTime(14, 30, 9)); }},
    };
    for (const auto& c : cases) {
        TSchemeOptions2 model;
        const std::string text = std::string("[GlobalSettings]\r\n") + c.line + "\r\n";
        const ProfileFile file = ProfileFile::parse(text);
        model.LoadDriverSettings(&file);
        EXPECT_TRUE(c.check(model.GlobalInfos())) << c.line;
    }
}

TEST(DriverSettings, BaseItemMeFillsIndexItem100InTheChosenLanguage)
{
    TSchemeOptions2 model;
    model.SetLanguageSuffix(QStringLiteral(".CHT"));
    const ProfileFile file = ini("[BaseItemME]\r\nName=Base\r\nIcon=100_Settings\r\n"
                                 "Title.EN=Settings\r\nTitle.CHT=\xe5\x9f\xba\xe6\x9c\xac\r\nNote.EN=Hint\r\n");
    model.LoadDriverSettings(&file);
    EXPECT_EQ(model.LangStrTail(), QStringLiteral(".CHT"));
    TSettingItem index;
    model.GetIndexItem(kPageBase, index);
    EXPECT_EQ(index.Name, QStringLiteral("Base"));
    EXPECT_EQ(index.Icon, QStringLiteral("100_Settings"));
    EXPECT_EQ(index.Title, QString::fromUtf8("\xe5\x9f\xba\xe6\x9c\xac"));
    EXPECT_TRUE(index.Note.isEmpty()); // Note.EN is no fallback for CHT
}

TEST(MenuLoading, ItemKeysDefaultsAndLanguage)
{
    const TSchemeOptions2 model =
        loadMenu("[BaseSection]\r\nItemCount=3\r\n"
                 "[BaseItem01]\r\nTaskIndex=7\r\nName=Density\r\nIcon=Density\r\nTitle.EN=Density\r\n"
                 "Title.CHT=\xe6\xbf\x83\xe5\xba\xa6\r\nNote.CHT=n\r\nExplain.CHT=not read on base pages\r\n"
                 "GetInstruction=2A\r\nSetInstruction=1B 1D 1E 04 2A\r\nParameterCount=2\r\n"
                 "RuleType=ENUM\r\nRule.CHT=0=a,1=b\r\nRule.EN=0=x\r\nDefault=1\r\nSubGroup=2\r\n",
                 ".CHT");
    ASSERT_EQ(model.GetItemLength(kPageBase), 3);
    const TSettingItem first = item(model, kPageBase, 0);
    EXPECT_EQ(first.TaskIndex, 7);
    EXPECT_EQ(first.Name, QStringLiteral("Density"));
    EXPECT_EQ(first.Title, QString::fromUtf8("\xe6\xbf\x83\xe5\xba\xa6"));
    EXPECT_EQ(first.Note, QStringLiteral("n"));
    EXPECT_TRUE(first.Explain.isEmpty());
    EXPECT_EQ(first.GetInstruction, QStringLiteral("2A"));
    EXPECT_EQ(first.SetInstruction, QStringLiteral("1B 1D 1E 04 2A"));
    EXPECT_EQ(first.nParameterByte, 2u);
    EXPECT_EQ(first.RuleValues.RuleTitle, (QStringList{"a", "b"}));
    EXPECT_EQ(first.ValueDefault, 1);
    EXPECT_EQ(first.ValueCurrent, 1);
    EXPECT_EQ(first.iSubGroup, 2);

    // Items without a section of their own: empty strings, one value byte, default 0.
    for (int i : {1, 2}) {
        const TSettingItem empty = item(model, kPageBase, i);
        EXPECT_TRUE(empty.Name.isEmpty() && empty.Title.isEmpty() && empty.GetInstruction.isEmpty());
        EXPECT_EQ(empty.nParameterByte, 1u);
        EXPECT_EQ(empty.ValueDefault, 0);
        EXPECT_EQ(empty.nRuleValueCount, 0u);
    }

    // With CHT, a title written only in English stays empty.
    const TSchemeOptions2 english =
        loadMenu("[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nTitle.EN=Density\r\n", ".CHT");
    EXPECT_TRUE(item(english, kPageBase, 0).Title.isEmpty());
}

TEST(MenuLoading, SectionNamesOfEveryPage)
{
    const TSchemeOptions2 model = loadMenu(
        "[BaseItem00]\r\nName=Advance\r\nTitle.EN=Advanced\r\n"
        "[BaseItem99]\r\nName=Maintain\r\nIcon=99_Settings\r\nNote.EN=Ink\r\n"
        "[BaseSection]\r\nItemCount=100\r\n"
        "[BaseItem09]\r\nName=nine\r\n[BaseItem10]\r\nName=ten\r\n[BaseItem100]\r\nName=hundred\r\n"
        "[BaseItem1]\r\nName=wrong\r\n"
        "[AdvanceSection]\r\nItemCount=1\r\n[AdvanceItem01]\r\nName=adv\r\n"
        "[MaintenanceSection]\r\nItemCount=1\r\n[MaintenanceItem01]\r\nName=Ink_Clean\r\nExplain.EN=Long text\r\n"
        "[SubGroup01]\r\nItemCount=2\r\n[SubGroup01Item02]\r\nName=g1\r\n"
        "[SubGroup02]\r\nItemCount=1\r\n[SubGroup02Item01]\r\nName=g2\r\n"
        "[SubGroup64]\r\nItemCount=1\r\n[SubGroup64Item01]\r\nName=g64\r\n");
    EXPECT_TRUE(item(model, kPageBase, 0).Name.isEmpty()); // "BaseItem1" is not BaseItem01
    EXPECT_EQ(item(model, kPageBase, 8).Name, QStringLiteral("nine"));
    EXPECT_EQ(item(model, kPageBase, 9).Name, QStringLiteral("ten"));
    EXPECT_EQ(item(model, kPageBase, 99).Name, QStringLiteral("hundred"));
    EXPECT_EQ(item(model, kPageAdvance, 0).Name, QStringLiteral("adv"));
    EXPECT_EQ(item(model, kPageMaintenance, 0).Explain, QStringLiteral("Long text"));
    EXPECT_EQ(model.GetItemLength(kPageSubGroup1), 2);
    EXPECT_EQ(item(model, kPageSubGroup1, 1).Name, QStringLiteral("g1"));
    EXPECT_EQ(item(model, kPageSubGroup2, 0).Name, QStringLiteral("g2"));
    EXPECT_EQ(item(model, kPageSubGroup64, 0).Name, QStringLiteral("g64"));
    for (quint8 page : {kPageBaseStart, kPageBase, kPageBaseValues})
        EXPECT_EQ(model.GetItemLength(page), 100) << int(page);

    TSettingItem index;
    model.GetIndexItem(kPageAdvance, index);
    EXPECT_EQ(index.Title, QStringLiteral("Advanced"));
    model.GetIndexItem(kPageMaintenance, index);
    EXPECT_EQ(index.Icon, QStringLiteral("99_Settings"));
    EXPECT_EQ(index.Note, QStringLiteral("Ink"));
    for (quint8 page : {quint8(1), quint8(100), quint8(191), quint8(192), quint8(255)}) {
        index.Name = QStringLiteral("stale");
        model.GetIndexItem(page, index);
        EXPECT_TRUE(index.Name.isEmpty()) << int(page);
    }
}

TEST(MenuLoading, ItemCountOutOfRange)
{
    struct Case {
        const char* count;
        int expected;
        bool debugLine;
    };
    const Case cases[] = {{"0", 0, false},     {"-3", 0, false},   {"abc", 0, false},
                          {"255", 255, false}, {"256", 255, true}, {"100000", 255, true}};
    for (const auto& c : cases) {
        tq::debug::DebugCapture debug;
        const std::string text = std::string("[AdvanceSection]\r\nItemCount=") + c.count + "\r\n";
        TSchemeOptions2 model;
        const ProfileFile file = ProfileFile::parse(text);
        model.LoadSettings(&file);
        EXPECT_EQ(model.GetItemLength(kPageAdvance), c.expected) << c.count;
        EXPECT_EQ(debug.contains("AdvanceSection"), c.debugLine) << c.count;
    }
    // No count section at all: an empty page.
    EXPECT_EQ(loadMenu("[BaseItem01]\r\nName=x\r\n").GetItemLength(kPageBase), 0);
}

TEST(MenuLoading, ReloadResizesAndOverwrites)
{
    TSchemeOptions2 model;
    model.SetLanguageSuffix(QStringLiteral(".EN"));
    const ProfileFile big = ini("[BaseSection]\r\nItemCount=2\r\n[BaseItem01]\r\nName=a\r\nRuleType=ENUM\r\n"
                                "Rule.EN=0=Off\r\n[BaseItem02]\r\nName=b\r\n");
    const ProfileFile small = ini("[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nTitle.EN=new\r\n");
    model.LoadSettings(&big);
    model.LoadSettings(&small);
    ASSERT_EQ(model.GetItemLength(kPageBase), 1);
    const TSettingItem first = item(model, kPageBase, 0);
    EXPECT_TRUE(first.Name.isEmpty());
    EXPECT_EQ(first.Title, QStringLiteral("new"));
    EXPECT_EQ(first.nRuleValueCount, 0u);
}

TEST(MenuLoading, SerialConversionErrorEndsLoading)
{
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    TSchemeOptions2 model;
    model.SetLanguageSuffix(QStringLiteral(".EN"));
    const ProfileFile file =
        ini("[BaseSection]\r\nItemCount=2\r\n"
            "[BaseItem01]\r\nTitle.EN=Page length\r\nRuleType=SERIAL\r\nRule.EN=Min=0,Max=x,Step=1,DisplayAdd=0\r\n"
            "[AdvanceSection]\r\nItemCount=1\r\n");
    try {
        model.LoadSettings(&file);
        FAIL() << "the unreadable bound did not end the loading";
    } catch (const tq::EConvertError& e) {
        // What the general error report shows must say which rule could not be read.
        tq::ui::reportGeneralError(QString::fromUtf8(e.what()));
    }
    EXPECT_EQ(model.GetItemLength(kPageAdvance), 0); // pages after the error are not read
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].icon, tq::ui::MsgIcon::Error);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QLatin1String("'x'"))) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QLatin1String("Max")));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QLatin1String("Page length")));
}

TEST(MenuAccess, CopiesAndIndexBounds)
{
    TSchemeOptions2 model = loadMenu("[SubGroup01]\r\nItemCount=2\r\n[SubGroup01Item01]\r\nName=a\r\nDefault=4\r\n"
                                     "RuleType=ENUM\r\nRule.EN=4=Four,5=Five\r\n[SubGroup01Item02]\r\nName=b\r\n");
    EXPECT_EQ(model.GetItemLength(kPageSubGroup1), 2);
    EXPECT_EQ(model.GetItemLength(42), 0);

    TSettingItem copy;
    model.GetItem(kPageSubGroup1, 0, copy);
    copy.Name = QStringLiteral("changed");
    copy.RuleValues.RuleTitle[0] = QStringLiteral("changed");
    EXPECT_EQ(item(model, kPageSubGroup1, 0).Name, QStringLiteral("a"));
    EXPECT_EQ(model.GetTitleFromValue(kPageSubGroup1, 0, 4), QStringLiteral("Four"));

    for (int index : {-1, 2, 1000}) {
        TSettingItem keep;
        keep.Name = QStringLiteral("keep");
        model.GetItem(kPageSubGroup1, index, keep);
        EXPECT_EQ(keep.Name, QStringLiteral("keep")) << index;
        model.SetItem_ValueCurrent(kPageSubGroup1, index, 9); // ignored
        QString title = QStringLiteral("stale");
        model.GetTitleFromValue(kPageSubGroup1, index, title, 4);
        EXPECT_TRUE(title.isEmpty());
    }
    model.SetItem_ValueCurrent(kPageSubGroup1, 1, 5);
    EXPECT_EQ(item(model, kPageSubGroup1, 1).ValueCurrent, 5);
    EXPECT_EQ(item(model, kPageSubGroup1, 0).ValueCurrent, 4);

    model.SetAffirmReadDisableStatus(true);
    EXPECT_TRUE(model.GlobalInfos().AffirmReadDisable);
}

TEST(DriverSettings, ReadPolicyCarriesReadOnLastFailAndSwitchesTheNoReadBackMode)
{
    struct Case {
        const char* text;
        bool readOnLastFail;
    };
    const Case cases[] = {
        {"[GlobalSettings]\r\n", true}, // the default 1
        {"[GlobalSettings]\r\nReadOnLastFail=0\r\n", false},
        {"[GlobalSettings]\r\nReadOnLastFail=1\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TSchemeOptions2 model;
        const ProfileFile file = ini(c.text);
        model.LoadDriverSettings(&file);
        const tq::link::TReadPolicy policy = model.ReadPolicy();
        EXPECT_EQ(policy.bReadOnLastFail, c.readOnLastFail);
        ASSERT_NE(policy.pNoReadBack, nullptr);
        *policy.pNoReadBack = true; // as the worker does after a failed read
        EXPECT_TRUE(model.GlobalInfos().AffirmReadDisable);
    }
}

TEST(MenuAccess, BitSetTitleUsesTheNoText)
{
    TSchemeOptions2 model = loadMenu("[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nParameterCount=3\r\n"
                                     "RuleType=ENUM\r\nRule.EN=1=a,2=b,3=c\r\n");
    EXPECT_EQ(model.GetTitleFromValue(kPageBase, 0, (1 << 23) | (1 << 21)), QStringLiteral("1, 3"));
    model.SetNoText(QStringLiteral("\xe5\x90\xa6"));
    EXPECT_EQ(model.GetTitleFromValue(kPageBase, 0, 0), QStringLiteral("\xe5\x90\xa6"));
}

TEST(MenuFiles, LoadsUtf16AndUtf8FilesFromDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text =
        QString::fromUtf8("[GlobalSettings]\r\nPrinterName=\xe5\xbe\x97\xe5\x8a\x9b\r\nTimeOutPage=2000\r\n"
                          "[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\nTitle.JP=\xe5\x8d\xb0\xe5\xad\x97\r\n");
    const QString utf16 = dir.filePath(QStringLiteral("u16.Dat"));
    const QString utf8 = dir.filePath(QStringLiteral("u8.Dat"));
    {
        QFile f(utf16);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xFE", 2);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QFile g(utf8);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(text.toUtf8());
    }
    for (const QString& path : {utf16, utf8}) {
        TSchemeOptions2 model;
        model.SetLanguageSuffix(QStringLiteral(".JP"));
        model.LoadFromFile(path);
        model.LoadPrinterMenu(path);
        EXPECT_EQ(model.GlobalInfos().PrinterName, QString::fromUtf8("\xe5\xbe\x97\xe5\x8a\x9b"));
        EXPECT_EQ(model.GlobalInfos().TimeOutPage, 2000);
        EXPECT_EQ(item(model, kPageBase, 0).Title, QString::fromUtf8("\xe5\x8d\xb0\xe5\xad\x97"));
    }
}
