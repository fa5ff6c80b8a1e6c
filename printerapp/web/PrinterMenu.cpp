/*
 * Gives the web code a menu model as plain copies and ready-made bytes. After Load() has filled
 * the model, values run in a loop: PageRequest() yields the bytes to send, TakeReply() decodes the
 * answer into the model, and Values() with SetValues() carries the result over to another copy of
 * the menu. The set requests compose bytes and leave the model as it is; a new value shows after
 * the page is read back. Nothing here locks or talks to the printer.
 */
#include "PrinterMenu.h"

#include "menu/InvoiceTypeSetText.h"

#include "link/InstructionText.h"
#include "menu/ItemSetText.h"
#include "menu/MenuPages.h"

#include <QDir>
#include <QFileInfo>

namespace tq::printerapp {

namespace {

// The page of the group an item opens: 127 plus its group's number, within the page table.
quint8 groupPageOf(const menu::TSettingItem& item)
{
    // Tested as an int before it is narrowed: group 200 gives 327, which as a quint8 would wrap to
    // 71 and name another page.
    const int page = menu::kSubGroupPageBase + item.iSubGroup;
    return item.iSubGroup > 0 && page < menu::kIndexItemCount ? quint8(page) : 0;
}

// The sub group whose paper types from value index 3 on have parameters of their own.
constexpr qint32 kSubGroupInvoice = 64;

int invoiceTypeOf(const menu::TSettingItem& item)
{
    if (item.iSubGroup != kSubGroupInvoice)
        return 0;
    // The type is the value's position in the rule, not the value itself. A value the rule does
    // not list has index -1 and gives 0.
    const qsizetype index = item.RuleValues.RuleValue.indexOf(item.ValueCurrent);
    // Types beyond 4 show the booklet height, as the settings program's dialog keeps it shown.
    return index >= menu::invoice::kValueIndexWithBooklet      ? menu::invoice::kValueIndexWithBooklet
           : index == menu::invoice::kValueIndexWithoutBooklet ? menu::invoice::kValueIndexWithoutBooklet
                                                               : 0;
}

} // namespace

bool PrinterMenu::Load(const QString& modelFolder, const QString& modelName, const QString& language,
                       const QString& menuFile)
{
    const QDir folder(modelFolder);
    const QString settings = folder.filePath(modelName + QStringLiteral("_Settings.Dat"));
    if (!QFileInfo(settings).isFile())
        return false;
    m_model.SetLanguageSuffix(language);
    m_model.LoadFromFile(settings);
    // The items are in the settings file, unless the printer keeps the model's menu.
    const QString shipped = folder.filePath(modelName + QStringLiteral("_Menu.Dat"));
    const QString menu = !menuFile.isEmpty() && QFileInfo(menuFile).isFile() ? menuFile
                         : QFileInfo(shipped).isFile()                       ? shipped
                                                                             : settings;
    try {
        m_model.LoadPrinterMenu(menu);
    } catch (const EConvertError&) {
        // A rule without its bounds ends the loading; such a menu is not shown.
        return false;
    }
    return m_model.GetItemLength(menu::kPageBase) > 0;
}

std::vector<MenuItem> PrinterMenu::Items(quint8 page) const
{
    std::vector<MenuItem> items;
    for (int i = 0; i < m_model.GetItemLength(page); ++i) {
        menu::TSettingItem item;
        m_model.GetItem(page, i, item);
        MenuItem view;
        view.index = i;
        view.name = item.Name;
        view.title = item.Title;
        view.note = item.Note;
        view.icon = item.Icon;
        view.value = item.ValueCurrent;
        if (item.ValueCurrent != menu::kNoValue)
            view.valueTitle = m_model.GetTitleFromValue(page, i, item.ValueCurrent);
        view.choices = item.RuleValues.RuleValue;
        view.choiceTitles = item.RuleValues.RuleTitle;
        // An item whose icon name starts with "Ink", in upper or lower case, is a task, and
        // settable below is then false even when it has choices.
        view.maintenance = item.Icon.startsWith(QStringLiteral("Ink"), Qt::CaseInsensitive);
        view.bitSet = item.nParameterByte == menu::kBitSetBytes;
        view.settable = !view.maintenance && !view.choices.isEmpty();
        const quint8 group = groupPageOf(item);
        // A group page without items is dropped, so it is not offered as a link.
        view.groupPage = group && m_model.GetItemLength(group) > 0 ? group : 0;
        view.invoiceType = item.ValueCurrent == menu::kNoValue ? 0 : invoiceTypeOf(item);
        items.push_back(std::move(view));
    }
    return items;
}

int PrinterMenu::InvoiceType() const
{
    for (const quint8 page : {menu::kPageBase, menu::kPageAdvance})
        for (const MenuItem& item : Items(page))
            if (item.invoiceType)
                return item.invoiceType;
    return 0;
}

QByteArray PrinterMenu::PageRequest(quint8 page) const
{
    return menu::TSchemeOptions2::HexString2AnsiString(m_model.PageRequestText(page), false);
}

bool PrinterMenu::TakeReply(quint8 page, const QByteArray& reply)
{
    // Bytes ahead of the prefix are cut off: with the prefix at 3, a reply of 20 bytes gives a
    // frame of 17. An empty prefix is refused because indexOf finds it at 0 in whatever came.
    const QByteArray& prefix = m_model.GlobalInfos().ReturnPrefix;
    const qsizetype at = reply.indexOf(prefix);
    if (prefix.isEmpty() || at < 0)
        return false;
    const QByteArray frame = reply.mid(at);
    m_model.SetAllCurrentValues_ForPage(frame.constData(), page, qint32(frame.size()));
    return true;
}

menu::TSettingItem PrinterMenu::SettingItem(quint8 page, int index) const
{
    menu::TSettingItem item;
    if (index >= 0 && index < m_model.GetItemLength(page))
        m_model.GetItem(page, index, item);
    return item;
}

qint32 PrinterMenu::Value(quint8 page, int index) const
{
    menu::TSettingItem item;
    m_model.GetItem(page, index, item);
    return item.ValueCurrent;
}

std::vector<qint32> PrinterMenu::Values(quint8 page) const
{
    std::vector<qint32> values;
    for (int i = 0; i < m_model.GetItemLength(page); ++i)
        values.push_back(Value(page, i));
    return values;
}

void PrinterMenu::SetValues(quint8 page, const std::vector<qint32>& values)
{
    // Values are matched to items by position, so they must come from a menu with the same item
    // order. The loop ends with the shorter of the two.
    for (int i = 0; i < m_model.GetItemLength(page) && std::size_t(i) < values.size(); ++i)
        m_model.SetItem_ValueCurrent(page, i, values[std::size_t(i)]);
}

std::optional<qint32> PrinterMenu::ValueOfChoice(quint8 page, int index, int choice) const
{
    if (index < 0 || index >= m_model.GetItemLength(page))
        return std::nullopt;
    menu::TSettingItem item;
    m_model.GetItem(page, index, item);
    // A bit set is refused because its value combines several choices; MaskOfOptions() serves it.
    // For a rule of 0, 5, 9, choice 2 gives 9.
    if (item.nParameterByte == menu::kBitSetBytes || choice < 0 || choice >= item.RuleValues.RuleValue.size())
        return std::nullopt;
    return item.RuleValues.RuleValue[choice];
}

std::optional<qint32> PrinterMenu::MaskOfOptions(quint8 page, int index, const std::vector<int>& options) const
{
    if (index < 0 || index >= m_model.GetItemLength(page))
        return std::nullopt;
    menu::TSettingItem item;
    m_model.GetItem(page, index, item);
    if (item.nParameterByte != menu::kBitSetBytes)
        return std::nullopt;
    qint32 mask = 0;
    for (const int k : options) {
        // Options 0 and 2 give bits 23 and 21, so the mask is 0xA00000. An empty list gives 0,
        // everything off; one unknown option drops the whole mask.
        const qint32 bit = k < item.RuleValues.RuleValue.size() ? menu::BitSetOptionBit(k) : 0;
        if (!bit)
            return std::nullopt;
        mask |= bit;
    }
    return mask;
}

std::optional<QByteArray> PrinterMenu::SetRequest(quint8 page, int index, qint32 value) const
{
    if (index < 0 || index >= m_model.GetItemLength(page))
        return std::nullopt;
    // value goes in unchecked against the item's rule, so a form's choice has to become a value
    // through ValueOfChoice() or MaskOfOptions() first.
    menu::TSettingItem item;
    m_model.GetItem(page, index, item);
    return menu::TSchemeOptions2::HexString2AnsiString(menu::ItemSetText(m_model.GlobalInfos(), item, value), false);
}

std::optional<QByteArray> PrinterMenu::GroupSetRequest(quint8 page,
                                                       const std::vector<std::pair<int, qint32>>& values) const
{
    const auto& g = m_model.GlobalInfos();
    // Two items give enter, part, tail, part, tail, save: one save covers them together. An index
    // outside the page drops the whole instruction rather than that item.
    QStringList text{g.EnterInstruction};
    for (const auto& [index, value] : values) {
        if (index < 0 || index >= m_model.GetItemLength(page))
            return std::nullopt;
        menu::TSettingItem item;
        m_model.GetItem(page, index, item);
        text << menu::ItemSetPart(item, value) << g.InstructionTail;
    }
    text << g.SaveInstruction;
    return menu::TSchemeOptions2::HexString2AnsiString(link::JoinInstructionText(text), false);
}

} // namespace tq::printerapp
