#include "dialogs/SetGroupItem.h"

#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/FormFont.h"
#include "dialogs/GroupRoads.h"
#include "dialogs/GroupDialogParts.h"
#include "link/InstructionText.h"
#include "link/ProgramValues.h"
#include "menu/ItemSetText.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include "debug/Debug.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

using tq::ui::MsgIcon;
using tq::ui::messageBox;

namespace {

// Design geometry: two rows of four item panels above the note and the buttons.
constexpr int kWidth = 695;
constexpr int kHeight = 440;
constexpr int kHeightTwoRows = 468;
constexpr int kHeightOneRow = 300;
constexpr int kPanelLefts[] = {3, 174, 345, 519};
constexpr int kPanelTops[] = {8, 167};
constexpr int kPanelsPerRow = 4;
constexpr int kRightMargin = 10; // dialog width := last shown panel's right + this
constexpr int kNoteHeight = 70;
constexpr int kBottomHeight = 44;
constexpr int kLastSubGroupPage = tq::menu::kPageSubGroup64;

QString withCaption(const QString& note, const QString& caption)
{
    // The note is a format with one string argument; other "%" stay as they are, so a menu
    // text can never make the format read an argument it was not given.
    QString text;
    bool used = false;
    for (int i = 0; i < note.size(); ++i) {
        if (note[i] == QLatin1Char('%') && i + 1 < note.size()) {
            const QChar next = note[i + 1];
            if (next == QLatin1Char('%')) {
                text += QLatin1Char('%');
                ++i;
                continue;
            }
            if (next == QLatin1Char('s') && !used) {
                text += caption;
                used = true;
                ++i;
                continue;
            }
        }
        text += note[i];
    }
    return text;
}

} // namespace

TFormSetGroupItem::TFormSetGroupItem(QWidget* parent, tq::dialogs::GroupRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_roads(roads ? *roads : tq::dialogs::DefaultGroupRoads())
{
    setObjectName(QStringLiteral("FormSetGroupItem"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    setFixedSize(kWidth, kHeight);
    pnl3 = new QWidget(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl3->setGeometry(0, 0, kWidth, kPanelTops[1] + tq::dialogs::kItemPanelHeight + 8);
    for (int k = 0; k < kPanels; ++k) {
        const tq::dialogs::ItemPanel panel = tq::dialogs::MakeItemPanel(pnl3, k + 1, kPanelLefts[k % kPanelsPerRow],
                                                                        kPanelTops[k / kPanelsPerRow], true);
        panel.pnlItem->hide();
        pnlItem[k] = panel.pnlItem;
        lblName[k] = panel.lblName;
        lst[k] = panel.lst;
    }

    pnl4 = new QWidget(this);
    pnl4->setObjectName(QStringLiteral("pnl4"));
    m_parts = tq::dialogs::MakeNoteAndButtons(pnl4, this);
    grp1 = m_parts.grp1;
    lblInfo = m_parts.lblInfo;
    pnlBottom = m_parts.pnlBottom;
    btnSet = m_parts.btnSet;
    btnCancel = m_parts.btnCancel;
    connect(btnSet, &QPushButton::clicked, this, &TFormSetGroupItem::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormSetGroupItem::btnCancelClick);
    tq::dialogs::EnterPresses(this, btnSet);
    LayoutLower();

    FormCreate();
}

TFormSetGroupItem::~TFormSetGroupItem() = default;

void TFormSetGroupItem::FormCreate()
{
    grp1->setTitle(g_GlobalString.ParametersNoteTitle);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
}

void TFormSetGroupItem::LayoutLower()
{
    // The note and the buttons sit below the panels that are shown, across the whole width.
    const int bottomTop = height() - kBottomHeight;
    const int noteTop = bottomTop - kNoteHeight;
    pnl4->setGeometry(0, noteTop, width(), kNoteHeight);
    tq::dialogs::LayoutNoteAndButtons(m_parts, width(), 0, kNoteHeight - 4, bottomTop, kBottomHeight);
}

void TFormSetGroupItem::SetParameters(const QString& strCaption, int iSubGroup)
{
    setWindowTitle(strCaption);
    // Checked before narrowing to a byte, so no sub group can wrap round onto another page.
    const qint64 page = qint64(iSubGroup) + tq::menu::kSubGroupPageBase;
    if (page > kLastSubGroupPage || page <= tq::menu::kSubGroupPageBase)
        throw ESubGroupOutOfIndex(QStringLiteral("SubGroup out of index: %1").arg(iSubGroup).toStdString());
    m_pm = quint8(page);
}

void TFormSetGroupItem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is not a new opening: the user's choices stay.
    if (!event->spontaneous())
        FormShow();
}

void TFormSetGroupItem::FormShow()
{
    m_iItems = tq::g_SchemeOptions ? tq::g_SchemeOptions->GetItemLength(m_pm) : 0;
    const int height = m_iItems > kPanelsPerRow ? kHeightTwoRows : kHeightOneRow;
    // The width ends after the last panel of the first row that is shown; four items (or
    // none) take the design width.
    int width = kWidth;
    if (m_iItems >= 1 && m_iItems != kPanelsPerRow) {
        const QWidget* last = pnlItem[std::min(m_iItems, kPanelsPerRow) - 1];
        width = last->x() + last->width() + kRightMargin;
    }
    setFixedSize(width, height);
    LayoutLower();

    grp1->setTitle(g_GlobalString.ParametersNoteTitle);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
    btnCancel->setText(g_GlobalString.ParametersBtnCancel);

    tq::menu::TSettingItem item;
    lblInfo->clear();
    if (m_iItems > 0) {
        tq::g_SchemeOptions->GetItem(m_pm, 0, item);
        lblInfo->setText(withCaption(item.Note, windowTitle()));
    }

    for (int k = 0; k < kPanels; ++k) {
        lst[k]->clear();
        // Panels of an earlier, larger sub group are hidden again.
        if (k >= m_iItems) {
            pnlItem[k]->hide();
            continue;
        }
        tq::g_SchemeOptions->GetItem(m_pm, k, item);
        pnlItem[k]->show();
        lblName[k]->setText(item.Title);
        tq::dialogs::NameBy(lst[k], lblName[k]);
        lst[k]->addItems(item.RuleValues.RuleTitle);
    }
    MarkGroupValues();
}

void TFormSetGroupItem::MarkGroupValues()
{
    QString port;
    bool online = false;
    m_roads.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (!online || !port.contains(QLatin1String("USB")))
        return;
    // A failed read leaves the values held before, which the lists then show.
    const int index = m_roads.FindUSBPrinterIndex(port);
    if (index >= 0) {
        tq::dialogs::ExchangeGuard guard(m_bBusy, {pnl3, btnSet, btnCancel});
        m_roads.GetPrinterValues_ForPage(index, m_pm);
    }
    tq::menu::TSettingItem item;
    for (int k = 0; k < std::min(m_iItems, int(kPanels)); ++k) {
        tq::g_SchemeOptions->GetItem(m_pm, k, item);
        MarkListValue(lst[k], item, item.ValueCurrent);
    }
}

void TFormSetGroupItem::MarkListValue(QListWidget* list, const tq::menu::TSettingItem& item, qint32 value)
{
    list->clearSelection();
    list->setCurrentRow(-1);
    const QList<qint32>& values = item.RuleValues.RuleValue;
    for (int i = 0; i < values.size() && i < list->count(); ++i) {
        if (values[i] == value)
            list->setCurrentRow(i);
    }
}

QString TFormSetGroupItem::BuildGroupPart(int b, int chosen) const
{
    if (chosen < 0)
        return QString();
    tq::menu::TSettingItem item;
    tq::g_SchemeOptions->GetItem(m_pm, b, item);
    if (chosen >= item.RuleValues.RuleValue.size())
        return QString();
    QString text = item.SetInstruction.trimmed();
    const QString value = tq::menu::ValueBytesText(item.nParameterByte, item.RuleValues.RuleValue[chosen]);
    if (!value.isEmpty())
        text += QLatin1Char(' ') + value;
    return text + QLatin1Char(' ') + tq::g_SchemeOptions->GlobalInfos().InstructionTail + QLatin1Char(' ');
}

void TFormSetGroupItem::btnSetClick()
{
    if (!tq::g_SchemeOptions)
        return;
    const auto& sections = tq::g_SchemeOptions->GlobalInfos();
    QString text = sections.EnterInstruction + QLatin1Char(' ');
    for (int b = 0; b < std::min(m_iItems, int(kPanels)); ++b)
        text += BuildGroupPart(b, tq::dialogs::chosenRow(lst[b]));
    text += sections.SaveInstruction;
    const QByteArray bytes = tq::link::HexString2AnsiString(text, false);

    QString port;
    bool online = false;
    m_roads.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (!online) {
        messageBox(g_GlobalString.PrinterNotFound, g_GlobalString.HintTitle, MsgIcon::Error);
        return;
    }
    // Only the USB road can take the combined instruction.
    if (!port.contains(QLatin1String("USB")))
        return;
    const int index = m_roads.FindUSBPrinterIndex(port);
    tq::debug::line(QStringLiteral("準備寫入命令：%1").arg(text).toStdString());
    if (index >= 0 && m_roads.DoWriteUSBPrinter(bytes, index)) {
        btnCancel->setText(g_GlobalString.ParametersBtnReturn);
        messageBox(g_GlobalString.SetPrinterSuccess, g_GlobalString.HintTitle, MsgIcon::Information);
        accept();
        return;
    }
    messageBox(g_GlobalString.SetPrinterFail, g_GlobalString.HintTitle, MsgIcon::Error);
}

void TFormSetGroupItem::btnCancelClick()
{
    reject();
}

void TFormSetGroupItem::reject()
{
    if (!m_bBusy)
        QDialog::reject();
}
