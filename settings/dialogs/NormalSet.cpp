#include "dialogs/NormalSet.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/InkSetRoads.h"
#include "dialogs/ItemForm.h"
#include "dialogs/NormalSetRoads.h"
#include "link/ProgramValues.h"
#include "link/RawJobs.h"
#include "link/UsbPrinterPort.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include "debug/Debug.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

using tq::ui::MsgIcon;
using tq::dialogs::ink::Hint;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 260;

} // namespace

TNormalSet::TNormalSet(QWidget* parent, tq::dialogs::NormalSetRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_USBPort(std::make_unique<tq::link::TUSBPrinterPort>(false))
    , m_roads(roads ? *roads : tq::dialogs::DefaultNormalSetRoads())
{
    setObjectName(QStringLiteral("NormalSet"));
    tq::dialogs::FixedFrame(this);
    setFixedSize(kWidth, kHeight);
    setFont(tq::dialogs::FormFont());
    QFont bold = font();
    bold.setBold(true);

    lblReturnInfo = new QLabel(this);
    lblReturnInfo->setObjectName(QStringLiteral("lblReturnInfo"));
    lblReturnInfo->setWordWrap(true);
    lblReturnInfo->setGeometry(12, 10, kWidth - 24, 40);
    lblReturn = new QLabel(this);
    lblReturn->setObjectName(QStringLiteral("lblReturn"));
    lblReturn->setFont(bold);
    lblReturn->setWordWrap(true);
    lblReturn->setGeometry(12, 54, kWidth - 24, 40);
    grpInfo = new QGroupBox(this);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    grpInfo->setGeometry(12, 100, kWidth - 24, 100);
    lblInfo = new QLabel(grpInfo);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setGeometry(10, 20, grpInfo->width() - 20, grpInfo->height() - 28);
    btnSet = new QPushButton(this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(kWidth / 2 - 110, kHeight - 44, 100, 28);
    connect(btnSet, &QPushButton::clicked, this, &TNormalSet::btnSetClick);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(kWidth / 2 + 10, kHeight - 44, 100, 28);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    tq::dialogs::EnterPresses(this, btnSet);

    tq::dialogs::LoadCurrentItem(m_item);
    setWindowTitle(g_GlobalString.ParametersCaption);
    lblReturnInfo->setText(m_item.Explain);
    grpInfo->setTitle(g_GlobalString.ParametersNoteTitle);
    lblInfo->setText(m_item.Note);
    btnCancel->setText(g_GlobalString.ParametersBtnCancel);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
}

TNormalSet::~TNormalSet() = default;

void TNormalSet::btnSetClick()
{
    // The read-back keeps window messages flowing; a second press meanwhile would start a
    // second exchange with the printer.
    if (m_bSetting)
        return;
    const QScopedValueRollback setting(m_bSetting, true);
    const QString text = m_item.SetInstruction.trimmed();
    const QByteArray bytes = tq::menu::TSchemeOptions2::HexString2AnsiString(text, false);

    // The base page is the local-port page of start mode 100: the bytes go to the chosen port.
    if (tq::g_iMenuPage == tq::menu::kPageBase) {
        if (m_roads.WritePortFile(bytes, tq::g_strCurrentPort))
            Hint(g_GlobalString.SetPrinterSuccessI, MsgIcon::Information);
        else
            Hint(g_GlobalString.SetPrinterFail, MsgIcon::Error);
        return;
    }

    QString port;
    bool online = false;
    m_roads.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (!online) {
        Hint(g_GlobalString.PrinterNotFound, MsgIcon::Error);
        return;
    }
    const int index = port.contains(QLatin1String("USB")) ? m_roads.FindUSBPrinterIndex(port) : -1;
    if (index < 0) {
        // No USB road: a raw job, whose outcome the printer cannot confirm.
        if (m_roads.PrintRawJob(tq::g_strPrinterName, bytes, QString::fromLatin1(tq::link::kPrinterSettingJobName)))
            Hint(g_GlobalString.SetPrinterCantAffirm, MsgIcon::Information);
        else
            Hint(g_GlobalString.SetPrinterFailRetry, MsgIcon::Error);
        return;
    }

    tq::debug::line(QStringLiteral("參數設置: 準備設置選項（%1）指令：%2").arg(m_item.Title, text).toStdString());
    if (!m_roads.DoWriteUSBPrinter(bytes, index)) {
        Hint(g_GlobalString.SetPrinterFail, MsgIcon::Error);
        return;
    }
    if (m_item.Icon == QLatin1String("Ink_Adjust")) {
        Hint(g_GlobalString.SetPrinterSuccessI, MsgIcon::Information);
        return;
    }
    m_bHasSetPrinter = true;
    const auto& sections = tq::g_SchemeOptions->GlobalInfos();
    m_roads.Sleep(int(sections.SleepBeforeRead));
    if (ReadBack(index, text) || sections.AffirmReadDisable) {
        btnCancel->setText(g_GlobalString.ParametersBtnReturn);
        lblReturn->setText(m_iPrinterItemValue);
    } else {
        Hint(g_GlobalString.SetPrinterTimeout, MsgIcon::Error);
    }
}

bool TNormalSet::ReadBack(int iUSBPrinter, const QString& strInstruction)
{
    m_iPrinterItemValue.clear();
    QByteArray reply(kReplyRoom, '\0');
    int received = 0;
    if (!m_roads.ReadBack(iUSBPrinter, strInstruction, tq::g_SchemeOptions->GlobalInfos().WriteReadDelay, reply,
                          received)) {
        tq::debug::line("從打印機的返回數據頭部找不到正確的指令，返回不正確！");
        return false;
    }
    const QStringList& titles = m_item.RuleValues.RuleTitle;
    const int start = titles.size() > 0 ? titles[0].trimmed().toInt() : 0;
    const int count = titles.size() > 1 ? titles[1].trimmed().toInt() : 0;
    m_iPrinterItemValue = ReplyBytesText(reply, received, start, count);
    return true;
}

QString TNormalSet::ReplyBytesText(const QByteArray& reply, int nReceived, int start, int count)
{
    QString text;
    if (count <= 0)
        return text;
    // Clamp to the buffer in 64-bit terms, so a rule's huge start or count cannot overflow.
    const qint64 first = std::max<qint64>(start, 0);
    const qint64 last = std::min<qint64>(qint64(start) + count, reply.size());
    const int received = std::clamp(nReceived, 0, int(reply.size()));
    for (qint64 pos = first; pos < last; ++pos) {
        const quint8 byte = pos < received ? quint8(reply[int(pos)]) : 0;
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}
