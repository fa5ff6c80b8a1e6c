#include "PrinterMenu.h"

#include "menu/ItemSetText.h"

#include <QDir>
#include <QFileInfo>

namespace tq::printerapp {

bool PrinterMenu::Load(const QString& modelFolder, const QString& modelName, const QString& language)
{
    const QDir folder(modelFolder);
    const QString settings = folder.filePath(modelName + QStringLiteral("_Settings.Dat"));
    if (!QFileInfo(settings).isFile())
        return false;
    m_model.SetLanguageSuffix(language);
    m_model.LoadFromFile(settings);
    // The items are in the settings file, unless the printer keeps the model's menu.
    const QString menuFile = folder.filePath(modelName + QStringLiteral("_Menu.Dat"));
    m_model.LoadPrinterMenu(QFileInfo(menuFile).isFile() ? menuFile : settings);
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
        view.maintenance = item.Icon.startsWith(QStringLiteral("Ink"), Qt::CaseInsensitive);
        view.settable = !view.maintenance && !view.choices.isEmpty() && item.nParameterByte != menu::kBitSetBytes;
        items.push_back(std::move(view));
    }
    return items;
}

QByteArray PrinterMenu::PageRequest(quint8 page) const
{
    return menu::TSchemeOptions2::HexString2AnsiString(m_model.PageRequestText(page), false);
}

bool PrinterMenu::TakeReply(quint8 page, const QByteArray& reply)
{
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
    for (int i = 0; i < m_model.GetItemLength(page) && std::size_t(i) < values.size(); ++i)
        m_model.SetItem_ValueCurrent(page, i, values[std::size_t(i)]);
}

std::optional<QByteArray> PrinterMenu::SetRequest(quint8 page, int index, int choice) const
{
    if (index < 0 || index >= m_model.GetItemLength(page))
        return std::nullopt;
    menu::TSettingItem item;
    m_model.GetItem(page, index, item);
    // A bit set is set by its mask of several choices, which a page of single choices has not.
    if (item.nParameterByte == menu::kBitSetBytes || choice < 0 || choice >= item.RuleValues.RuleValue.size())
        return std::nullopt;
    const QString text = menu::ItemSetText(m_model.GlobalInfos(), item, item.RuleValues.RuleValue[choice]);
    return menu::TSchemeOptions2::HexString2AnsiString(text, false);
}

} // namespace tq::printerapp
