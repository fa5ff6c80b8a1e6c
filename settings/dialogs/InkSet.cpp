#include "dialogs/InkSet.h"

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

#include "debug/Debug.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QStringList>

using tq::ui::MsgIcon;
using tq::ui::messageBox;
namespace ink = tq::dialogs::ink;
namespace instr = tq::link::instr;

namespace tq {
int g_iAdjustQuality = 2;
} // namespace tq

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 330;
constexpr int kAdjustDraft = tq::link::ink::kQualityDraftNumber;
constexpr int kAdjustNormal = tq::link::ink::kQualityNormalNumber;
constexpr int kAdjustBest = tq::link::ink::kQualityBestNumber;

QStringList scaleMarks()
{
    QStringList marks;
    for (int v = TfrmInkSet::kValueMin; v <= TfrmInkSet::kValueMax; ++v)
        marks << QString::number(v);
    return marks;
}

} // namespace

TfrmInkSet::TfrmInkSet(QWidget* parent, tq::dialogs::InkSetRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_USBPort(std::make_unique<tq::link::TUSBPrinterPort>(false))
    , m_roads(roads ? *roads : tq::dialogs::DefaultInkSetRoads())
{
    setObjectName(QStringLiteral("frmInkSet"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    setWindowTitle(QStringLiteral("成列度调整"));
    setFixedSize(kWidth, kHeight);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(16, 12, kWidth - 32, 20);
    chkDraft = new QCheckBox(QStringLiteral("草稿打印"), this);
    chkDraft->setObjectName(QStringLiteral("chkDraft"));
    chkDraft->setGeometry(16, 40, 140, 22);
    chkNormal = new QCheckBox(QStringLiteral("正常打印"), this);
    chkNormal->setObjectName(QStringLiteral("chkNormal"));
    chkNormal->setGeometry(170, 40, 140, 22);
    chkNormal->setChecked(true);
    chkQuality = new QCheckBox(QStringLiteral("优质打印"), this);
    chkQuality->setObjectName(QStringLiteral("chkQuality"));
    chkQuality->setGeometry(324, 40, 140, 22);

    trckbrAdjust = new QSlider(Qt::Horizontal, this);
    trckbrAdjust->setObjectName(QStringLiteral("trckbrAdjust"));
    trckbrAdjust->setGeometry(16, 72, kWidth - 32, 28);
    trckbrAdjust->setRange(0, kValueMax - kValueMin);
    trckbrAdjust->setPageStep(1);
    trckbrAdjust->setTickPosition(QSlider::TicksBelow);
    trckbrAdjust->setTickInterval(1);
    trckbrAdjust->setValue(kSliderOffset);
    lblAdjust = new QLabel(this);
    lblAdjust->setObjectName(QStringLiteral("lblAdjust"));
    lblAdjust->setGeometry(8, 102, kWidth - 16, 20);
    tq::dialogs::PlaceScaleMarks(lblAdjust, trckbrAdjust, scaleMarks());

    grp1 = new QGroupBox(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(16, 132, kWidth - 32, 132);
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setGeometry(10, 22, grp1->width() - 20, grp1->height() - 30);

    const int buttonY = kHeight - 48;
    btnPrn = new QPushButton(this);
    btnPrn->setObjectName(QStringLiteral("btnPrn"));
    btnPrn->setGeometry(16, buttonY, 104, 30);
    btnDefault = new QPushButton(this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->setGeometry(132, buttonY, 104, 30);
    btnSet = new QPushButton(this);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setGeometry(248, buttonY, 104, 30);
    btnSet->setEnabled(false);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(364, buttonY, 100, 30);

    connect(chkDraft, &QCheckBox::clicked, this, &TfrmInkSet::chkDraftClick);
    connect(chkNormal, &QCheckBox::clicked, this, &TfrmInkSet::chkNormalClick);
    connect(chkQuality, &QCheckBox::clicked, this, &TfrmInkSet::chkQualityClick);
    connect(btnPrn, &QPushButton::clicked, this, &TfrmInkSet::btnPrnClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmInkSet::btnSetClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmInkSet::btnDefaultClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Only the user's moves count, not the positions the dialog shows after a read.
    connect(trckbrAdjust, &QSlider::actionTriggered, btnSet, [this] { btnSet->setEnabled(true); });

    tq::dialogs::LoadCurrentItem(m_item);
    setWindowTitle(g_GlobalString.ParametersCaption);
    lbl1->setText(g_GlobalString.ParametersTitle);
    grp1->setTitle(g_GlobalString.ParametersNoteTitle);
    chkDraft->setText(g_GlobalString.DraftPrint);
    chkNormal->setText(g_GlobalString.NormalPrint2);
    chkQuality->setText(g_GlobalString.QualityPrint);
    btnPrn->setText(g_GlobalString.btnInkPrn);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
    btnClose->setText(g_GlobalString.ParametersBtnReturn);
    btnDefault->setText(g_GlobalString.ParametersBtnDefault);
    tq::dialogs::NameBy(trckbrAdjust, lbl1);
    // Enter sets the slider's value; printing the pattern uses paper and ink.
    tq::dialogs::EnterPresses(this, btnSet);
}

TfrmInkSet::~TfrmInkSet() = default;

QString TfrmInkSet::QualityByte(const QString& strItemName, int iQuality)
{
    return tq::link::ink::AlignmentQualityByte(strItemName, iQuality);
}

QString TfrmInkSet::QualityText(int iQuality)
{
    return tq::link::ink::AlignmentQualityText(iQuality);
}

qint32 TfrmInkSet::ValueOfByte(quint8 byValue)
{
    return tq::link::ink::AlignmentValueOfByte(byValue);
}

void TfrmInkSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tq::dialogs::FormShowAfterShowing(this, event);
}

void TfrmInkSet::FormShow()
{
    lblInfo->setText(m_item.Explain);
    setWindowTitle(m_item.Title);
    lblAdjust->raise();
    tq::g_iAdjustQuality = kAdjustNormal;
    // A dialog kept for the run may come back with another box checked: the boxes show the
    // quality that is read and set.
    chkDraft->setChecked(false);
    chkNormal->setChecked(true);
    chkQuality->setChecked(false);
    if (!ink::QueryOnlinePrinter(m_roads, tq::g_strCurrentPort))
        return;
    ReadWithWaitingWindow();
}

void TfrmInkSet::ReadWithWaitingWindow()
{
    auto waiting = tq::link::showWaitingIndicator();
    if (GetCurrentItemValueFromPrinterI())
        ink::SettleAfterRead(m_roads);
}

void TfrmInkSet::chkDraftClick()
{
    QualityClick(chkDraft, kAdjustDraft);
}
void TfrmInkSet::chkNormalClick()
{
    QualityClick(chkNormal, kAdjustNormal);
}
void TfrmInkSet::chkQualityClick()
{
    QualityClick(chkQuality, kAdjustBest);
}

void TfrmInkSet::QualityClick(QCheckBox* box, int iQuality)
{
    if (!box->isChecked())
        return;
    for (QCheckBox* other : {chkDraft, chkNormal, chkQuality})
        if (other != box)
            other->setChecked(false);
    tq::g_iAdjustQuality = iQuality;
    if (!ink::QueryOnlinePrinter(m_roads, tq::g_strCurrentPort))
        return;
    ReadWithWaitingWindow();
}

bool TfrmInkSet::GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue)
{
    QString port;
    if (!ink::QueryOnlinePrinter(m_roads, port))
        return false;
    const QString text = tq::link::ink::AlignmentReadText(QualityByte(m_item.Name, tq::g_iAdjustQuality));
    QByteArray data;
    if (!ink::QueryReply(m_roads, text, kReadReplyRoom, instr::kReadAlignmentDataOffset, 1, data))
        return false;
    iPrinterItemValue = ValueOfByte(quint8(data[0]));
    return true;
}

bool TfrmInkSet::GetCurrentItemValueFromPrinterI()
{
    QString port;
    bool online = false;
    m_roads.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (!online) {
        messageBox(g_GlobalString.PrinterNotFound, tq::g_strPrinterName, MsgIcon::Warning);
        return false;
    }
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue)) {
        ink::DebugValueRead(m_item.Title, m_iPrinterItemValue);
        trckbrAdjust->setValue(m_iPrinterItemValue + kSliderOffset);
        return true;
    }
    ink::ReportFailedRead();
    return false;
}

void TfrmInkSet::btnPrnClick()
{
    QString port;
    if (!ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    if (messageBox(g_GlobalString.Adjust, g_GlobalString.HintTitle, MsgIcon::Question, tq::ui::MsgButtons::OkCancel) !=
        tq::ui::IdOk)
        return;
    const QString text = tq::link::ink::AlignmentPrintText(QualityByte(m_item.Name, tq::g_iAdjustQuality));
    if (!ink::SendInstruction(m_roads, text))
        ink::Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
}

void TfrmInkSet::btnSetClick()
{
    QString port;
    if (!tq::g_SchemeOptions || !ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    // The rule lists the value of each slider position. A shorter rule cannot say what a
    // position means, and a guess could move the head the wrong way: nothing is sent.
    const int position = trckbrAdjust->value();
    const QList<qint32>& values = m_item.RuleValues.RuleValue;
    if (values.size() < kValueMax - kValueMin + 1) {
        tq::debug::line(QStringLiteral("【%1】alignment rule of %2 values, not one per slider position: nothing sent")
                            .arg(m_item.Title)
                            .arg(values.size())
                            .toStdString());
        ink::Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
        return;
    }
    const qint32 value = values[position];
    const auto& sections = tq::g_SchemeOptions->GlobalInfos();
    const QString text = tq::link::ink::AlignmentSetText(sections.EnterInstruction, m_item.SetInstruction,
                                                         QualityText(tq::g_iAdjustQuality), value,
                                                         sections.InstructionTail, sections.SaveInstruction);
    if (!ink::SendInstruction(m_roads, text)) {
        ink::Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
        reject();
        return;
    }
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue) || sections.AffirmReadDisable) {
        trckbrAdjust->setValue(m_iPrinterItemValue + kSliderOffset);
        btnClose->setText(g_GlobalString.ParametersBtnReturn);
        ink::Hint(g_GlobalString.SetPrinterSuccessI, MsgIcon::Information);
    }
}

void TfrmInkSet::btnDefaultClick()
{
    trckbrAdjust->setValue(m_item.ValueDefault + kSliderOffset);
    btnSet->setEnabled(true);
}
