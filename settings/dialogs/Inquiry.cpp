/*
 * Reads two values from a USB printer, the page count and the ink level, and shows each on a
 * button that reads it again when clicked. On opening, FormShow fills in the texts, checks that
 * the printer is ready, then reads the pages and, after a pause, the ink. Both reads end in
 * GetItemValueFromUSBPrinterI, which chooses its instruction by the global g_iInquiryKind, so
 * ReadPageCount and ReadInk must set that first. The ink value is lowered by the cleaning count
 * held in the stored "TimeData" before InkLevelOf turns it into a picture and a text.
 */
#include "dialogs/Inquiry.h"

#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/FormFont.h"
#include "dialogs/ItemForm.h"
#include "dialogs/InkSetRoads.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/UsbPrinterPort.h"
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QtEndian>

using tq::ui::MsgIcon;
namespace ink = tq::dialogs::ink;
namespace instr = tq::link::instr;

namespace tq {
int g_iInquiryKind = TInquiry::kKindPageCount;
} // namespace tq

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 340;
constexpr QSize kButtonSize(120, 100);
constexpr QSize kPictureSize(92, 76);
constexpr quint32 kPageCountReplyRoom = 14;
constexpr quint32 kInkReplyRoom = 10;
// "TimeData" is "yyyy/mm/dd hh:nn:ss c": the cleaning count is its 21st character.
constexpr int kCleaningCountPos = 20;

// Waiting time in ms from the scheme options; without loaded options the reads start at once.
int sleepBeforeRead()
{
    return tq::g_SchemeOptions ? int(tq::g_SchemeOptions->GlobalInfos().SleepBeforeRead) : 0;
}

// Every cleaning draws ink the printer's own level does not count: 0.6 %, shown in whole
// percent after rounding to hundredths (integer arithmetic: thousandths to hundredths).
int cleaningDeduction(int nCleanings)
{
    // Adding 5 before the division rounds half up: 1 cleaning gives 11 / 10 = 1, 4 give 29 / 10 =
    // 2 and 9 give 59 / 10 = 5 percent.
    return (nCleanings * 6 + 5) / 10;
}

} // namespace

// A null roads selects the program's own. m_roads is a reference, so roads passed in by the caller
// must outlive the dialog.
TInquiry::TInquiry(QWidget* parent, tq::dialogs::InkSetRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_USBPort(std::make_unique<tq::link::TUSBPrinterPort>(false))
    , m_roads(roads ? *roads : tq::dialogs::DefaultInkSetRoads())
{
    setObjectName(QStringLiteral("Inquiry"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    setWindowTitle(QStringLiteral("打印量"));
    setFixedSize(kWidth, kHeight);
    QFont big = font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);

    lblPageTitle = new QLabel(this);
    lblPageTitle->setObjectName(QStringLiteral("lblPageTitle"));
    lblPageTitle->setAlignment(Qt::AlignCenter);
    lblPageTitle->setGeometry(40, 12, kButtonSize.width(), 20);
    btnPage = new QPushButton(this);
    btnPage->setObjectName(QStringLiteral("btnPage"));
    btnPage->setGeometry(40, 36, kButtonSize.width(), kButtonSize.height());
    lblPageInfo = new QLabel(QStringLiteral("已打印\n\n\n页"), btnPage);
    lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    lblPageInfo->setAlignment(Qt::AlignCenter);
    lblPageInfo->setGeometry(4, 4, kButtonSize.width() - 8, kButtonSize.height() - 8);
    // The label covers most of the button's face; letting the mouse through means a click on the
    // text is a click on btnPage.
    lblPageInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblPage = new QLabel(btnPage);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setFont(big);
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setGeometry(4, kButtonSize.height() / 2 - 14, kButtonSize.width() - 8, 28);
    lblPage->setAttribute(Qt::WA_TransparentForMouseEvents);

    const int inkX = kWidth - 40 - kButtonSize.width();
    lblInkTitle = new QLabel(this);
    lblInkTitle->setObjectName(QStringLiteral("lblInkTitle"));
    lblInkTitle->setAlignment(Qt::AlignCenter);
    lblInkTitle->setGeometry(inkX, 12, kButtonSize.width(), 20);
    btnInk = new QPushButton(this);
    btnInk->setObjectName(QStringLiteral("btnInk"));
    btnInk->setGeometry(inkX, 36, kButtonSize.width(), kButtonSize.height());
    btnInk->setIconSize(kPictureSize);
    tq::dialogs::MarkAsLevel(btnInk);
    lblInk = new QLabel(this);
    lblInk->setObjectName(QStringLiteral("lblInk"));
    lblInk->setGeometry(inkX, 140, kButtonSize.width() / 2, 20);
    // lblInk shares its row with lblInkQuantity and stays hidden so that the two texts do not
    // overlap.
    lblInk->hide();
    // The level's percentage under its picture: the picture alone tells only a band.
    lblInkQuantity = new QLabel(this);
    lblInkQuantity->setObjectName(QStringLiteral("lblInkQuantity"));
    lblInkQuantity->setAlignment(Qt::AlignCenter);
    lblInkQuantity->setGeometry(inkX, 140, kButtonSize.width(), 20);

    grp1 = new QGroupBox(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(16, 166, kWidth - 32, 100);
    lblInfo = new QLabel(grp1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setGeometry(10, 22, grp1->width() - 20, grp1->height() - 30);

    lblWeb = new QLabel(this);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    tq::dialogs::ShowAsLink(lblWeb);
    lblWeb->setGeometry(16, kHeight - 42, kWidth - 150, 24);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
    lblWeb->installEventFilter(this);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(kWidth - 116, kHeight - 46, 100, 30);

    connect(btnPage, &QPushButton::clicked, this, &TInquiry::btnPageClick);
    connect(btnInk, &QPushButton::clicked, this, &TInquiry::btnInkClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Must come before FormShow, which takes the title, the explanation and the tool tips from
    // m_item.
    tq::dialogs::LoadCurrentItem(m_item);
    // Replaces the literal title set above; FormShow replaces it once more with the item's own
    // title.
    setWindowTitle(g_GlobalString.ParametersCaption);
    grp1->setTitle(g_GlobalString.ParametersNoteTitle);
    btnClose->setText(g_GlobalString.ParametersBtnCancel);
    lblPageTitle->setText(g_GlobalString.Page);
    lblInkTitle->setText(g_GlobalString.InkInfo);
    lblPageInfo->setText(g_GlobalString.PageInfo);
    lblInk->setText(g_GlobalString.InkInfo);
    tq::dialogs::NameBy(btnPage, lblPageTitle);
    tq::dialogs::NameBy(btnInk, lblInkTitle);
    // The buttons read the printer again; Enter presses none of them.
    tq::dialogs::EnterPresses(this, nullptr);
}

TInquiry::~TInquiry() = default;

// Subtracts the cleaning deduction and sorts the result into a band. A value of 95 after 3
// cleanings gives 95 - 2 = 93, so "Ink_full" and "93%"; 12 after 4 gives 10, which misses the band
// from 11 and becomes "Ink_no" with "10%".
TInquiry::InkLevel TInquiry::InkLevelOf(int iInkValue, int nCleanings)
{
    const int level = iInkValue - cleaningDeduction(nCleanings);
    struct Band {
        int from;
        const char* picture;
    };
    // From the fullest band down; a level belongs to the first band it reaches.
    static constexpr Band kBands[] = {
        {90, "Ink_full"}, {60, "Ink_ample"}, {40, "Ink_half"}, {11, "Ink_few"}, {0, "Ink_no"}};
    // The deduction can push a low value below zero: 1 after 3 cleanings is -1. Such a level, or
    // one above 100, is shown as "ERROR", while the level itself is returned unclamped.
    if (level < 0 || level > 100)
        return {level, QStringLiteral("Ink_no"), QStringLiteral("ERROR")};
    for (const Band& band : kBands)
        if (level >= band.from)
            return {level, QString::fromLatin1(band.picture), QString::number(level) + QLatin1Char('%')};
    // Not reached for 0 to 100, because the last band starts at 0; it gives the function a value
    // on its final path.
    return {level, QStringLiteral("Ink_no"), QStringLiteral("ERROR")};
}

void TInquiry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tq::dialogs::FormShowAfterShowing(this, event);
}

// The release of any mouse button on the link counts as a click. The event is not consumed, so the
// label still gets it.
bool TInquiry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWeb && event->type() == QEvent::MouseButtonRelease)
        lblWebClick();
    return QDialog::eventFilter(watched, event);
}

// Sets the texts that need no printer first, so they are in place even when PrinterReady refuses
// and the method ends early. Missing scheme options count as an empty address and a hidden link.
void TInquiry::FormShow()
{
    const QString webAddress = tq::g_SchemeOptions ? tq::g_SchemeOptions->GlobalInfos().WebAddress : QString();
    const bool ownBrand = tq::g_SchemeOptions && tq::g_SchemeOptions->GlobalInfos().PrinterName.contains(
                                                     QLatin1String("Ostravel"), Qt::CaseSensitive);
    lblWeb->setVisible(ownBrand);
    lblInfo->setText(m_item.Explain);
    setWindowTitle(m_item.Title);
    btnPage->setToolTip(m_item.Note);
    btnInk->setToolTip(m_item.Note);
    // The global port string is handed over by reference here, where the button handlers use a
    // local one.
    if (!ink::PrinterReady(m_roads, *m_USBPort, tq::g_strCurrentPort))
        return;
    ReadPageCount();
    m_roads.Sleep(kSleepBetweenReads);
    ReadInk();
    lblWeb->setText(webAddress);
}

// Asks the printer for the value named by g_iInquiryKind; any kind other than kKindPageCount reads
// the ink. The port is queried again before the exchange. iPrinterItemValue is written only on
// success, so a caller that goes on after a failure still holds what it passed in.
bool TInquiry::GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue)
{
    QString port;
    if (!ink::QueryOnlinePrinter(m_roads, port))
        return false;
    QByteArray data;
    if (tq::g_iInquiryKind == kKindPageCount) {
        if (!ink::QueryReply(m_roads, QString::fromLatin1(instr::kReadPageCount), kPageCountReplyRoom,
                             instr::kReadCounterDataOffset, 4, data))
            return false;
        // Four bytes, lowest first: 10 27 00 00 in hex is 0x2710, so 10000 pages.
        iPrinterItemValue = qFromLittleEndian<qint32>(data.constData());
        return true;
    }
    if (!ink::QueryReply(m_roads, QString::fromLatin1(instr::kReadInkQuantity), kInkReplyRoom,
                         instr::kReadCounterDataOffset, 1, data))
        return false;
    // The cast keeps the byte in 0 to 255; as a signed char, 0xC8 would become -56 instead of 200.
    iPrinterItemValue = quint8(data[0]);
    return true;
}

// Reads the pages again on demand. PrinterReady has already shown its box when it returns false,
// so nothing more is reported.
void TInquiry::btnPageClick()
{
    QString port;
    if (!ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    ReadPageCount();
}

void TInquiry::btnInkClick()
{
    QString port;
    if (!ink::PrinterReady(m_roads, *m_USBPort, port))
        return;
    ReadInk();
}

// Selects the page count, waits the configured time and reads. After a failed read the label is
// left alone, unless NoReadBack says that the printer gives nothing back; then the value at hand
// is shown.
void TInquiry::ReadPageCount()
{
    tq::g_iInquiryKind = kKindPageCount;
    m_roads.Sleep(sleepBeforeRead());
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue) || ink::NoReadBack()) {
        // lblPage and lblPageInfo overlap on the button; raising keeps the number above the words
        // around it.
        lblPage->raise();
        lblPage->setText(QString::number(m_iPrinterItemValue));
        tq::dialogs::NameWithValue(btnPage, lblPageTitle, lblPage->text());
        // Seen now, not after the waits of the ink read.
        lblPage->repaint();
    }
}

// Gets the cleaning count before asking the printer, since no level can be worked out without it.
// A count that is not a digit ends the method before any exchange or waiting.
void TInquiry::ReadInk()
{
    tq::g_iInquiryKind = kKindInk;
    QString timeData;
    m_roads.ReadTimeData(tq::g_strPrinterName, timeData, kTimeDataRoom / 2);
    // Ten date characters, a space, eight time characters and another space fill positions 0 to
    // 19, so the count stands at 20. A shorter text yields a null QChar, which compares below '0'
    // and so takes the error branch.
    const QChar count = timeData.size() > kCleaningCountPos ? timeData[kCleaningCountPos] : QChar();
    if (count < QLatin1Char('0') || count > QLatin1Char('9')) {
        // A conversion error, reported here: this runs from a timer and a button, and nothing
        // may be thrown through the event loop. A missing character reads as the empty text.
        tq::ui::reportGeneralError(
            QStringLiteral("'%1' is not a valid integer").arg(count.isNull() ? QString() : QString(count)));
        return;
    }
    // One digit allows 0 to 9 cleanings, hence a deduction of at most 5 percent. For '7' it is (42
    // + 5) / 10 = 4, and a reading of 95 is shown as 91%.
    const int nCleanings = count.unicode() - '0';

    m_roads.Sleep(sleepBeforeRead());
    if (GetItemValueFromUSBPrinterI(m_iPrinterItemValue) || ink::NoReadBack()) {
        const InkLevel shown = InkLevelOf(m_iPrinterItemValue, nCleanings);
        lblInkQuantity->setText(shown.text);
        m_strInkPicture = shown.picture;
        btnInk->setIcon(tq::ui::pictureIcon(shown.picture));
        tq::dialogs::NameWithValue(btnInk, lblInkTitle, shown.text);
        tq::dialogs::SetAccessibleLevel(btnInk, shown.level, shown.text);
        btnInk->update();
    } else {
        ink::Hint(g_GlobalString.ReadTimeout, MsgIcon::Error);
    }
    // Waits after a failed read as well as after a good one.
    m_roads.Sleep(kSleepAfterInk);
}

// Takes the address from the options, not from the label's text; without options a click does
// nothing.
void TInquiry::lblWebClick()
{
    if (tq::g_SchemeOptions)
        m_roads.OpenWebAddress(tq::g_SchemeOptions->GlobalInfos().WebAddress);
}
