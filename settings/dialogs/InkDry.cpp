#include "dialogs/InkDry.h"

#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/FormFont.h"
#include "dialogs/ItemForm.h"
#include "dialogs/InkSetRoads.h"
#include "dialogs/InkSetScale.h"
#include "link/InkInstructions.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/UsbPrinterPort.h"
#include "link/WaitingIndicator.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

using tq::ui::MsgIcon;
using tq::ui::messageBox;
namespace ink = tq::dialogs::ink;
namespace instr = tq::link::instr;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 300;

} // namespace

TInkDry::TInkDry(QWidget* parent, tq::dialogs::InkSetRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_USBPort(std::make_unique<tq::link::TUSBPrinterPort>(false))
    , m_roads(roads ? *roads : tq::dialogs::DefaultInkSetRoads())
{
    setObjectName(QStringLiteral("InkDry"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    setWindowTitle(QStringLiteral("墨水晾干等待时间"));
    setFixedSize(kWidth, kHeight);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblTitle->setGeometry(16, 12, kWidth - 32, 36);
    trckbrTime = new QSlider(Qt::Horizontal, this);
    trckbrTime->setObjectName(QStringLiteral("trckbrTime"));
    trckbrTime->setGeometry(24, 56, kWidth - 48, 28);
    trckbrTime->setRange(0, kPositions - 1);
    trckbrTime->setPageStep(1);
    trckbrTime->setTickPosition(QSlider::TicksBelow);
    trckbrTime->setTickInterval(1);
    lblTime = new QLabel(this);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setGeometry(8, 86, kWidth - 16, 20);
    tq::dialogs::PlaceScaleMarks(lblTime, trckbrTime,
                                 {QStringLiteral("0s"), QStringLiteral("0.5s"), QStringLiteral("1s"),
                                  QStringLiteral("1.5s"), QStringLiteral("2s")});

    grpInfo = new QGroupBox(this);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    grpInfo->setGeometry(16, 116, kWidth - 32, 120);
    lblInfo = new QLabel(grpInfo);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setGeometry(10, 22, grpInfo->width() - 20, grpInfo->height() - 30);

    const int buttonY = kHeight - 48;
    btnRead = new QPushButton(this);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    btnRead->setGeometry(kWidth / 2 - 170, buttonY, 100, 30);
    btnSet = new QPushButton(this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(kWidth / 2 - 50, buttonY, 100, 30);
    btnSet->setEnabled(false);
    btnReturn = new QPushButton(this);
    btnReturn->setObjectName(QStringLiteral("btnReturn"));
    btnReturn->setGeometry(kWidth / 2 + 70, buttonY, 100, 30);

    connect(btnSet, &QPushButton::clicked, this, &TInkDry::btnSetClick);
    connect(btnRead, &QPushButton::clicked, this, &TInkDry::btnReadClick);
    connect(btnReturn, &QPushButton::clicked, this, &QDialog::reject);
    // Only the user's moves count, not the positions the dialog shows after a read.
    connect(trckbrTime, &QSlider::actionTriggered, btnSet, [this] { btnSet->setEnabled(true); });

    tq::dialogs::LoadCurrentItem(m_item);
    setWindowTitle(g_GlobalString.ParametersCaption);
    grpInfo->setTitle(g_GlobalString.ParametersNoteTitle);
    btnReturn->setText(g_GlobalString.ParametersBtnReturn);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
    btnRead->setText(g_GlobalString.BtnRead);
    // Enter sets the slider's value; reading would drop the change.
    tq::dialogs::EnterPresses(this, btnSet);
}

TInkDry::~TInkDry() = default;

QByteArray TInkDry::SetBytes(int iPosition)
{
    return tq::link::ink::DryTimeSetBytes(iPosition);
}

void TInkDry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tq::dialogs::FormShowAfterShowing(this, event);
}

void TInkDry::FormShow()
{
    lblInfo->setText(m_item.Explain);
    setWindowTitle(m_item.Title);
    lblTitle->setText(m_item.Note);
    tq::dialogs::NameBy(trckbrTime, lblTitle);
    lblTime->raise();
    if (!ink::QueryOnlinePrinter(m_roads, tq::g_strCurrentPort))
        return;
    auto waiting = tq::link::showWaitingIndicator();
    if (GetCurrentItemValueFromPrinterI())
        ink::SettleAfterRead(m_roads);
}

bool TInkDry::GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue)
{
    QString port;
    if (!ink::QueryOnlinePrinter(m_roads, port))
        return false;
    QByteArray data;
    if (!ink::QueryReply(m_roads, QString::fromLatin1(instr::kReadDryTime), kReadReplyRoom,
                         instr::kReadDryTimeDataOffset, 2, data))
        return false;
    iPrinterItemValue = tq::link::ink::DryTimePositionOf(quint8(data[0]), quint8(data[1]));
    return true;
}

bool TInkDry::GetCurrentItemValueFromPrinterI()
{
    QString port;
    if (!ink::QueryOnlinePrinter(m_roads, port))
        return false;
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue)) {
        ink::DebugValueRead(m_item.Title, m_iPrinterItemValue);
        trckbrTime->setValue(m_iPrinterItemValue);
        return true;
    }
    ink::ReportFailedRead();
    return false;
}

void TInkDry::btnReadClick()
{
    QString port;
    if (!ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue) || ink::NoReadBack())
        trckbrTime->setValue(m_iPrinterItemValue);
}

void TInkDry::btnSetClick()
{
    QString port;
    if (!ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    const QByteArray bytes = SetBytes(trckbrTime->value());
    QByteArray reply;
    if (m_roads.SessionWriteAndRead(tq::g_strPrinterName, bytes, 0, reply))
        ink::Hint(g_GlobalString.InkFinish, MsgIcon::Information);
    else
        ink::Hint(g_GlobalString.SetPrinterFail, MsgIcon::Error);
}
