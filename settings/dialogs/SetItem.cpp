#include "dialogs/SetItem.h"

#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/FormFont.h"
#include "dialogs/GroupDialogParts.h"
#include "dialogs/InkSetRoads.h"
#include "dialogs/ItemForm.h"
#include "dialogs/NozzleCheckFiles.h"
#include "dialogs/SetItemRoads.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/UsbPrinterPort.h"
#include "link/WaitingIndicator.h"
#include "menu/ItemSetText.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include "debug/Debug.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

using tq::menu::kNoValue;
using tq::ui::MsgIcon;
using tq::dialogs::ink::Hint;

namespace {

constexpr int kBottomHeight = 41;   // pnlBottom
constexpr int kInfoHeight = 96;     // pnlInfo
constexpr int kRadioRowHeight = 21; // a radio group grows by this per title
constexpr int kRadioBaseHeight = 200;
constexpr int kRadioMinPanel = 78;
constexpr int kListMinPanel = 100;
constexpr int kListHeight = 260;
constexpr int kLongListHeight = 330;
constexpr int kLongListTitles = 10;
constexpr int kBitSetHeight = 320;
constexpr int kGuidePictureHeight = 194; // the size of the guide's pictures, when one is missing
constexpr int kButtonWidth = 74;         // the nozzle check's three buttons fit side by side
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 8;
constexpr int kBitSetBits = 24;
constexpr qint32 kSubGroupInvoice = 64;
constexpr int kInvoiceFirstSel = 3; // the invoice types with their own paper parameters

// Button lefts of the design and of the presentations.
constexpr int kLeftDefault = 20;
constexpr int kLeftSet = 180;
constexpr int kLeftCancel = 260;
constexpr int kLeftInkset = 108;
constexpr int kLeftInksetAdjust = 100; // between the default button at 20 and set at 180
constexpr int kLeftGuideBack = 20;
constexpr int kLeftGuideNext = 100;
constexpr int kLeftGuideInkset = 180;
constexpr int kLeftClean = 184; // between the action button at 108 and cancel at 260

const QLatin1String kInkPrefix("Ink");
const QLatin1String kIconAdjust("Ink_Adjust");
const QLatin1String kIconHolecheck("Ink_Holecheck");
const QLatin1String kPicturePrefix("Img_");
const QLatin1String kFallbackPicture("100_Settings");

QPushButton* makeButton(QWidget* parent, const char* name, int left)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
    return b;
}

QFrame* makePanel(QWidget* parent, const char* name)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

bool isGuideVariant(const QString& v)
{
    return v == QLatin1String("Changebox") || v == QLatin1String("Changehead") || v == QLatin1String("ChangeboxA") ||
           v == QLatin1String("ChangeheadA");
}

} // namespace

TfrmSetItem::TfrmSetItem(QWidget* parent, tq::dialogs::SetItemRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_roads(roads ? *roads : tq::dialogs::DefaultSetItemRoads())
{
    setObjectName(QStringLiteral("frmSetItem"));
    tq::dialogs::FixedFrame(this);
    setWindowTitle(QStringLiteral("选项设置"));
    setFont(tq::dialogs::FormFont());
    CreateControls();
    tq::dialogs::LoadCurrentItem(m_item);
    FormCreate();
}

TfrmSetItem::~TfrmSetItem() = default;

void TfrmSetItem::SetGroupDialogs(TFormSetGroupItem* groupItem, TfrmInvoiceType_SetGruop* invoiceType)
{
    m_FormSetGroupItem = groupItem;
    m_frmInvoiceType_SetGruop = invoiceType;
}

void TfrmSetItem::CreateControls()
{
    QFont bold = font();
    bold.setBold(true);
    // Texts inside the bold group box are plain; only its title is bold.
    QFont plain = font();
    plain.setBold(false);

    pnlTop = makePanel(this, "pnlTop");
    pnlType1 = makePanel(pnlTop, "pnlType1");
    rg1 = new QGroupBox(pnlType1);
    rg1->setObjectName(QStringLiteral("rg1"));
    new QVBoxLayout(rg1);
    rg1Buttons = new QButtonGroup(rg1);
    connect(rg1Buttons, &QButtonGroup::idClicked, this, &TfrmSetItem::rg1Click);
    auto* l1 = new QVBoxLayout(pnlType1);
    l1->setContentsMargins(8, 4, 8, 4);
    l1->addWidget(rg1);

    pnlType2 = makePanel(pnlTop, "pnlType2");
    lbl1 = new QLabel(pnlType2);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lst2 = new QListWidget(pnlType2);
    lst2->setObjectName(QStringLiteral("lst2"));
    lst2->setSelectionMode(QAbstractItemView::MultiSelection);
    connect(lst2, &QListWidget::itemSelectionChanged, this, &TfrmSetItem::lst2Click);
    // A click on the entry already marked changes no selection, yet it is a pick: the value
    // the printer holds can be sent again.
    connect(lst2, &QListWidget::itemClicked, this, &TfrmSetItem::lst2Click);
    auto* l2 = new QVBoxLayout(pnlType2);
    l2->setContentsMargins(8, 4, 8, 4);
    l2->addWidget(lbl1);
    l2->addWidget(lst2, 1);

    pnlType3 = makePanel(pnlTop, "pnlType3");
    tsb3 = new QScrollArea(pnlType3);
    tsb3->setObjectName(QStringLiteral("tsb3"));
    tsb3->setFrameShape(QFrame::NoFrame);
    tsb3->viewport()->setAutoFillBackground(true);

    pnlInfo = makePanel(pnlTop, "pnlInfo");
    grp1 = new QGroupBox(pnlInfo);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setFont(bold);
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setFont(plain);
    lblInfo->setTextFormat(Qt::PlainText); // notes come from the menu, never markup
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWeb = new QLabel(grp1);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    QFont link = plain;
    link.setUnderline(true);
    lblWeb->setFont(link);
    lblWeb->setTextFormat(Qt::PlainText);
    tq::dialogs::ShowAsLink(lblWeb);
    lblWeb->installEventFilter(this);
    lblWeb->hide();
    auto* li = new QVBoxLayout(grp1);
    li->addWidget(lblInfo, 1);
    li->addWidget(lblWeb, 0, Qt::AlignRight);
    auto* lp = new QVBoxLayout(pnlInfo);
    lp->setContentsMargins(8, 0, 8, 4);
    lp->addWidget(grp1);

    pnlBottom = makePanel(this, "pnlBottom");
    btnDefault = makeButton(pnlBottom, "btnDefault", kLeftDefault);
    btnInkset = makeButton(pnlBottom, "btnInkset", kLeftInkset);
    btnBack = makeButton(pnlBottom, "btnBack", kLeftGuideBack);
    btnNext = makeButton(pnlBottom, "btnNext", kLeftGuideNext);
    btnClean = makeButton(pnlBottom, "btnClean", kLeftClean);
    btnSet = makeButton(pnlBottom, "btnSet", kLeftSet);
    btnCancel = makeButton(pnlBottom, "btnCancel", kLeftCancel);
    btnSet->setEnabled(false);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmSetItem::btnDefaultClick);
    connect(btnSet, &QPushButton::clicked, this, &TfrmSetItem::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetItem::btnCancelClick);
    connect(btnInkset, &QPushButton::clicked, this, &TfrmSetItem::btnInksetClick);
    connect(btnBack, &QPushButton::clicked, this, &TfrmSetItem::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TfrmSetItem::btnNextClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmSetItem::btnCleanClick);
    // Enter sets the chosen value; the ink and guide buttons use paper and ink, so never Enter.
    tq::dialogs::EnterPresses(this, btnSet);

    pnlType2->hide();
    pnlType3->hide();
    SetDialogHeight(kDesignHeight);
}

void TfrmSetItem::FormCreate()
{
    const QString folder = tq::dialogs::NozzleCheckFolder();
    m_Holecheck1541 = tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheck1541);
    m_HolecheckJD = tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheckJD);
    m_Holecheck1082 = tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheck1082);
    m_Holecheck1000 = tq::dialogs::WriteNozzleCheckFile(folder, tq::dialogs::kHoleCheck1000);

    const TGlobalString& g = g_GlobalString;
    setWindowTitle(g.ParametersCaption);
    rg1->setTitle(g.ParametersTitle);
    lbl1->setText(g.ParametersTitle);
    tq::dialogs::NameBy(lst2, lbl1);
    grp1->setTitle(g.ParametersNoteTitle);
    btnSet->setText(g.ParametersBtnSet);
    btnCancel->setText(g.ParametersBtnCancel);
    btnDefault->setText(g.ParametersBtnDefault);
    btnInkset->setText(g.ParametersBtnOK);
    btnBack->setText(g.Back);
    // The start text: the guide knows its first step by it.
    btnNext->setText(g.btnInkset);
    btnClean->setText(g.BtnClean);

    m_USBPort = std::make_unique<tq::link::TUSBPrinterPort>(false);
}

void TfrmSetItem::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSetItem::FormShow()
{
    const QString& icon = m_item.Icon;
    // Maintenance actions have no value to read, nor has an item the printer knows no id of.
    if ((icon.startsWith(kInkPrefix) && icon != kIconAdjust) || m_item.GetInstruction.trimmed().isEmpty()) {
        LayoutItem();
    } else {
        const tq::dialogs::ExchangeGuard guard(m_bPrinterWork, {pnlBottom});
        auto waiting = tq::link::showWaitingIndicator();
        m_bHasSetPrinter = false;
        LayoutItem();
        if (ReadItemValue())
            m_roads.Pause(tq::dialogs::ink::kSettleRounds, tq::dialogs::ink::kSettleSleepMs);
        waiting.reset();
    }
    const QString web = tq::g_SchemeOptions ? tq::g_SchemeOptions->GlobalInfos().WebAddress : QString();
    if (web == QLatin1String("0")) {
        lblWeb->hide();
    } else {
        lblWeb->setText(web);
        lblWeb->show();
    }
}

void TfrmSetItem::LayoutItem()
{
    const QString v = m_item.Name.mid(4);
    const QStringList& titles = m_item.RuleValues.RuleTitle;
    const int n = int(titles.size());

    btnSet->setEnabled(m_item.iSubGroup >= 1);
    lblInfo->setText(m_item.Icon.startsWith(kInkPrefix) ? m_item.Explain : m_item.Note);
    setWindowTitle(m_item.Title);
    lst2->clear();

    btnInkset->hide();
    btnBack->hide();
    btnNext->hide();
    btnClean->hide();
    if (n >= 2 && n <= 3) {
        m_iShowMode = smRadio;
        ShowPresentation(pnlType1);
        for (QAbstractButton* b : rg1Buttons->buttons())
            delete b;
        for (int i = 0; i < n; ++i) {
            auto* radio = new QRadioButton(titles[i], rg1);
            radio->setObjectName(QStringLiteral("rg1_%1").arg(i));
            rg1Buttons->addButton(radio, i);
            rg1->layout()->addWidget(radio);
        }
        SetDialogHeight(n * kRadioRowHeight + kRadioBaseHeight);
        GrowTypePanelTo(kRadioMinPanel);
    } else if (n == 1) {
        m_iShowMode = smPicture;
        ShowPresentation(pnlType3);
        btnDefault->hide();
        ShowPicture(kPicturePrefix + v);
        tsb3->setAccessibleName(m_item.Title);
        SetDialogHeight(kPictureHeight);
        btnSet->hide();
        btnInkset->move(kLeftInkset, kButtonTop);
        btnInkset->show();
        if (m_item.Icon == kIconHolecheck)
            btnClean->show();
        if (isGuideVariant(v)) {
            btnBack->move(kLeftGuideBack, kButtonTop);
            btnBack->setEnabled(false);
            btnBack->show();
            btnNext->move(kLeftGuideNext, kButtonTop);
            btnNext->show();
            btnInkset->move(kLeftGuideInkset, kButtonTop);
            btnInkset->setEnabled(false);
            btnCancel->move(kLeftCancel, kButtonTop);
        }
    } else {
        m_iShowMode = smList;
        ShowPresentation(pnlType2);
        const QSignalBlocker block(lst2);
        lst2->addItems(titles);
        if (m_item.nParameterByte == tq::menu::kBitSetBytes) {
            // Each click toggles one entry, as if Ctrl were held over the list.
            lst2->setSelectionMode(QAbstractItemView::MultiSelection);
            lst2->setToolTip(g_GlobalString.CanSelectMultiItem);
            SetDialogHeight(kBitSetHeight);
        } else {
            lst2->setSelectionMode(QAbstractItemView::SingleSelection);
            lst2->setToolTip(g_GlobalString.CanSelectAnItem);
            SetDialogHeight(n > kLongListTitles ? kLongListHeight : kListHeight);
        }
        GrowTypePanelTo(kListMinPanel);
    }

    if (m_item.Icon == kIconAdjust) {
        // The print button stands between the default and the set button, covering neither.
        btnInkset->move(kLeftInksetAdjust, kButtonTop);
        btnInkset->setText(g_GlobalString.btnInkPrn);
        btnInkset->show();
    }
    if (m_item.Icon == kIconHolecheck)
        btnInkset->setText(g_GlobalString.btnInkPrn);

    const QSignalBlocker block(lst2);
    lst2->clearSelection();
    m_iValueIndex = m_iShowMode == smPicture ? 0 : kNoValue;
}

void TfrmSetItem::ShowPresentation(QFrame* shown)
{
    for (QFrame* panel : {pnlType1, pnlType2, pnlType3})
        panel->setVisible(panel == shown);
    SetDialogHeight(height());
}

void TfrmSetItem::SetDialogHeight(int h)
{
    setFixedSize(kWidth, h);
    const int top = h - kBottomHeight;
    pnlTop->setGeometry(0, 0, kWidth, top);
    pnlBottom->setGeometry(0, top, kWidth, kBottomHeight);
    const int typeHeight = std::max(top - kInfoHeight, 0);
    for (QFrame* panel : {pnlType1, pnlType2, pnlType3})
        panel->setGeometry(0, 0, kWidth, panel->isVisibleTo(this) ? typeHeight : 0);
    pnlInfo->setGeometry(0, typeHeight, kWidth, top - typeHeight);
    tsb3->setGeometry(0, 0, kWidth, tsb3->height());
}

void TfrmSetItem::GrowTypePanelTo(int minHeight)
{
    const int typeHeight = height() - kBottomHeight - kInfoHeight;
    if (typeHeight < minHeight)
        SetDialogHeight(height() + minHeight - typeHeight);
}

void TfrmSetItem::ShowPicture(const QString& name)
{
    m_strPictureName = name;
    // Drawn at the screen's device pixel ratio, so it stays sharp on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture = tq::ui::pictureByName(name, ratio);
    int areaHeight = int(picture.deviceIndependentSize().height());
    if (picture.isNull()) {
        // The program's fallback picture, as the main window's buttons show it, in the middle
        // of the area the missing picture would have filled.
        tq::debug::line(QStringLiteral("No picture %1, showing %2").arg(name, kFallbackPicture).toStdString());
        m_strPictureName = kFallbackPicture;
        picture = tq::ui::pictureByName(kFallbackPicture, ratio);
        areaHeight = kGuidePictureHeight;
    }
    const QSize size = picture.deviceIndependentSize().toSize();
    QPalette palette = tsb3->viewport()->palette();
    if (picture.isNull()) {
        palette.setBrush(QPalette::Window, QBrush());
    } else {
        // A brush repeats its picture; one copy in the middle of a strip of the form's width
        // keeps a sliver of the next copy off the picture's right edge.
        QPixmap strip(QSize(kWidth, areaHeight) * picture.devicePixelRatio());
        strip.setDevicePixelRatio(picture.devicePixelRatio());
        strip.fill(palette.color(QPalette::Window));
        QPainter(&strip).drawPixmap((kWidth - size.width()) / 2, (areaHeight - size.height()) / 2, picture);
        palette.setBrush(QPalette::Window, QBrush(strip));
    }
    tsb3->viewport()->setPalette(palette);
    tsb3->setGeometry(0, 0, kWidth, areaHeight);
}

bool TfrmSetItem::PrinterOnline(QString& port)
{
    bool online = false;
    m_roads.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (!online)
        Hint(g_GlobalString.PrinterNotFound, MsgIcon::Error);
    return online;
}

bool TfrmSetItem::ReadItemValue()
{
    QString port;
    if (!PrinterOnline(port))
        return false;
    if (m_roads.GetItemValueFromPrinter(m_iPrinterItemValue)) {
        tq::debug::line(QStringLiteral("【%1】返回值 = %2").arg(m_item.Title).arg(m_iPrinterItemValue).toStdString());
        ShowValue(m_iPrinterItemValue);
        return true;
    }
    tq::dialogs::ink::ReportFailedRead();
    return false;
}

void TfrmSetItem::ClearChoice()
{
    const QSignalBlocker block(lst2);
    lst2->clearSelection();
    rg1Buttons->setExclusive(false);
    for (QAbstractButton* b : rg1Buttons->buttons())
        b->setChecked(false);
    rg1Buttons->setExclusive(true);
}

void TfrmSetItem::ShowValue(qint32 value)
{
    m_iValueIndex = kNoValue;
    ClearChoice();
    const QSignalBlocker block(lst2);
    if (m_item.nParameterByte == tq::menu::kBitSetBytes) {
        // Entry k stands for bit 23 - k.
        m_iValueIndex = value;
        for (int b = kBitSetBits - 1; b >= 0; --b) {
            const int k = kBitSetBits - 1 - b;
            if ((quint32(value) >> b & 1u) && k < lst2->count())
                lst2->item(k)->setSelected(true);
        }
    } else {
        const int index = int(m_item.RuleValues.RuleValue.lastIndexOf(value));
        if (index >= 0) {
            m_iValueIndex = index;
            if (m_iShowMode == smRadio) {
                if (QAbstractButton* b = rg1Buttons->button(index))
                    b->setChecked(true);
            } else if (index < lst2->count()) {
                lst2->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            }
        }
    }
    btnSet->setEnabled(m_item.iSubGroup >= 1);
}

int TfrmSetItem::rg1ItemIndex() const
{
    return rg1Buttons->checkedId();
}

int TfrmSetItem::lst2ItemIndex() const
{
    const QList<QListWidgetItem*> selected = lst2->selectedItems();
    if (selected.isEmpty())
        return -1;
    // In a multiple selection the current entry counts, as long as it is one of the chosen.
    QListWidgetItem* current = lst2->currentItem();
    if (current && current->isSelected())
        return lst2->row(current);
    return lst2->row(selected.first());
}

void TfrmSetItem::rg1Click()
{
    btnSet->setEnabled(true);
    m_iValueIndex = rg1ItemIndex();
}

void TfrmSetItem::lst2Click()
{
    btnSet->setEnabled(true);
    if (m_item.nParameterByte == tq::menu::kBitSetBytes) {
        qint32 mask = 0;
        for (int k = 0; k < std::min(lst2->count(), kBitSetBits); ++k) {
            if (lst2->item(k)->isSelected())
                mask |= tq::menu::BitSetOptionBit(k);
        }
        m_iValueIndex = mask;
    } else {
        m_iValueIndex = lst2ItemIndex();
    }
}

void TfrmSetItem::btnDefaultClick()
{
    m_iValueIndex = kNoValue;
    ShowValue(m_item.ValueDefault);
    btnSet->setEnabled(true);
}

QString TfrmSetItem::SetInstructionText(int sel, bool& ok) const
{
    ok = tq::g_SchemeOptions != nullptr;
    if (!ok)
        return {};
    const QList<qint32>& values = m_item.RuleValues.RuleValue;
    // A bit set sends the mask of its chosen options, any other item the chosen rule value.
    const qint32 value = m_item.nParameterByte == tq::menu::kBitSetBytes ? m_iValueIndex
                         : sel >= 0 && sel < values.size()               ? values[sel]
                                                                         : 0;
    return tq::menu::ItemSetText(tq::g_SchemeOptions->GlobalInfos(), m_item, value);
}

void TfrmSetItem::btnSetClick()
{
    QString port;
    if (!PrinterOnline(port))
        return;
    if (m_iValueIndex < 0) {
        Hint(g_GlobalString.HaveToSelectAnItem, MsgIcon::Error);
        return;
    }
    int sel = 0;
    if (m_iShowMode == smRadio)
        sel = rg1ItemIndex();
    else if (m_iShowMode == smList)
        sel = lst2ItemIndex();

    bool ok = false;
    const QString text = SetInstructionText(sel, ok);
    if (!ok)
        return;
    QByteArray bytes;
    try {
        bytes = tq::link::HexString2Bytes(text);
    } catch (const tq::EConvertError& e) {
        // A set head the fixed stride cannot read: nothing goes to the printer.
        tq::ui::reportGeneralError(QString::fromUtf8(e.what()));
        return;
    }
    if (bytes.size() > kMaxInstructionBytes) {
        tq::debug::line(QStringLiteral("【%1】set instruction of %2 bytes is longer than %3: %4")
                            .arg(m_item.Title)
                            .arg(bytes.size())
                            .arg(kMaxInstructionBytes)
                            .arg(text)
                            .toStdString());
        Hint(g_GlobalString.SetPrinterFail, MsgIcon::Error);
        return;
    }
    RunSet(sel, bytes);
}

void TfrmSetItem::RunSet(int sel, const QByteArray& bytes)
{
    // No second instruction can start from this dialog while this one runs.
    const tq::dialogs::ExchangeGuard guard(m_bPrinterWork, {pnlBottom});
    for (QWidget* w : {static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(btnSet), static_cast<QWidget*>(btnCancel),
                       static_cast<QWidget*>(btnDefault)})
        w->setEnabled(false);

    if (m_roads.SendInstruction(tq::g_strPrinterName, bytes)) {
        m_bHasSetPrinter = true;
        const auto& g = tq::g_SchemeOptions->GlobalInfos();
        m_roads.Pause(1, int(g.SleepBeforeRead));
        const bool readBack = m_roads.GetItemValueFromPrinter(m_iPrinterItemValue);
        if (readBack || g.AffirmReadDisable) {
            ShowValue(m_iPrinterItemValue);
            btnCancel->setText(g_GlobalString.ParametersBtnReturn);
            FollowUpAfterSet(sel);
        } else {
            Hint(g_GlobalString.SetPrinterTimeout, MsgIcon::Error);
        }
    } else {
        Hint(g_GlobalString.SetPrinterFail, MsgIcon::Error);
    }

    pnlTop->setEnabled(true);
    btnCancel->setEnabled(true);
    btnDefault->setEnabled(true);
    btnSet->setEnabled(false);
}

void TfrmSetItem::FollowUpAfterSet(int sel)
{
    if (m_item.iSubGroup <= 0) {
        Hint(g_GlobalString.SetPrinterSuccessI, MsgIcon::Information);
        done(QDialog::Accepted);
        return;
    }
    const QStringList& titles = m_item.RuleValues.RuleTitle;
    const QString title = sel >= 0 && sel < titles.size() ? titles[sel] : QString();
    try {
        if (m_item.iSubGroup == kSubGroupInvoice && sel >= kInvoiceFirstSel)
            m_roads.ShowInvoiceTypeGroup(*this, sel, title);
        else
            m_roads.ShowGroupItem(*this, title, m_item.iSubGroup);
    } catch (const std::exception& e) {
        // A sub group without a page: reported, and this dialog goes on.
        tq::ui::reportGeneralError(QString::fromUtf8(e.what()));
    }
}

void TfrmSetItem::btnCancelClick()
{
    // Cancel always gets out, also while the printer works: a change that was started must
    // hear its abort, or the printer stays in change mode.
    QString port;
    if (!PrinterOnline(port)) {
        done(QDialog::Rejected);
        return;
    }
    const QString& icon = m_item.Icon;
    const char* abort = nullptr;
    if (icon == QLatin1String("Ink_Changehead"))
        abort = tq::link::instr::kHeadChangeAbort; // code 08, then mode frame 01
    else if (icon == QLatin1String("Ink_Changebox"))
        abort = tq::link::instr::kChangeAbort;
    if (abort && !Send(abort))
        Hint(g_GlobalString.SetPrinterFail, MsgIcon::Warning);
    done(QDialog::Rejected);
}

void TfrmSetItem::lblWebClick()
{
    if (tq::g_SchemeOptions)
        m_roads.OpenWebAddress(tq::g_SchemeOptions->GlobalInfos().WebAddress);
}

bool TfrmSetItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWeb && event->type() == QEvent::MouseButtonRelease) {
        lblWebClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSetItem::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button, with its checks and the guide's abort.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (btnCancel->isEnabled())
            btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmSetItem::done(int r)
{
    if (isVisible())
        FormClose();
    QDialog::done(r);
}

void TfrmSetItem::reject()
{
    // The title-bar close is the cancel button, abort included; only this dialog's own
    // exchange, which the buttons wait for too, holds it back.
    if (!m_bPrinterWork)
        btnCancelClick();
}

void TfrmSetItem::FormClose()
{
    if (m_bHasSetPrinter && tq::g_iStartMode == 1)
        m_roads.CreatePrinterValuesIni_ForPage(tq::menu::kPageBaseValues);
}
