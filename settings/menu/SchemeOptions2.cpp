#include "menu/SchemeOptions2.h"

#include "link/InstructionText.h"
#include "link/RWPrinter.h"
#include "menu/SettingRules.h"
#include "link/DebugText.h"
#include "profile/Profile.h"

#include <QFileInfo>
#include <chrono>
#include <limits>

namespace tq {

std::unique_ptr<menu::TSchemeOptions2> g_SchemeOptions;

} // namespace tq

namespace tq::menu {

namespace {

using tq::profile::ProfileFile;

constexpr char kGlobalSection[] = "GlobalSettings";

// Typed reads with the private-profile rules: a missing key or a malformed number gives the
// default. Numbers outside 32 bits count as malformed.
class SectionReader {
public:
    SectionReader(const ProfileFile& ini, std::string section)
        : m_ini(ini)
        , m_section(std::move(section))
    {
    }

    QString str(const QString& key, const char* def = "") const
    {
        return QString::fromUtf8(m_ini.readString(m_section, key.toStdString(), def));
    }
    qint32 int32(const char* key, qint32 def) const
    {
        const auto v = m_ini.readIntegerOpt(m_section, key);
        if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
            return def;
        return qint32(quint32(*v));
    }
    // Unsigned fields take the 32-bit pattern of the number, as a negative count would wrap.
    quint32 uint32(const char* key, quint32 def) const { return quint32(int32(key, qint32(def))); }
    bool boolean(const char* key, bool def) const
    {
        const auto v = m_ini.readIntegerOpt(m_section, key);
        return v ? *v != 0 : def;
    }
    QDateTime dateTime(const char* key) const
    {
        const auto t = m_ini.readDateTime(m_section, key);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            (t ? *t : std::chrono::system_clock::now()).time_since_epoch());
        return QDateTime::fromMSecsSinceEpoch(ms.count());
    }

private:
    const ProfileFile& m_ini;
    std::string m_section;
};

QString itemSection(const char* prefix, int k)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

// Item counts outside 0 ... 255 are brought into range: a page request holds at most 255 ids.
int clampItemCount(qint64 n, const char* section)
{
    if (n < 0)
        return 0;
    if (n > kMaxPageItems) {
        tq::link::debugLine(QStringLiteral("%1: ItemCount %2 is more than %3 items, only %3 are read")
                                .arg(QString::fromLatin1(section))
                                .arg(n)
                                .arg(kMaxPageItems));
        return kMaxPageItems;
    }
    return int(n);
}

} // namespace

void TSchemeOptions2::LoadFromFile(const QString& FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    const ProfileFile ini = ProfileFile::load(FileName.toStdString());
    LoadDriverSettings(&ini);
}

void TSchemeOptions2::LoadPrinterMenu(const QString& FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    const ProfileFile ini = ProfileFile::load(FileName.toStdString());
    LoadSettings(&ini);
}

void TSchemeOptions2::LoadDriverSettings(const ProfileFile* Ini)
{
    if (!Ini)
        return;
    m_strLangStrTail = m_strLanguageSuffix;

    const SectionReader g(*Ini, kGlobalSection);
    TTagSections& s = m_Sections;
    s.PrinterName = g.str(QStringLiteral("PrinterName"), defaults::kPrinterName);
    s.MenuVersion = g.int32("MenuVersion", defaults::kMenuVersion);
    s.nSectionCount = g.uint32("SectionCount", 0);
    s.EnterInstruction = g.str(QStringLiteral("EnterInstruction"), defaults::kEnterInstruction);
    s.SaveInstruction = g.str(QStringLiteral("SaveInstruction"), defaults::kSaveInstruction);
    s.InstructionTail = g.str(QStringLiteral("InstructionTail"), defaults::kInstructionTail);
    s.InstructionGetValueClass = g.str(QStringLiteral("GetInstructionClass"), defaults::kGetInstructionClass);
    s.AffirmReadDisable = g.boolean("AffirmReadDisable", false);
    s.ReadOnLastFail = g.int32("ReadOnLastFail", defaults::kReadOnLastFail);
    s.TimeOutItem = g.int32("TimeOutItem", defaults::kTimeOutItem);
    s.TimeOutPage = g.int32("TimeOutPage", defaults::kTimeOutPage);
    s.WriteReadDelay = g.uint32("WriteReadDelay", defaults::kWriteReadDelay);
    s.ReadMenuDelay = g.uint32("ReadMenuDelay", defaults::kReadMenuDelay);
    s.SleepBeforeRead = g.uint32("SleepBeforeRead", defaults::kSleepBeforeRead);
    s.ClearBeforeReadMenu = g.boolean("ClearBeforeReadMenu", defaults::kClearBeforeReadMenu);
    s.MultiReadRetry = g.boolean("MultiReadRetry", false);
    s.CleanSleeptime = g.uint32("CleanSleeptime", defaults::kCleanSleeptime);
    s.DeepcleanSleeptime = g.uint32("DeepcleanSleeptime", defaults::kDeepcleanSleeptime);
    s.RollercleanTime = g.uint32("RollercleanTime", defaults::kRollercleanTime);
    s.ChangeHeadTime = g.uint32("ChangeHeadTime", defaults::kChangeHeadTime);
    s.ChangeBoxTime = g.uint32("ChangeBoxTime", defaults::kChangeBoxTime);
    s.DeepcleanIntervaltime = g.uint32("DeepcleanIntervaltime", defaults::kDeepcleanIntervaltime);
    s.LastDeepcleantime = g.dateTime("LastDeepcleantime");
    s.NewPrinterSleeptime = g.uint32("NewPrinterSleeptime", defaults::kNewPrinterSleeptime);
    s.DriverVersion = g.str(QStringLiteral("DriverVersion"), defaults::kDriverVersion);
    s.WebAddress = g.str(QStringLiteral("WebAddress"), defaults::kWebAddress);
    s.LenBM = g.int32("LenBM", defaults::kLenBM);
    s.LenLock = g.int32("LenLock", defaults::kLenLock);
    s.ReturnPrefix =
        tq::link::HexString2AnsiString(g.str(QStringLiteral("ReturnPrefix"), defaults::kReturnPrefix), false);

    ReadIndexItem(*Ini, "BaseItemME", kPageBase);
}

void TSchemeOptions2::LoadSettings(const ProfileFile* Ini)
{
    if (!Ini)
        return;
    m_strLangStrTail = m_strLanguageSuffix;

    ReadIndexItem(*Ini, "BaseItem00", kPageAdvance);
    ReadIndexItem(*Ini, "BaseItem99", kPageMaintenance);

    for (const TMenuPageSections& page : kMenuPages) {
        ArrSettingItems& items = *PageItems(page.page);
        const int n = clampItemCount(Ini->readInteger(page.countSection, "ItemCount", 0), page.countSection);
        items.resize(n);
        for (int k = 1; k <= n; ++k)
            ReadItem(*Ini, itemSection(page.itemPrefix, k), page.readsExplain, items[k - 1]);
    }
}

void TSchemeOptions2::ReadIndexItem(const ProfileFile& ini, const char* section, int entry)
{
    const SectionReader r(ini, section);
    TSettingItem& item = m_IndexItems[std::size_t(entry)];
    item.Name = r.str(QStringLiteral("Name"));
    item.Icon = r.str(QStringLiteral("Icon"));
    item.Title = r.str(QStringLiteral("Title") + m_strLangStrTail);
    item.Note = r.str(QStringLiteral("Note") + m_strLangStrTail);
}

void TSchemeOptions2::ReadItem(const ProfileFile& ini, const QString& section, bool readsExplain,
                               TSettingItem& item) const
{
    const SectionReader r(ini, section.toStdString());
    item = TSettingItem{};
    item.TaskIndex = r.int32("TaskIndex", 0);
    item.Name = r.str(QStringLiteral("Name"));
    item.Icon = r.str(QStringLiteral("Icon"));
    item.Title = r.str(QStringLiteral("Title") + m_strLangStrTail);
    item.Note = r.str(QStringLiteral("Note") + m_strLangStrTail);
    if (readsExplain)
        item.Explain = r.str(QStringLiteral("Explain") + m_strLangStrTail);
    item.GetInstruction = r.str(QStringLiteral("GetInstruction"));
    item.SetInstruction = r.str(QStringLiteral("SetInstruction"));
    item.nParameterByte = r.uint32("ParameterCount", 1);
    item.RuleType = r.str(QStringLiteral("RuleType"));
    item.RuleString = r.str(QStringLiteral("Rule") + m_strLangStrTail);
    item.ValueDefault = r.int32("Default", 0);
    item.iSubGroup = r.int32("SubGroup", 0);
    item.ValueCurrent = item.ValueDefault;
    ParseItemRule(item);
}

ArrSettingItems* TSchemeOptions2::PageItems(quint8 page)
{
    switch (page) {
    case kPageAdvance:
        return &m_AdvanceItems;
    case kPageBaseStart:
    case kPageBase:
    case kPageBaseValues:
        return &m_BaseItems;
    case kPageMaintenance:
        return &m_Maintenance;
    case kPageSubGroup1:
        return &m_CustomItems;
    case kPageSubGroup2:
        return &m_CustomItems2;
    case kPageSubGroup64:
        return &m_CustomItems64;
    default:
        return nullptr;
    }
}

const ArrSettingItems* TSchemeOptions2::PageItems(quint8 page) const
{
    return const_cast<TSchemeOptions2*>(this)->PageItems(page);
}

void TSchemeOptions2::GetIndexItem(quint8 page, TSettingItem& item) const
{
    item = page < kIndexItemCount ? m_IndexItems[page] : TSettingItem{};
}

void TSchemeOptions2::GetItem(quint8 page, int index, TSettingItem& item) const
{
    const ArrSettingItems* items = PageItems(page);
    if (items && index >= 0 && index < items->size())
        item = (*items)[index];
}

int TSchemeOptions2::GetItemLength(quint8 page) const
{
    const ArrSettingItems* items = PageItems(page);
    return items ? int(items->size()) : 0;
}

void TSchemeOptions2::SetItem_ValueCurrent(quint8 page, int index, qint32 value)
{
    ArrSettingItems* items = PageItems(page);
    if (items && index >= 0 && index < items->size())
        (*items)[index].ValueCurrent = value;
}

void TSchemeOptions2::SetAffirmReadDisableStatus(bool bStatus)
{
    m_Sections.AffirmReadDisable = bStatus;
}

tq::link::TReadPolicy TSchemeOptions2::ReadPolicy()
{
    return {m_Sections.ReadOnLastFail != 0, &m_Sections.AffirmReadDisable};
}

void TSchemeOptions2::GetTitleFromValue(quint8 page, int index, QString& title, qint32 value) const
{
    title.clear();
    const ArrSettingItems* items = PageItems(page);
    if (items && index >= 0 && index < items->size())
        title = TitleFromValue((*items)[index], value, m_strNoText);
}

QString TSchemeOptions2::GetTitleFromValue(quint8 page, int index, qint32 value) const
{
    QString title;
    GetTitleFromValue(page, index, title, value);
    return title;
}

QByteArray TSchemeOptions2::HexString2AnsiString(const QString& strHexString, bool bVisibleConv)
{
    return tq::link::HexString2AnsiString(strHexString, bVisibleConv);
}

int TSchemeOptions2::FindMem(const void* pSub, const void* pMem, int size1, int size2)
{
    return tq::link::FindMem(pSub, pMem, size1, size2);
}

} // namespace tq::menu
