/*
 * Edits four paper settings of a printer in one dialog: it reads the current values on opening and
 * sends the chosen ones back as a single instruction. FormShow fills the lists and then reads,
 * because reading selects rows in them. Each exchange goes through Write or WriteAndRead, which
 * hold m_bBusy for its duration, and reject refuses to close meanwhile. Whether the booklet panel
 * is hidden decides which values are requested and whether a height is checked and sent, so
 * ArrangeForValueIndex belongs before the dialog is shown.
 */
#include "dialogs/InvoiceTypeSetGroup.h"

#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"
#include "dialogs/FormFont.h"
#include "dialogs/GroupDialogParts.h"
#include "dialogs/GroupRoads.h"
#include "dialogs/Waiting.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "menu/InvoiceTypeSetText.h"
#include "ui/MessageBoxService.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <cmath>
#include <cstdlib>

using tq::ui::MsgIcon;
using tq::ui::messageBox;
namespace instr = tq::link::instr;

namespace {

// Design geometry: four item panels side by side above the note and the buttons.
constexpr int kWidth = 704;
constexpr int kHeight = 282;
constexpr int kWidthWithBooklet = 710; // the caller's width for the arrangement with panel 2
constexpr int kPanelGap = 5;
constexpr int kPanelWidth = tq::dialogs::kItemPanelWidth;
constexpr int kPanelHeight = tq::dialogs::kItemPanelHeight;
constexpr int kButtonWidth = 154;
constexpr int kNoteTop = kPanelHeight + 12;
constexpr int kNoteHeight = 70;
constexpr int kBottomHeight = 44;

namespace invoice = tq::menu::invoice;
using invoice::kMmPerInch;
using invoice::kSixtieths;
using invoice::kTenths;

// Reply positions of the measured length (a page reply: six header bytes, code, count, value).
constexpr int kMinReply = 12;        // shorter replies are ignored
constexpr int kMeasuredLengthAt = 8; // two bytes

// Two decimals in the user's number format, for the list entries only; the edit field uses
// wholeMillimetresText.
QString millimetres(double mm)
{
    return QLocale().toString(mm, 'f', 2);
}

// Whole millimetres of a length in 1/60 inch, shown with one (always zero) decimal: "05.0".
QString wholeMillimetresText(int sixtieths)
{
    const double mm = invoice::WholeMillimetresOf(sixtieths);
    // Two integer digits at least, the sign in front of them: "-05.0".
    QString text = QString::asprintf("%s%04.1f", mm < 0 ? "-" : "", std::abs(mm));
    // asprintf writes a point whatever the locale. btnSetClick parses the field with QLocale, so
    // the text must carry the locale's own sign: "05,0" where that is a comma.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Joins two bytes, low byte first: 2C 01 in hex is 0x012C = 300. The quint8 casts stop bytes from
// 0x80 up from being sign-extended. There is no bounds check, so the caller must ensure that at +
// 1 lies inside the reply; kMinReply does this for position 8.
int unsignedWordAt(const QByteArray& reply, int at)
{
    return quint8(reply[at]) | (quint8(reply[at + 1]) << 8);
}

// k counts from 1: panel 1 starts at the gap of 5 pixels, and each further one a panel width plus
// 5 to the right.
tq::dialogs::ItemPanel itemPanel(QWidget* parent, int k, bool withList)
{
    return tq::dialogs::MakeItemPanel(parent, k, kPanelGap + (k - 1) * (kPanelWidth + kPanelGap), 4, withList);
}

// Uses the left panel's current position and width, so that panel must be placed first.
void placeRightOf(QWidget* panel, const QWidget* left)
{
    panel->move(left->x() + left->width() + kPanelGap, panel->y());
}

} // namespace

// A null roads selects the program's own; roads passed in are kept by reference and must outlive
// the dialog.
TfrmInvoiceType_SetGruop::TfrmInvoiceType_SetGruop(QWidget* parent, tq::dialogs::GroupRoads* roads)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_roads(roads ? *roads : tq::dialogs::DefaultGroupRoads())
{
    setObjectName(QStringLiteral("frmInvoiceType_SetGruop"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    setFixedSize(kWidth, kHeight);
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    // Already as wide as the arrangement with the booklet panel, so ArrangeForValueIndex changes
    // the dialog's width and never this one.
    pnl1->setGeometry(0, 0, kWidthWithBooklet, kPanelHeight + 8);
    const tq::dialogs::ItemPanel item1 = itemPanel(pnl1, 1, true);
    pnlItem1 = item1.pnlItem;
    lblName1 = item1.lblName;
    lst1 = item1.lst;

    // Has no list: the height is typed into medt1 or measured with btnDetect.
    const tq::dialogs::ItemPanel item2 = itemPanel(pnl1, 2, false);
    pnlItem2 = item2.pnlItem;
    lblName2 = item2.lblName;
    medt1 = new QLineEdit(pnlItem2);
    medt1->setObjectName(QStringLiteral("medt1"));
    medt1->setGeometry(8, 40, 100, 24);
    medt1->installEventFilter(this);
    lbl1 = new QLabel(QStringLiteral(" mm"), pnlItem2);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(112, 40, 40, 24);
    btnDetect = new QPushButton(pnlItem2);
    btnDetect->setObjectName(QStringLiteral("btnDetect"));
    btnDetect->setGeometry(8, 80, kButtonWidth, 28);
    connect(btnDetect, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnDetectClick);

    const tq::dialogs::ItemPanel item3 = itemPanel(pnl1, 3, true);
    pnlItem3 = item3.pnlItem;
    lblName3 = item3.lblName;
    lst3 = item3.lst;
    const tq::dialogs::ItemPanel item4 = itemPanel(pnl1, 4, true);
    pnlItem4 = item4.pnlItem;
    lblName4 = item4.lblName;
    lst4 = item4.lst;

    m_parts = tq::dialogs::MakeNoteAndButtons(this, this);
    grp1 = m_parts.grp1;
    lblInfo = m_parts.lblInfo;
    pnlBottom = m_parts.pnlBottom;
    btnSet = m_parts.btnSet;
    btnCancel = m_parts.btnCancel;
    connect(btnSet, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnSetClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnCancelClick);
    btnRead = new QPushButton(pnlBottom);
    btnRead->setObjectName(QStringLiteral("btnRead"));
    // Stays hidden; FormShow calls btnReadClick directly.
    btnRead->hide();
    connect(btnRead, &QPushButton::clicked, this, &TfrmInvoiceType_SetGruop::btnReadClick);
    // Enter sets; Detect asks for a booklet to measure, so never Enter.
    tq::dialogs::EnterPresses(this, btnSet);
    // A hidden widget gets its resize event only when it is shown, so the first layout is done by
    // hand. It needs m_parts filled.
    LayoutLower();

    FormCreate();
}

TfrmInvoiceType_SetGruop::~TfrmInvoiceType_SetGruop() = default;

void TfrmInvoiceType_SetGruop::FormCreate()
{
    lblName1->setText(g_GlobalString.Group64_Name1);
    lblName2->setText(g_GlobalString.Group64_Name2);
    lblName3->setText(g_GlobalString.Group64_Name3);
    lblName4->setText(g_GlobalString.Group64_Name4);
    tq::dialogs::NameBy(lst1, lblName1);
    tq::dialogs::NameBy(medt1, lblName2);
    tq::dialogs::NameBy(lst3, lblName3);
    tq::dialogs::NameBy(lst4, lblName4);
    btnDetect->setText(g_GlobalString.Group64_btnDetect);
    lblInfo->setText(g_GlobalString.Group64_Info);
    grp1->setTitle(g_GlobalString.ParametersNoteTitle);
    btnSet->setText(g_GlobalString.ParametersBtnSet);
    btnCancel->setText(g_GlobalString.ParametersBtnCancel);
}

// Works from the current size because ArrangeForValueIndex changes the width. At the design height
// the button strip starts at 282 - 44 = 238.
void TfrmInvoiceType_SetGruop::LayoutLower()
{
    tq::dialogs::LayoutNoteAndButtons(m_parts, width(), kNoteTop, kNoteHeight, height() - kBottomHeight, kBottomHeight);
}

void TfrmInvoiceType_SetGruop::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutLower();
}

// Positions are derived from left to right, panel 3 before panel 4, since each depends on its
// neighbour's new place. Nothing is taken from a panel's own old position, so repeated calls and
// switching between 3 and 4 give the same result. A hidden panel keeps its width, which the
// subtraction for index 3 relies on.
void TfrmInvoiceType_SetGruop::ArrangeForValueIndex(int sel)
{
    if (sel == 3) {
        setFixedWidth(kWidthWithBooklet - pnlItem2->width());
        pnlItem2->hide();
        placeRightOf(pnlItem3, pnlItem1);
    } else if (sel == 4) {
        setFixedWidth(kWidthWithBooklet);
        pnlItem2->show();
        placeRightOf(pnlItem3, pnlItem2);
    } else {
        return;
    }
    placeRightOf(pnlItem4, pnlItem3);
}

bool TfrmInvoiceType_SetGruop::BookletShown() const
{
    // The panel's own state: the dialog itself may not be on screen yet.
    return !pnlItem2->isHidden();
}

void TfrmInvoiceType_SetGruop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is not a new opening: the user's choices stay.
    if (!event->spontaneous())
        FormShow();
}

// The row order is a contract with btnReadClick and btnSetClick. In lst1 a row is the value minus
// kTopOfFormFirst: with -19 as the first value, row 19 stands for 0. In lst3 the row is the number
// of tenths, and in lst4 row 0 is automatic and row n means n layers. Adding or reordering entries
// changes what is sent to the printer.
void TfrmInvoiceType_SetGruop::FillLists()
{
    lst1->clear();
    const QString inch = g_GlobalString.Inch;
    for (int n = invoice::kTopOfFormFirst; n <= invoice::kTopOfFormLast; ++n)
        lst1->addItem(QStringLiteral("%1/60 %2 (%3mm)").arg(n).arg(inch, millimetres(n / kSixtieths * kMmPerInch)));
    lst3->clear();
    for (int n = 0; n < invoice::kLeftSpaceCount; ++n)
        lst3->addItem(QStringLiteral("%1/10 %2 (%3mm)").arg(n).arg(inch, millimetres(n / kTenths * kMmPerInch)));
    lst4->clear();
    lst4->addItem(g_GlobalString.Auto);
    for (int n = 1; n <= invoice::kLayerCount; ++n)
        lst4->addItem(QString::number(n) + g_GlobalString.Layer);
}

void TfrmInvoiceType_SetGruop::FormShow()
{
    FillLists();
    btnReadClick();
}

// Requests the values and moves the controls to them. The panel's state is taken once, so that the
// request and the decoding of its reply agree. A failed exchange changes no control, and a value
// absent from the reply leaves its own control alone.
void TfrmInvoiceType_SetGruop::btnReadClick()
{
    const bool booklet = BookletShown();
    QByteArray reply;
    if (!WriteAndRead(invoice::InvoiceTypeReadText(booklet), reply))
        return;
    const invoice::InvoiceTypeValues values = invoice::InvoiceTypeValuesOfReply(reply, booklet);
    // Turns the value into a row: -4 becomes -4 - (-19) = 15.
    if (values.topOfForm)
        tq::dialogs::selectRow(lst1, *values.topOfForm - invoice::kTopOfFormFirst);
    if (values.leftSpace)
        tq::dialogs::selectRow(lst3, *values.leftSpace);
    if (values.copyEntry)
        tq::dialogs::selectRow(lst4, *values.copyEntry);
    if (values.bookletHeight)
        medt1->setText(wholeMillimetresText(*values.bookletHeight));
}

// Asks for the paper, starts the measurement, waits in a modal window and then fetches the length.
// Declining the question leaves the typed height as it was, because the field is cleared only
// afterwards.
void TfrmInvoiceType_SetGruop::btnDetectClick()
{
    btnDetect->setToolTip(QString());
    if (messageBox(g_GlobalString.PutTheCard, g_GlobalString.HintTitle, MsgIcon::Information,
                   tq::ui::MsgButtons::OkCancel) != tq::ui::IdOk)
        return;
    // If a later step fails the field stays empty, and btnSetClick refuses an empty height while
    // the booklet panel is shown.
    medt1->clear();
    // Without a started measurement the printer's length is an old one: nothing is read.
    if (!Write(QString::fromLatin1(instr::kStartLengthDetect)))
        return;
    {
        TfrmWaiting window(this);
        waitDlg1 = &window;
        window.tmrClose->setInterval(kWaitingCloseMs);
        m_roads.ShowWaitingModal(window);
        // The window lives on the stack of this block, so the pointer is reset before the window
        // is destroyed.
        waitDlg1 = nullptr;
    }
    QByteArray reply;
    if (!WriteAndRead(QString::fromLatin1(instr::kReadMeasuredLength), reply) || reply.size() < kMinReply)
        return;
    const int v = unsignedWordAt(reply, kMeasuredLengthAt);
    // The raw value in hexadecimal: 300 sixtieths, which is 5 inches or 127 mm, appears as "12c".
    btnDetect->setToolTip(QString::number(v, 16));
    medt1->setText(wholeMillimetresText(v));
}

// Collects the chosen values, sends them as one instruction and closes. A list without a chosen
// row leaves its value unset. The height is looked at only while its panel is shown; if it is not
// a number or is refused by BookletSixtiethsOfMm, a box appears, the field gets the focus and the
// dialog stays open with nothing sent.
void TfrmInvoiceType_SetGruop::btnSetClick()
{
    invoice::InvoiceTypeValues values;
    if (const int top = tq::dialogs::chosenRow(lst1); top >= 0)
        values.topOfForm = top + invoice::kTopOfFormFirst;
    if (BookletShown()) {
        bool ok = false;
        const double mm = QLocale().toDouble(medt1->text(), &ok);
        if (!ok || !invoice::BookletSixtiethsOfMm(mm, values.bookletHeight)) {
            messageBox(g_GlobalString.PaperLengthInvalid, g_GlobalString.ErrorTitle, MsgIcon::Warning);
            medt1->setFocus();
            return;
        }
    }
    if (const int left = tq::dialogs::chosenRow(lst3); left >= 0)
        values.leftSpace = left;
    if (const int copy = tq::dialogs::chosenRow(lst4); copy >= 0)
        values.copyEntry = copy;
    // A failed write is not reported: the dialog closes either way.
    Write(invoice::InvoiceTypeSetText(values));
    accept();
}

void TfrmInvoiceType_SetGruop::btnCancelClick()
{
    reject();
}

// Cancel, Escape and the window's close button all lead here in a QDialog, so this one test covers
// them. accept does not pass through it.
void TfrmInvoiceType_SetGruop::reject()
{
    if (!m_bBusy)
        QDialog::reject();
}

// The guard must be a named local: it then lasts until the exchange has returned, while an unnamed
// temporary would end before it began. The text is hexadecimal and is converted to raw bytes for
// sending.
bool TfrmInvoiceType_SetGruop::Write(const QString& text)
{
    tq::dialogs::ExchangeGuard guard(m_bBusy, {pnl1, btnSet, btnCancel});
    return m_roads.WritePrinter(tq::link::HexString2AnsiString(text));
}

// Same locking as Write. The callers look at reply only after true.
bool TfrmInvoiceType_SetGruop::WriteAndRead(const QString& text, QByteArray& reply)
{
    tq::dialogs::ExchangeGuard guard(m_bBusy, {pnl1, btnSet, btnCancel});
    return m_roads.WriteAndReadPrinter(tq::link::HexString2AnsiString(text), reply);
}

// Backspace is accepted here, although eventFilter does not ask about it because it is not
// printable. Pasted text is not tested either; btnSetClick's number conversion judges it.
bool TfrmInvoiceType_SetGruop::medt1KeyPress(QChar key)
{
    return key == QLatin1Char('\b') || key == QLatin1Char('.') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool TfrmInvoiceType_SetGruop::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys that type a printable character reach the filter's test; cursor and editing
    // keys, and the dialog's own (Tab, Enter, Escape, Delete, with their control texts), pass.
    if (watched == medt1 && event->type() == QEvent::KeyPress) {
        // Returning true swallows the key, so a typed "a" never reaches the field while "7" goes
        // on to it.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (!typed.isEmpty() && typed.front().isPrint() && !medt1KeyPress(typed.front()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
