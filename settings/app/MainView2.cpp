#include "app/MainView2.h"

#include "lang/GlobalString.h"
#include "app/IniOptions.h"
#include "app/LanguageSchemeOptions.h"
#include "app/MainView2Printer.h"
#include "app/ProgramData.h"
#include "dialogs/FormFont.h"
#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"
#include "dialogs/NormalSet.h"
#include "dialogs/SetItem.h"
#include "dialogs/Warning.h"
#include "link/ProgramValues.h"
#include "link/WaitingIndicator.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include "link/DebugText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QShowEvent>
#include <QTimer>

using tq::menu::TSettingItem;
using tq::menu::kPageAdvance;
using tq::menu::kPageBase;
using tq::menu::kPageBaseValues;
using tq::menu::kPageMaintenance;

namespace {

// After a page read the printer needs about half a second before it takes the next request.
constexpr int kSettleRounds = 51;
constexpr int kSettleSleepMs = 10;
// "TimeData" is read into room for 50 characters.
constexpr int kTimeDataChars = 50;

constexpr int kClientWidth = 486;
constexpr int kClientHeight = 539;
constexpr int kTopPanelHeight = 500;
constexpr int kBottomStrip = kClientHeight - kTopPanelHeight;
constexpr int kGroupMargin = 4;
constexpr int kGrp2Width = 228;
constexpr int kGrp2Height = 66;
constexpr int kGrp2BottomGap = 6;
constexpr int kLaidOutWidth = 440;
constexpr int kFormHeightAddend = 110;

constexpr int kButtonLeft = 12;
constexpr int kButtonRightColumn = 210;
constexpr int kNarrowPicture = 60; // pictures narrower than this share their row
constexpr int kGrp2BesideLeft = 205;
constexpr int kGrp2RightGap = 8;
constexpr int kPictureFrame = 6; // a button is its picture plus this in each direction
constexpr int kRowGap = 13;
constexpr int kFirstRowTop = 15;
constexpr int kLabelGap = 10;
constexpr int kTitleColumnGap = 4; // a title never comes closer than this to the next column
constexpr int kValueGap = 5;
constexpr int kValueWidth = 130;
constexpr int kValueHeight = 50;
constexpr int kDesignPicture = 38 + kPictureFrame;

const QString kFallbackPicture = QStringLiteral("100_Settings");
const QString kInkPrefix = QStringLiteral("Ink");
const QString kWithUsb = QStringLiteral("USB");
const QString kDebugFlagFile = QStringLiteral("/TQDebug"); // shows port and arguments when present
const QString kUsbDisplaySeparator = QStringLiteral(" - ");
constexpr int kUsbPortNameLength = 6; // "USB001"
const QString kFallbackPort = QStringLiteral("LPT1");

tq::menu::TSchemeOptions2* model()
{
    return tq::g_SchemeOptions.get();
}

TSettingItem itemOf(quint8 page, int index)
{
    TSettingItem item;
    if (model())
        model()->GetItem(page, index, item);
    return item;
}

int itemCount(quint8 page)
{
    return model() ? model()->GetItemLength(page) : 0;
}

// The page the mode button leads to, and the page its picture shows.
quint8 nextPage(quint8 page)
{
    switch (page) {
    case kPageAdvance:
        return kPageBase;
    case kPageMaintenance:
        return kPageAdvance;
    case kPageBase:
        return kPageMaintenance;
    default:
        return kPageAdvance;
    }
}

quint8 pictureTargetPage(quint8 page)
{
    switch (page) {
    case kPageAdvance:
        return kPageBase;
    case kPageBase:
        return kPageMaintenance;
    default:
        return kPageAdvance;
    }
}

void setButtonPicture(QPushButton* button, const QPixmap& picture, const QString& name)
{
    button->setIcon(tq::ui::pictureIcon(name));
    button->setIconSize(picture.size());
}

// The port box's accessible name in the program's language (the form shows no label for it).
QString portBoxName()
{
    switch (g_GlobalString.Language) {
    case plCN:
        return QStringLiteral("端口");
    case plCHT:
        return QStringLiteral("連接埠");
    case plJP:
        return QStringLiteral("ポート");
    case plEN:
        break;
    }
    return QStringLiteral("Port");
}

// A title bar the window manager has not reported yet: about this high.
int assumedTitleBar(const QWidget* w)
{
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) + 8;
}

// The width a title of the column starting at left may take: up to the right column, or up to
// the group's edge once the window has its laid-out width.
int titleRoom(int buttonLeft, int titleLeft)
{
    const int limit = buttonLeft < kButtonRightColumn ? kButtonRightColumn : kLaidOutWidth - 2 * kGroupMargin;
    return std::max(0, limit - kTitleColumnGap - titleLeft);
}

// Sized to its text; a title too long for its room wraps within it.
void placeTitle(QLabel* title, int left, int top, int room)
{
    title->setWordWrap(false);
    title->adjustSize();
    if (title->width() > room) {
        title->setWordWrap(true);
        title->resize(room, title->heightForWidth(room));
    }
    title->move(left, top);
}

void hideAll(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        w->hide();
}

void endProgram(QWidget* form)
{
    if (auto* app = dynamic_cast<tq::ui::Application*>(QCoreApplication::instance()))
        app->requestEnd();
    QTimer::singleShot(0, form, &QWidget::close);
}

} // namespace

TfrmMainView2::TItemDialog TfrmMainView2::DialogFor(const TSettingItem& item)
{
    if (item.Icon == QLatin1String("Ink_Adjust"))
        return TItemDialog::InkSet;
    if (item.Name == QLatin1String("Ink_Inquiry"))
        return TItemDialog::Inquiry;
    if (item.Name == QLatin1String("Ink_Dry"))
        return TItemDialog::InkDry;
    if (item.Name == QLatin1String("NormalSet"))
        return TItemDialog::NormalSet;
    return TItemDialog::SetItem;
}

QString TfrmMainView2::ValueText(const QString& strTitle)
{
    if (strTitle.isEmpty())
        return QString();
    const qsizetype remark = strTitle.indexOf(QLatin1String(" ("));
    // Keep the blank before the remark, as the title shows it.
    const QString value = remark < 0 ? strTitle : strTitle.left(remark + 1);
    return g_GlobalString.CurrentValue + value;
}

TfrmMainView2::TfrmMainView2(TfrmWarning* warning, tq::TMainViewPrinter* printer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_frmWarning(warning)
    , m_ownPrinter(printer ? nullptr : std::make_unique<tq::TMainViewPrinter>())
    , m_printer(printer ? *printer : *m_ownPrinter)
{
    if (!m_frmWarning) {
        m_ownWarning = std::make_unique<TfrmWarning>();
        m_frmWarning = m_ownWarning.get();
    }
    BuildControls();
    FormCreate();
}

TfrmMainView2::~TfrmMainView2()
{
    // Started for the maintenance page, the program leaves the base values for its caller.
    if (tq::g_iStartMode == kPageMaintenance && model())
        model()->CreatePrinterValuesIni_ForPage(kPageBaseValues);
}

void TfrmMainView2::BuildControls()
{
    setObjectName(QStringLiteral("frmMainView2"));
    setFont(tq::dialogs::FormFont());
    QFont bold = font();
    bold.setBold(true);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    pnlTop = m_scroll;
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("pnlItems"));
    m_scroll->setWidget(m_content);
    grp1 = new QGroupBox(m_content);
    grp1->setObjectName(QStringLiteral("grp1"));
    for (int k = 1; k <= kSlots; ++k) {
        const int i = k - 1;
        auto* button = new QPushButton(grp1);
        button->setObjectName(QStringLiteral("btn%1").arg(k, 2, 10, QLatin1Char('0')));
        button->setProperty("Tag", k);
        // Design places: two columns, the row pitch of a menu picture.
        button->setGeometry(i % 2 ? kButtonRightColumn : kButtonLeft,
                            (i / 2) * (kDesignPicture + kRowGap) + kFirstRowTop, kDesignPicture, kDesignPicture);
        connect(button, &QPushButton::clicked, this, &TfrmMainView2::btnClick);
        auto* title = new QLabel(grp1);
        title->setObjectName(QStringLiteral("lbl%1").arg(k, 2, 10, QLatin1Char('0')));
        title->setFont(bold);
        title->resize(150, 18);
        auto* value = new QLabel(grp1);
        value->setObjectName(QStringLiteral("lbl%12").arg(k, 2, 10, QLatin1Char('0')));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->resize(150, 40);
        btn[size_t(i)] = button;
        lblTitle[size_t(i)] = title;
        lblValue[size_t(i)] = value;
    }
    grp2 = new QGroupBox(grp1);
    grp2->setObjectName(QStringLiteral("grp2"));
    btnMode = new QPushButton(grp2);
    btnMode->setObjectName(QStringLiteral("btnMode"));
    btnMode->move(8, 8);
    connect(btnMode, &QPushButton::clicked, this, &TfrmMainView2::btnModeClick);
    lblMode = new QLabel(grp2);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    lblMode->setFont(bold);
    lblMode->setBuddy(btnMode);

    lblVersion = new QLabel(QStringLiteral("Version:1.0.0.0"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblPrinter = new QLabel(this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPort = new QLabel(this);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    cbbPrinterPort = new QComboBox(this);
    cbbPrinterPort->setObjectName(QStringLiteral("cbbPrinterPort"));
    // On Linux a screen reader names a combo box by its current entry; the word goes with it.
    cbbPrinterPort->setAccessibleName(portBoxName());
    cbbPrinterPort->setAccessibleDescription(portBoxName());
    connect(cbbPrinterPort, &QComboBox::currentIndexChanged, this, &TfrmMainView2::cbbPrinterPortChange);
    btnClose = new QPushButton(QStringLiteral("返回"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TfrmMainView2::btnCloseClick);

    tmrFreshPort = new QTimer(this);
    tmrFreshPort->setObjectName(QStringLiteral("tmrFreshPort"));
    tmrFreshPort->setInterval(kPortRefreshInterval);
    connect(tmrFreshPort, &QTimer::timeout, this, &TfrmMainView2::tmrFreshPortTimer);

    grp1->setGeometry(kGroupMargin, kGroupMargin, kClientWidth - 2 * kGroupMargin, kTopPanelHeight - 2 * kGroupMargin);
    grp2->setGeometry(8, grp1->height() - kGrp2Height - kGrp2BottomGap, kGrp2Width, kGrp2Height);
    SizeTo(kClientWidth, kClientHeight);
}

// The anchors of the design: the top panel keeps the bottom strip free, the group fills the
// panel, grp2 sticks to the group's bottom and right edges, the bottom row to the form's bottom.
void TfrmMainView2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int rightGap = grp1->width() - grp2->geometry().right() - 1;
    pnlTop->setGeometry(0, 0, width(), std::max(0, height() - kBottomStrip));
    // The items keep the page's laid-out height; a lower window scrolls them.
    const int viewHeight = pnlTop->height();
    const int itemsHeight = std::max(viewHeight, (m_nLaidOutHeight > 0 ? m_nLaidOutHeight : height()) - kBottomStrip);
    const bool scrolls = itemsHeight > viewHeight;
    const int itemsWidth = width() - (scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0);
    m_content->resize(itemsWidth, itemsHeight);
    grp1->setGeometry(m_content->rect().adjusted(kGroupMargin, kGroupMargin, -kGroupMargin, -kGroupMargin));
    grp2->setGeometry(grp2->x(), grp1->height() - kGrp2Height - kGrp2BottomGap,
                      std::max(0, grp1->width() - grp2->x() - rightGap), kGrp2Height);
    const int row = height() - kBottomStrip + 8;
    lblVersion->setGeometry(8, row + 4, 110, 18);
    lblPrinter->setGeometry(120, row + 4, 60, 18);
    lblPort->setGeometry(182, row + 4, 60, 18);
    cbbPrinterPort->setGeometry(width() - 8 - 75 - 8 - 150, row, 150, 24);
    btnClose->setGeometry(width() - 8 - 75, row, 75, 24);
}

void TfrmMainView2::FormCreate()
{
    bool jobsWaiting = false;
    if (!m_printer.OpenPrinter(tq::g_strPrinterName, jobsWaiting)) {
        tq::link::debugLine(QStringLiteral("打开打印机失败 %1").arg(tq::g_strPrinterName));
        endProgram(this);
        return;
    }
    if (jobsWaiting) {
        tq::ui::messageBox(PrintQueueText(tq::g_strPrinterName), g_GlobalString.HintTitle, tq::ui::MsgIcon::Error);
        endProgram(this);
        return;
    }
    const bool portMode = tq::g_iStartMode == kPageBase;
    if (portMode)
        LoadLocalScheme();

    QGuiApplication::setApplicationDisplayName(tq::g_strPrinterName);
    setProperty("Tag", tq::g_iMenuPage);
    setWindowTitle(tq::g_strPrinterName + QLatin1Char(' ') + g_GlobalString.MainCaption);

    QString port;
    bool online = false;
    m_printer.QueryPrinterPort(tq::g_strPrinterName, port, online);
    if (online) {
        lblPort->setText(port);
        lblPort->setStyleSheet(QStringLiteral("color: black"));
    } else {
        lblPort->setText(g_GlobalString.PrinterNotOnline);
        lblPort->setStyleSheet(QStringLiteral("color: red"));
    }
    QString arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments += argument + QLatin1Char(' ');
    lblPrinter->setText(arguments);

    cbbPrinterPort->setVisible(portMode);
    if (portMode)
        tmrFreshPort->start();
    lblVersion->setText(QStringLiteral("Version:") + (model() ? model()->GlobalInfos().DriverVersion : QString()));
    const QFileInfo debugFlag(kDebugFlagFile);
    if (!(debugFlag.exists() && debugFlag.isFile())) {
        lblPort->hide();
        lblPrinter->hide();
    }

    LayoutPage(true);
    if (portMode)
        RefreshPortList();
    if (cbbPrinterPort->count() > 0) {
        const QSignalBlocker block(cbbPrinterPort);
        cbbPrinterPort->setCurrentIndex(0);
        if (!m_slLocalPortFile.isEmpty())
            tq::g_strCurrentPort = m_slLocalPortFile.first();
    }
    m_bCreated = true;
}

void TfrmMainView2::LoadLocalScheme()
{
    const QString program = m_printer.ProgramFile();
    m_IniOptions = std::make_unique<tq::TIniOptions>();
    const QString options = QFileInfo(tq::TIniOptions::LocalOptionsFile(program)).fileName();
    m_IniOptions->LoadFromFile(tq::ProgramDataFile(program, options));
    QString scheme = m_IniOptions->SettingsDefaultScheme();
    scheme.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = tq::ProgramDataFile(program, scheme);

    tq::g_SchemeOptions = tq::NewSchemeOptions();
    tq::g_SchemeOptions->LoadFromFile(path);
    tq::g_SchemeOptions->LoadPrinterMenu(path);
    tq::g_strSchemeFile = path;
}

void TfrmMainView2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window whose creation ended the program has no printer to prepare. Every showing,
    // also the one after a dialog, checks TimeData: a task of that dialog may have left it
    // unreadable. A window the system restores is no new showing.
    if (!m_bCreated || event->spontaneous())
        return;
    FitToScreen();
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        CentreOnScreen();
    }
    FormShow();
}

// A fixed size (no maximise box): the page's size, or less where the screen is lower.
void TfrmMainView2::SizeTo(int w, int h)
{
    m_nLaidOutWidth = w;
    m_nLaidOutHeight = h;
    setFixedSize(w, h);
    if (isVisible())
        FitToScreen();
}

// A page higher than the screen (a large scale, a small screen) is cut to the screen's
// available height, title bar included, and its items scroll; the window stays on the screen.
void TfrmMainView2::FitToScreen()
{
    const QScreen* where = screen();
    if (!where || m_nLaidOutHeight <= 0)
        return;
    const QRect room = where->availableGeometry();
    const int frame = frameGeometry().height() - geometry().height();
    const int fitted = std::min(m_nLaidOutHeight, room.height() - (frame > 0 ? frame : assumedTitleBar(this)));
    const int scrollBar = fitted < m_nLaidOutHeight ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    setFixedSize(m_nLaidOutWidth + scrollBar, fitted);
    const QRect outer = frameGeometry();
    if (outer.top() < room.top() || outer.bottom() > room.bottom())
        move(pos().x(), std::max(room.top(), room.bottom() + 1 - outer.height()));
}

// The window is the program's main form: it opens in the middle of its screen.
void TfrmMainView2::CentreOnScreen()
{
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - frameGeometry().center() + pos());
}

// Escape presses the close button, the form's Cancel button.
void TfrmMainView2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnClose->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The ink tasks keep a date, a time and a counter in "TimeData"; a printer without a usable
// value gets a starting one.
void TfrmMainView2::FormShow()
{
    static const QString kStartTimeData = QStringLiteral("2017/08/09 10:10:33 0");
    QString text;
    const bool read = m_printer.ReadTimeData(tq::g_strPrinterName, text, kTimeDataChars);
    // The stored value may carry a terminator of its own.
    if (text.indexOf(QChar(0)) >= 0)
        text.truncate(text.indexOf(QChar(0)));
    if (!read || text.size() < kStartTimeData.size())
        m_printer.WriteTimeData(tq::g_strPrinterName, kStartTimeData);
}

// The mode group stands beside the lone item of the last row. A window started on the advanced
// page shows it there too; with an even number of items that row is full (or there is none)
// and the group takes a row of its own instead of covering the last item.
bool TfrmMainView2::ModeGroupNeedsOwnRow(int n) const
{
    return !grp2->isHidden() && n % 2 == 0;
}

bool TfrmMainView2::IsInkPage() const
{
    if (itemCount(tq::g_iMenuPage) < 2)
        return false;
    return itemOf(tq::g_iMenuPage, 1).Icon.startsWith(kInkPrefix, Qt::CaseSensitive);
}

void TfrmMainView2::LayoutPage(bool bFirst)
{
    btnClose->setText(g_GlobalString.ParametersBtnReturn);
    QString port;
    bool online = false;
    m_printer.QueryPrinterPort(tq::g_strPrinterName, port, online);
    bool valuesRead = false;
    const bool usbPort = port.contains(kWithUsb);
    const bool inkPage = IsInkPage();
    if (!inkPage && online && usbPort && model()) {
        // The read keeps window messages flowing; until it ends, clicks and the port refresh
        // wait, so no second exchange or port listing comes between its request and reply.
        const QScopedValueRollback reading(m_bReadingValues, true);
        auto waiting = tq::link::showWaitingIndicator();
        valuesRead = m_printer.ReadPageValues(*model(), port, tq::g_iMenuPage);
        if (valuesRead)
            m_printer.Pause(kSettleRounds, kSettleSleepMs);
    }

    const int n = itemCount(tq::g_iMenuPage);
    LayoutModeButton();
    for (int i = 0; i < kSlots; ++i)
        LayoutSlot(i, n, valuesRead);

    const int pitch = btn[2]->y() - btn[0]->y();
    int formHeight = height();
    if (tq::g_iMenuPage == kPageMaintenance)
        formHeight = pitch * ((n + 2) / 2) + kFormHeightAddend;
    else if (tq::g_iMenuPage == kPageAdvance)
        formHeight = pitch * ((n + 1) / 2 + (ModeGroupNeedsOwnRow(n) ? 1 : 0)) + kFormHeightAddend;
    SizeTo(kLaidOutWidth, formHeight);

    if (bFirst && model() && !model()->GlobalInfos().AffirmReadDisable && !valuesRead && usbPort && !inkPage)
        tq::ui::messageBox(g_GlobalString.ReadTimeout, g_GlobalString.HintTitle, tq::ui::MsgIcon::Warning);
}

void TfrmMainView2::LayoutModeButton()
{
    TSettingItem target;
    if (model())
        model()->GetIndexItem(pictureTargetPage(tq::g_iMenuPage), target);
    if (target.Icon.isEmpty()) {
        hideAll({btnMode, lblMode, grp2});
        return;
    }
    QPixmap picture = tq::ui::pictureByName(target.Icon);
    if (picture.isNull())
        picture = tq::ui::pictureByName(kFallbackPicture);
    setButtonPicture(btnMode, picture, tq::ui::hasPicture(target.Icon) ? target.Icon : kFallbackPicture);
    btnMode->resize(picture.width() + kPictureFrame, picture.height() + kPictureFrame);
    btnMode->setToolTip(target.Note);
    lblMode->setText(target.Title);
    btnMode->setAccessibleName(target.Title);
    lblMode->adjustSize();
    lblMode->move(btnMode->geometry().right() + 1 + kLabelGap,
                  btnMode->y() + (btnMode->height() - lblMode->height()) / 2);
}

void TfrmMainView2::LayoutSlot(int i, int n, bool valuesRead)
{
    QPushButton* button = btn[size_t(i)];
    QLabel* title = lblTitle[size_t(i)];
    QLabel* value = lblValue[size_t(i)];
    if (i >= n) {
        hideAll({title, value, button});
        return;
    }
    const TSettingItem item = itemOf(tq::g_iMenuPage, i);
    QString valueText;
    if (valuesRead && item.ValueCurrent != tq::menu::kNoValue)
        valueText = ValueText(model()->GetTitleFromValue(tq::g_iMenuPage, i, item.ValueCurrent));

    title->show();
    value->show();
    button->show();
    QPixmap picture = tq::ui::pictureByName(item.Icon);
    if (picture.isNull()) {
        tq::link::debugLine(
            QStringLiteral("沒有找到圖標資源：%1，將使用默認圖標【100_Settings】代替！").arg(item.Icon));
        picture = tq::ui::pictureByName(kFallbackPicture);
    }
    setButtonPicture(button, picture, tq::ui::hasPicture(item.Icon) ? item.Icon : kFallbackPicture);
    title->setText(item.Title);
    title->setBuddy(button);
    button->setToolTip(item.Note);
    value->setText(item.Icon.startsWith(kInkPrefix) ? QString() : valueText);
    // A screen reader reads the button as its title and the value beside it.
    // (the value's tab stops read as one space)
    const QString said = value->text().simplified();
    button->setAccessibleName(said.isEmpty() ? item.Title : item.Title + QLatin1String(", ") + said);

    const int w = picture.width() + kPictureFrame;
    const int h = picture.height() + kPictureFrame;
    QRect place(kButtonLeft, (i / 2) * (h + kRowGap) + kFirstRowTop, w, h);
    if (i % 2 == 1 && picture.width() < kNarrowPicture) {
        place.moveLeft(kButtonRightColumn);
        grp2->setGeometry(kGrp2BesideLeft, grp2->y(), grp1->width() - kGrp2BesideLeft - kGrp2RightGap, grp2->height());
    }
    if (tq::g_iMenuPage == kPageMaintenance && i % 2 == 1 && i == n - 1) {
        // The last maintenance item stands alone at the left of a new row.
        place.moveTo(kButtonLeft, ((i + 1) / 2) * (h + kRowGap) + kFirstRowTop);
    }
    button->setGeometry(place);
    const int titleLeft = place.right() + 1 + kLabelGap;
    placeTitle(title, titleLeft, place.top() + 3, titleRoom(place.left(), titleLeft));
    value->setGeometry(title->x(), title->geometry().bottom() + 1 + kValueGap, kValueWidth, kValueHeight);
}

void TfrmMainView2::btnClick()
{
    auto* sender = qobject_cast<QPushButton*>(QObject::sender());
    if (!sender || m_bReadingValues)
        return;
    hide();
    tq::g_iItemIndex = sender->property("Tag").toInt() - 1;
    const TSettingItem item = itemOf(tq::g_iMenuPage, tq::g_iItemIndex);
    const TItemDialog dialog = DialogFor(item);
    OpenItemDialog(item);
    if (dialog == TItemDialog::SetItem)
        LayoutPage(false);
    show();
}

int TfrmMainView2::OpenItemDialog(const TSettingItem& item)
{
    std::unique_ptr<QDialog> dialog;
    switch (DialogFor(item)) {
    case TItemDialog::NormalSet:
        dialog = std::make_unique<TNormalSet>();
        break;
    case TItemDialog::InkSet:
        dialog = std::make_unique<TfrmInkSet>();
        break;
    case TItemDialog::Inquiry:
        dialog = std::make_unique<TInquiry>();
        break;
    case TItemDialog::InkDry:
        dialog = std::make_unique<TInkDry>();
        break;
    case TItemDialog::SetItem:
        dialog = std::make_unique<TfrmSetItem>();
        break;
    }
    return dialog->exec();
}

void TfrmMainView2::btnModeClick()
{
    if (m_bReadingValues)
        return;
    const quint8 page = nextPage(tq::g_iMenuPage);
    if (page == kPageAdvance) {
        m_frmWarning->exec();
        if (!m_frmWarning->m_bAffirm)
            return;
    }
    tq::g_iMenuPage = page;
    // Once reached from another page, the advanced page offers no way back in this run.
    // Hidden before the layout, which then leaves no room for the mode group.
    if (page == kPageAdvance)
        hideAll({btnMode, lblMode, grp2});
    LayoutPage(false);
}

void TfrmMainView2::RefreshPortList()
{
    m_printer.BuildLocalPortList(m_IniOptions ? m_IniOptions->SettingsLocalPorts() : QString(), m_slPorts,
                                 m_slLocalPortFile);
    for (QString& entry : m_slPorts) {
        if (!entry.contains(kWithUsb))
            continue;
        const qsizetype at = entry.indexOf(kUsbDisplaySeparator);
        if (at >= 0)
            entry = entry.mid(at + kUsbDisplaySeparator.size(), kUsbPortNameLength);
    }
    int chosen = -1;
    {
        const QSignalBlocker block(cbbPrinterPort);
        cbbPrinterPort->clear();
        cbbPrinterPort->addItems(m_slPorts);
        chosen = int(m_slLocalPortFile.indexOf(tq::g_strCurrentPort));
        if (chosen < 0)
            chosen = int(m_slPorts.indexOf(kFallbackPort));
        cbbPrinterPort->setCurrentIndex(chosen);
    }
    cbbPrinterPortChange(chosen);
}

void TfrmMainView2::cbbPrinterPortChange(int index)
{
    if (m_slLocalPortFile.isEmpty() || index < 0 || index >= m_slLocalPortFile.size())
        return;
    tq::g_strCurrentPort = m_slLocalPortFile[index];
}

void TfrmMainView2::tmrFreshPortTimer()
{
    if (m_bReadingValues)
        return; // the next tick refreshes
    RefreshPortList();
}

void TfrmMainView2::btnCloseClick()
{
    close();
}
