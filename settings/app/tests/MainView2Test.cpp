// The main window: page layout and form heights, value texts, ink pages, the mode cycle with
// its warning, the stored TimeData, and the port list of start mode 100.
#include "support/QtApp.h"

#include "lang/GlobalString.h"
#include "app/MainView2.h"
#include "debug/Debug.h"
#include "app/MainView2Printer.h"
#include "app/ProgramData.h"
#include "dialogs/fakes/FakeRoads.h"
#include "dialogs/Warning.h"
#include "link/ProgramValues.h"
#include "link/SessionChannel.h"
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// This makes 57: a button is 38 + 6 = 44 high and 13 lie between rows. With the first row at top
// 15, the second stands at 72 and the third at 129.
constexpr int kPitch = 38 + 6 + 13; // a menu picture, its frame and the row gap

// One page of a fixture menu: items named by their icons, titled "Item k" unless titles
// gives one; each has the enumerated values 0 = "Word (remark)" and 1 = "Plain".
QString page(const char* section, const char* prefix, const QStringList& icons, const QStringList& titles = {})
{
    QString text = QStringLiteral("[%1]\nItemCount=%2\n").arg(section).arg(icons.size());
    // Items count from 1 with two digits, so the first base item is BaseItem01 and stays clear of
    // the page header BaseItem00 that Menu::text() writes. The arguments are filled in one after
    // another, so a title must not contain a place marker such as %5: the last arg() call would
    // replace it.
    for (int k = 1; k <= icons.size(); ++k)
        text += QStringLiteral("[%1%2]\nName=%3\nIcon=%3\nTitle.EN=%4\nNote.EN=Note %5\n"
                               "RuleType=ENUM\nRule.EN=0=Word (remark),1=Plain\n")
                    .arg(prefix)
                    .arg(k, 2, 10, QLatin1Char('0'))
                    .arg(icons[k - 1])
                    .arg(k <= titles.size() ? titles[k - 1] : QStringLiteral("Item %1").arg(k))
                    .arg(k);
    return text;
}

// Gives n items the same icon, for tests in which only the number of items on a page matters; n =
// 0 gives an empty page.
QStringList repeat(const char* icon, int n)
{
    QStringList icons;
    for (int i = 0; i < n; ++i)
        icons << QString::fromLatin1(icon);
    return icons;
}

// A fixture menu with three pages. The defaults are three base items, five advanced items and four
// ink items, and a test changes just the fields it is about before load() or writeMenu() turns
// them into file text through text().
struct Menu {
    QStringList base = repeat("PageLength", 3);
    QStringList advanced = repeat("NormalSet", 5);
    QStringList maintenance = {"Ink_Clean", "Ink_Deepclean", "Ink_Inquiry", "Ink_Dry"};
    QStringList baseTitles;
    QString maintenanceIcon = QStringLiteral("99_Settings");

    QString text() const
    {
        // The three BaseItem sections with the suffixes ME, 00 and 99 describe the pages
        // themselves: their titles appear beside the mode button, and their icons on it. The items
        // of each page follow from page().
        return QStringLiteral("[GlobalSettings]\nDriverVersion=2.3.0.8\n"
                              "[BaseItemME]\nName=Base\nIcon=100_Settings\nTitle.EN=Base settings\n"
                              "[BaseItem00]\nName=Advanced\nIcon=0_Settings\nTitle.EN=Advanced settings\n"
                              "[BaseItem99]\nName=Maintenance\nIcon=%1\nTitle.EN=Maintenance\n")
                   .arg(maintenanceIcon) +
               page("BaseSection", "BaseItem", base, baseTitles) + page("AdvanceSection", "AdvanceItem", advanced) +
               page("MaintenanceSection", "MaintenanceItem", maintenance);
    }
};

// Stands in for the printer and for the port, data and clock roads the window uses. Tests set the
// answers before they create the window and afterwards look at the counters and the recorded
// calls.
struct FakeMainViewPrinter : tq::TMainViewPrinter,
                             tq::dialogs::fakes::FakePortRoad,
                             tq::dialogs::fakes::FakePrinterDataRoad,
                             tq::dialogs::fakes::FakeClockRoad {
    bool opens = true;
    bool jobsWaiting = false;
    bool readOk = true;
    qint32 value = 0; // the value every item is read with
    int reads = 0;
    QStringList display, files;
    QString programFile;
    QString portOptions;
    int portLists = 0;
    std::function<void()> duringRead; // what the user does while the values are read

    bool OpenPrinter(const QString&, bool& jobs) override
    {
        jobs = jobsWaiting;
        return opens;
    }
    bool ReadPageValues(tq::menu::TSchemeOptions2& model, const QString&, quint8 page) override
    {
        // The count goes up before duringRead runs, so a second read started from inside the hook
        // would show in reads as well.
        ++reads;
        if (duringRead)
            duringRead();
        if (!readOk)
            return false;
        // One number serves all items of the page: 0 selects "Word (remark)", 1 selects "Plain",
        // and kNoValue stands for an item without a value. A failed read returns earlier and
        // leaves the model as it was.
        for (int i = 0; i < model.GetItemLength(page); ++i)
            model.SetItem_ValueCurrent(page, i, value);
        return true;
    }
    int BuildLocalPortList(const QString& options, QStringList& d, QStringList& f) override
    {
        // The options text is kept so that a test can tell which options file the window has read.
        // The two lists run in parallel: entry i of d is the shown name of the port whose file is
        // entry i of f.
        portOptions = options;
        ++portLists;
        d = display;
        f = files;
        return int(f.size());
    }
    QString ProgramFile() override { return programFile; }

    // The fake roads record their calls as text; this picks the stored TimeData values out of
    // them, in the order they were written.
    QStringList timeDataWrites() const { return calls.filter(QStringLiteral("write timedata ")); }
};

// Gives each test a temporary folder, a fake printer, recorded message boxes and known values in
// the global state. The window reads its printer, page, start mode and menu from globals, so a
// test sets those and calls load() before it creates the window.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        // Tests overwrite single texts of the global table. This copy lets TearDown put the whole
        // table back, so that no later test sees them.
        m_saved = g_GlobalString;
        g_GlobalString.CurrentValue = "Now: ";
        g_GlobalString.ReadTimeout = "ReadTimeout";
        g_GlobalString.HintTitle = "Hint";
        ASSERT_TRUE(m_dir.isValid());
        tq::g_strPrinterName = "Ostravel ZT-408";
        tq::g_iStartMode = 98; // no port list, no values file
        tq::g_iMenuPage = 100;
        tq::g_strCurrentPort.clear();
        tq::ui::setMessageBoxService(&m_boxes);
    }
    void TearDown() override
    {
        // The service points to a member of this fixture, which is destroyed after the test, so
        // the pointer has to be taken back here.
        tq::ui::setMessageBoxService(nullptr);
        g_GlobalString = m_saved;
        tq::g_SchemeOptions.reset();
        tq::g_strPrinterName.clear();
        tq::g_strCurrentPort.clear();
        tq::g_iStartMode = 0;
    }

    QString writeMenu(const Menu& menu, const QString& name = QStringLiteral("menu.Dat"))
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The file is closed when f goes out of scope, so its text is complete on
        // disk when the caller gets the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(menu.text().toUtf8());
        return path;
    }

    void load(const Menu& menu)
    {
        const QString path = writeMenu(menu);
        tq::g_SchemeOptions = std::make_unique<tq::menu::TSchemeOptions2>();
        // The suffix matches the Title.EN, Note.EN and Rule.EN keys that page() writes. The model
        // is global and each call replaces it, so a test that loops over menus calls load() again
        // before each new window.
        tq::g_SchemeOptions->SetLanguageSuffix(".EN");
        tq::g_SchemeOptions->LoadFromFile(path);
        tq::g_SchemeOptions->LoadPrinterMenu(path);
    }

    // Runs action while answering the warning window with OK or Cancel.
    static void answerWarning(TfrmMainView2& w, bool ok, const std::function<void()>& action)
    {
        // The timer is queued first because action does not return until the warning is answered:
        // the timer fires inside the warning's own event loop and clicks there. With w as its
        // context, it is dropped if the window is destroyed before it fires.
        QTimer::singleShot(0, &w, [&w, ok] {
            ASSERT_TRUE(w.m_frmWarning->isVisible());
            (ok ? w.m_frmWarning->btnOK : w.m_frmWarning->btnCancel)->click();
        });
        action();
    }

    QTemporaryDir m_dir;
    TGlobalString m_saved;
    tq::ui::RecordingMessageBoxService m_boxes;
    FakeMainViewPrinter m_printer;
};

// The expected top left corner of an item button, in the coordinates of its parent widget.
struct Slot {
    int left;
    int top;
};

TEST_F(MainWindow, CreationEndsForAMissingPrinterOrWaitingJobs)
{
    struct Case {
        const char* name;
        bool opens;
        bool jobs;
        QStringList boxes;
        const char* debugLine;
    };
    // The two ways creation ends early: a printer that cannot be opened leaves a debug line and no
    // box, while waiting jobs give an error box whose text ends with the tq-queue command for this
    // printer.
    const Case cases[] = {
        {"printer cannot be opened", false, false, {}, "打开打印机失败 Ostravel ZT-408"},
        {"jobs in the queue", true, true, {"Jobs wait\r\n\r\ntq-queue \"" + tq::g_strPrinterName + "\""}, nullptr},
    };
    g_GlobalString.mPrintQueue = "Jobs wait";
    load(Menu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        FakeMainViewPrinter printer;
        printer.opens = c.opens;
        printer.jobsWaiting = c.jobs;
        tq::debug::DebugCapture debug;
        TfrmMainView2 w(nullptr, &printer);
        EXPECT_FALSE(w.Created());
        EXPECT_EQ(printer.reads, 0);
        EXPECT_EQ(m_boxes.texts(), c.boxes);
        if (!c.boxes.isEmpty()) {
            EXPECT_EQ(m_boxes.boxes()[0].caption, "Hint");
            EXPECT_EQ(m_boxes.boxes()[0].icon, tq::ui::MsgIcon::Error);
        }
        if (c.debugLine) {
            EXPECT_TRUE(debug.contains(c.debugLine));
        }
        // Showing a window normally stores a start value when TimeData is too short. A window
        // whose creation ended early must not write to the printer, even if it is shown.
        w.show();
        EXPECT_TRUE(printer.timeDataWrites().isEmpty());
    }
}

TEST_F(MainWindow, CreationCaptionsAndEscapeCloses)
{
    g_GlobalString.MainCaption = "Printer settings";
    g_GlobalString.ParametersBtnReturn = "Return";
    g_GlobalString.PrinterNotOnline = "Not online";
    load(Menu());
    m_printer.online = false;
    TfrmMainView2 w(nullptr, &m_printer);
    EXPECT_TRUE(w.Created());
    EXPECT_EQ(w.windowTitle(), "Ostravel ZT-408 Printer settings");
    // The Tag property carries the number of the page shown, here 100 for the base page. The
    // version below comes from DriverVersion in the fixture's GlobalSettings section.
    EXPECT_EQ(w.property("Tag").toInt(), 100);
    EXPECT_EQ(w.lblVersion->text(), "Version:2.3.0.8");
    EXPECT_EQ(w.lblPort->text(), "Not online");
    EXPECT_EQ(w.btnClose->text(), "Return");

    w.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the window's visibility can be checked at
    // once without running an event loop.
    QApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.isVisible());
}

// An icon the program carries no picture for shows "100_Settings", on an item button with
// a debug line.
TEST_F(MainWindow, MissingPicturesFallBackToTheSettingsPicture)
{
    Menu menu;
    menu.base = {"NoSuchIcon", "PageLength"};
    menu.maintenanceIcon = "NoSuchPageIcon";
    load(menu);
    tq::debug::DebugCapture debug;
    TfrmMainView2 w(nullptr, &m_printer);
    // Both sides are converted to the same format, since images with equal pixels but different
    // formats would not compare as equal.
    const QImage fallback = tq::ui::pictureByName("100_Settings").toImage().convertToFormat(QImage::Format_ARGB32);
    // On the base page the mode button carries the icon of the maintenance page, so one window
    // covers both the missing item icon and the missing page icon.
    for (QPushButton* button : {w.btn[0], w.btnMode}) {
        EXPECT_EQ(button->size(), QSize(52, 44)) << qPrintable(button->objectName());
        EXPECT_EQ(button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32), fallback)
            << qPrintable(button->objectName());
    }
    EXPECT_TRUE(debug.contains("沒有找到圖標資源：NoSuchIcon，將使用默認圖標【100_Settings】代替！"));
    EXPECT_FALSE(debug.contains("PageLength"));
}

// A title longer than its column wraps inside it instead of running under the next button or
// past the group's edge; the value follows below the wrapped title.
TEST_F(MainWindow, LongTitlesWrapWithinTheirColumn)
{
    Menu menu;
    menu.base = repeat("PageLength", 3);
    const QString longTitle = QStringLiteral("A title far too long for one column of the main window");
    // Items 0 and 1 share the first row, so the long title is tried in both columns: the left one
    // has to end before the button of item 1, the right one before the edge of the group. The
    // short third title gives the height of an unwrapped label.
    menu.baseTitles = {longTitle, longTitle, "Short"};
    load(menu);
    TfrmMainView2 w(nullptr, &m_printer);
    for (int i : {0, 1})
        EXPECT_EQ(w.lblTitle[size_t(i)]->text(), longTitle);
    EXPECT_LT(w.lblTitle[0]->geometry().right(), w.btn[1]->x());
    EXPECT_LT(w.lblTitle[1]->geometry().right(), w.grp1->width());
    EXPECT_GT(w.lblTitle[0]->height(), w.lblTitle[2]->height());
    // QRect::bottom() is the last row inside the rectangle, so + 6 leaves five free pixels. A
    // title at y 18 that is 20 high has its bottom at 37, and its value starts at 43.
    EXPECT_EQ(w.lblValue[0]->y(), w.lblTitle[0]->geometry().bottom() + 6);
}

// Rows {1, 2}, {3}, {4} on the maintenance page and {1, 2}, {3, 4}, {5} on the advanced page.
TEST_F(MainWindow, MaintenanceAndAdvancedPagesLayTheirRowsAndFormHeights)
{
    struct Case {
        quint8 page;
        Menu menu;
        std::vector<Slot> places;
        int rows;
    };
    Menu maintenance; // 4 ink items
    Menu advanced;
    advanced.advanced = repeat("NormalSet", 5);
    // The left column starts at 12 and the right one at 210. On the maintenance page the items
    // after the first pair each take a row of their own, so four items need three rows, as many as
    // five items do on the advanced page.
    const Case cases[] = {
        {99, maintenance, {{12, 15}, {210, 15}, {12, 15 + kPitch}, {12, 15 + 2 * kPitch}}, 3},
        {0, advanced, {{12, 15}, {210, 15}, {12, 15 + kPitch}, {210, 15 + kPitch}, {12, 15 + 2 * kPitch}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page));
        load(c.menu);
        tq::g_iMenuPage = c.page;
        TfrmMainView2 w(nullptr, &m_printer);
        for (size_t i = 0; i < c.places.size(); ++i) {
            EXPECT_EQ(w.btn[i]->geometry(), QRect(c.places[i].left, c.places[i].top, 52, 44)) << i;
            EXPECT_FALSE(w.btn[i]->isHidden());
            EXPECT_EQ(w.lblTitle[i]->x(), c.places[i].left + 52 + 10);
            EXPECT_EQ(w.lblTitle[i]->y(), c.places[i].top + 3);
            EXPECT_EQ(w.lblValue[i]->geometry(),
                      QRect(w.lblTitle[i]->x(), w.lblTitle[i]->geometry().bottom() + 6, 130, 50));
        }
        // The window has fifteen sets of button, title and value whatever the page holds; those
        // beyond the page's items must be hidden.
        for (size_t i = c.places.size(); i < 15; ++i)
            EXPECT_TRUE(w.btn[i]->isHidden() && w.lblTitle[i]->isHidden() && w.lblValue[i]->isHidden());
        // Three rows give 57 * 3 + 110 = 281.
        EXPECT_EQ(w.height(), kPitch * c.rows + 110);
        EXPECT_EQ(w.width(), 440);
        EXPECT_EQ(w.grp2->x(), 205); // beside the lone last button
    }
}

TEST_F(MainWindow, MoreThanFifteenItemsShowFifteenButTheHeightCountsAll)
{
    Menu menu;
    menu.advanced = repeat("NormalSet", 17);
    load(menu);
    tq::g_iMenuPage = 0;
    TfrmMainView2 w(nullptr, &m_printer);
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(w.btn[size_t(i)]->isHidden()) << i;
    // Item 15 is the last one shown and stands in the eighth row, at 15 + 7 * 57 = 414. The height
    // still allows for all 17 items, which fill nine rows: 57 * 9 + 110 = 623.
    EXPECT_EQ(w.btn[14]->y(), 15 + 7 * kPitch);
    EXPECT_EQ(w.height(), kPitch * 9 + 110);
    // The pattern asks for digits after "btn", so btnMode and btnClose are not counted.
    EXPECT_EQ(w.findChildren<QPushButton*>(QRegularExpression("^btn\\d+$")).size(), 15);
}

TEST_F(MainWindow, ValueTextDropsTheRemarkAndInkItemsShowNone)
{
    Menu menu;
    menu.base = {"PageLength", "TopOfForm", "Ink_Clean"};
    load(menu);
    m_printer.value = 0; // "Word (remark)"
    TfrmMainView2 w(nullptr, &m_printer);
    EXPECT_EQ(m_printer.reads, 1);
    // "Now: " is the CurrentValue text set in SetUp. The value is cut at the opening bracket of
    // "Word (remark)", so the blank before the bracket stays in the label.
    EXPECT_EQ(w.lblValue[0]->text(), "Now: Word ");
    EXPECT_EQ(w.lblTitle[0]->text(), "Item 1");
    EXPECT_EQ(w.btn[0]->toolTip(), "Note 1");
    EXPECT_EQ(w.lblValue[2]->text(), ""); // the ink item
    EXPECT_TRUE(m_boxes.boxes().empty());

    m_printer.value = 1;
    // Laying out the page again reads it again, which is how a value changed in the fake reaches
    // the labels.
    w.LayoutPage(false);
    EXPECT_EQ(w.lblValue[1]->text(), "Now: Plain");
    m_printer.value = tq::menu::kNoValue; // the printer had no value for the items
    w.LayoutPage(false);
    EXPECT_EQ(w.lblValue[0]->text(), "");
}

// A screen reader reads each item button as its title and the value beside it; the titles are
// the buttons' buddies, the mode button is named by its label.
TEST_F(MainWindow, ItemButtonsAreNamedByTitleAndValue)
{
    Menu menu;
    menu.base = {"PageLength", "TopOfForm", "Ink_Clean"};
    load(menu);
    m_printer.value = 0;
    TfrmMainView2 w(nullptr, &m_printer);
    const char* names[] = {"Item 1, Now: Word", "Item 2, Now: Word", "Item 3"}; // the ink item has no value
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.btn[size_t(i)]->accessibleName(), names[i]) << i; // the value's tab stops read as a space
        EXPECT_EQ(w.lblTitle[size_t(i)]->buddy(), w.btn[size_t(i)]) << i;
    }
    m_printer.value = tq::menu::kNoValue;
    w.LayoutPage(false);
    EXPECT_EQ(w.btn[0]->accessibleName(), "Item 1"); // no value read: the title alone
    // Checked before the comparison, because two empty strings would be equal and hide a button
    // without a name.
    EXPECT_FALSE(w.btnMode->accessibleName().isEmpty());
    EXPECT_EQ(w.btnMode->accessibleName(), w.lblMode->text());
    EXPECT_FALSE(w.cbbPrinterPort->accessibleName().isEmpty());
}

TEST_F(MainWindow, TheReadTimeoutWarningComesOnceAndNeverForAnInkPage)
{
    struct Case {
        const char* name;
        quint8 page;
        QString port;
        bool online;
        bool readOk;
        int reads;
        bool warned;
    };
    // A read takes place for an online printer on a USB port when the page is not an ink page. The
    // warning comes when that read fails or the USB printer is offline; a printer on another port
    // is neither read nor warned about.
    const Case cases[] = {
        {"failed read on USB", 100, "USB001", true, false, 1, true},
        {"offline USB printer", 100, "USB001", false, true, 0, true},
        {"no USB port", 100, "LPT1:", true, true, 0, false},
        {"ink page", 99, "USB001", true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(Menu());
        tq::g_iMenuPage = c.page;
        FakeMainViewPrinter printer;
        printer.port = c.port;
        printer.online = c.online;
        printer.readOk = c.readOk;
        m_boxes.clear();
        TfrmMainView2 w(nullptr, &printer);
        EXPECT_EQ(printer.reads, c.reads);
        EXPECT_EQ(m_boxes.texts(), c.warned ? QStringList{"ReadTimeout"} : QStringList{});
        if (c.warned) {
            EXPECT_EQ(m_boxes.boxes()[0].icon, tq::ui::MsgIcon::Warning);
        }
        // A second layout under the same conditions must not add a box: one stays one, and none
        // stays none.
        w.LayoutPage(false);
        EXPECT_EQ(m_boxes.boxes().size(), c.warned ? 1u : 0u);
    }
}

TEST_F(MainWindow, ModeButtonCyclesAndACancelledWarningKeepsTheMaintenancePage)
{
    load(Menu());
    TfrmMainView2 w(nullptr, &m_printer);
    // The label and the button name the page a click leads to, not the page shown: "Maintenance"
    // on the base page, then "Advanced settings" on the maintenance page.
    EXPECT_EQ(w.lblMode->text(), "Maintenance");
    EXPECT_EQ(w.btnMode->size(), QSize(52, 44));

    w.btnMode->click(); // base -> maintenance, no warning
    EXPECT_EQ(tq::g_iMenuPage, 99);
    EXPECT_FALSE(w.m_frmWarning->isVisible());
    EXPECT_EQ(w.lblMode->text(), "Advanced settings");

    // Cancel must leave both the page number and the laid out items as they were, with the mode
    // button still there for another try.
    answerWarning(w, false, [&] { w.btnMode->click(); });
    EXPECT_EQ(tq::g_iMenuPage, 99);
    EXPECT_EQ(w.lblTitle[0]->text(), "Item 1");
    EXPECT_FALSE(w.btnMode->isHidden());
    EXPECT_FALSE(w.grp2->isHidden());

    answerWarning(w, true, [&] { w.btnMode->click(); });
    EXPECT_EQ(tq::g_iMenuPage, 0);
    // Once the advanced page is reached through the button, the way on is closed: the button, its
    // label and their group are hidden.
    EXPECT_TRUE(w.btnMode->isHidden() && w.lblMode->isHidden() && w.grp2->isHidden());
    EXPECT_FALSE(w.btn[4]->isHidden()); // the five advanced items
    EXPECT_EQ(w.height(), kPitch * 3 + 110);
}

// The start page decides whether the mode button exists on the advanced page. Started there, the
// window keeps it, and a click goes to the base page without a warning and leaves the button in
// place.
TEST_F(MainWindow, StartedOnTheAdvancedPageTheModeButtonLeadsToTheBasePage)
{
    load(Menu());
    tq::g_iMenuPage = 0;
    TfrmMainView2 w(nullptr, &m_printer);
    EXPECT_EQ(w.lblMode->text(), "Base settings");
    w.btnMode->click();
    EXPECT_EQ(tq::g_iMenuPage, 100);
    EXPECT_FALSE(w.btnMode->isHidden());
}

// The mode group of a window started on the advanced page stands below a full last row, never
// over its right item; reached through the mode button the page has no group and no extra row.
TEST_F(MainWindow, TheModeGroupOfTheAdvancedPageCoversNoItem)
{
    struct Case {
        const char* name;
        int items;
        bool startedThere;
        int rows;
    };
    // Four items fill two rows, so the group needs a third. Five items leave the right half of the
    // third row free for it, and without items it takes one row alone. The heights are 281, 281,
    // 224 and 167.
    const Case cases[] = {
        {"started there, full last row", 4, true, 3},
        {"started there, lone last item", 5, true, 3},
        {"reached by the mode button", 4, false, 2},
        {"started there, no items", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu;
        menu.advanced = repeat("NormalSet", c.items);
        menu.maintenance = repeat("PageLength", 2);
        load(menu);
        tq::g_iMenuPage = c.startedThere ? 0 : 99;
        TfrmMainView2 w(nullptr, &m_printer);
        // The window has to start on the maintenance page and have its warning accepted here,
        // since starting with page 0 would keep the mode group.
        if (!c.startedThere)
            answerWarning(w, true, [&] { w.btnMode->click(); });
        ASSERT_EQ(tq::g_iMenuPage, 0);
        EXPECT_EQ(w.height(), kPitch * c.rows + 110);
        EXPECT_EQ(w.grp2->isHidden(), !c.startedThere);
        if (c.startedThere) {
            EXPECT_TRUE(w.grp1->rect().contains(w.grp2->geometry()));
        }
        for (int i = 0; i < 15; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(w.btn[size_t(i)]->isHidden(), i >= c.items);
            if (i < c.items) {
                // The united rectangle reaches from the top of the button to the foot of the
                // value, so the rows of the title between them are covered too.
                const QRect item = w.btn[size_t(i)]->geometry().united(w.lblValue[size_t(i)]->geometry());
                EXPECT_FALSE(w.grp2->geometry().intersects(item));
            }
        }
    }
}

TEST_F(MainWindow, ShortTimeDataIsReplacedWhenTheWindowIsShown)
{
    struct Case {
        bool readable;
        QString stored;
        bool replaced;
    };
    // The limit is the length: 21 characters, a date, a time and at least one digit of counter,
    // are kept, while 20 or fewer are replaced, as is a value that cannot be read. The replacement
    // "2017/08/09 10:10:33 0" has exactly 21.
    const Case cases[] = {
        {false, "", true},
        {true, "2020/01/01 10:10:33", true},  // 19 characters
        {true, "2020/01/01 10:10:33 ", true}, // 20 characters
        {true, "2020/01/01 10:10:33 7", false},
        {true, "2020/01/01 10:10:33 12", false},
    };
    load(Menu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        FakeMainViewPrinter printer;
        printer.timeDataOk = c.readable;
        printer.timeData = c.stored;
        TfrmMainView2 w(nullptr, &printer);
        // Creating the window writes nothing; the check belongs to each showing of it.
        EXPECT_TRUE(printer.timeDataWrites().isEmpty());
        w.show();
        w.hide();
        // A cleaning that found no TimeData stored its counter alone; the next showing, back
        // from the dialog, replaces it before the counter dialog can trip over it.
        printer.timeDataOk = true;
        printer.timeData = " 1";
        w.show();
        QStringList writes;
        // The first showing adds a write just for the cases marked replaced. The second one always
        // does, because " 1" has two characters, so the list holds two writes or one.
        if (c.replaced)
            writes << "write timedata 2017/08/09 10:10:33 0";
        writes << "write timedata 2017/08/09 10:10:33 0";
        EXPECT_EQ(printer.timeDataWrites(), writes);
    }
}

// The program's own roads on a local spool folder: the start value lands in the printer's
// stored data as 21 characters, and a usable value is left alone.
TEST_F(MainWindow, TimeDataIsStoredThroughTheSpooler)
{
    const QString spool = m_dir.filePath("spool");
    QDir().mkpath(spool);
    QFile printers(spool + "/printers.ini");
    ASSERT_TRUE(printers.open(QIODevice::WriteOnly));
    printers.write("[Ostravel ZT-408]\nDriver=Ostravel ZT-408\nPort=LPT1:\nAttributes=0\n");
    printers.close();
    // The environment leads the program's own spooler code to the temporary folder. It is unset at
    // the end of the test, because the folder goes away with the fixture.
    qputenv("TQ_SPOOL_DIR", spool.toUtf8());
    qunsetenv("TQ_SPOOLER");
    load(Menu());

    QString stored;
    {
        // No fake is passed here, so the window uses its own roads. The block destroys it before
        // the stored value is read back.
        TfrmMainView2 w;
        w.show();
    }
    EXPECT_TRUE(tq::link::ReadTimeData(tq::g_strPrinterName, stored));
    EXPECT_EQ(stored, "2017/08/09 10:10:33 0");
    EXPECT_TRUE(m_boxes.boxes().empty()); // no USB port: no read, no warning

    const QString used = QStringLiteral("2024/05/06 07:08:09 3");
    // The last argument counts bytes: a QString character unit takes two, so these 21 characters
    // give 42.
    ASSERT_TRUE(tq::link::WriteTimeData(tq::g_strPrinterName, used, quint32(used.size() * 2)));
    {
        TfrmMainView2 w;
        w.show();
    }
    EXPECT_TRUE(tq::link::ReadTimeData(tq::g_strPrinterName, stored));
    EXPECT_EQ(stored, used);
    qunsetenv("TQ_SPOOL_DIR");
}

// Start mode 100 opens the local scheme beside the program and lists its local ports.
class PortListWindow : public MainWindow {
protected:
    void SetUp() override
    {
        // The base SetUp comes first, because it sets start mode 98 and would overwrite the 100
        // set below.
        MainWindow::SetUp();
        Menu local;
        // Two items tell this local scheme apart from the default Menu, which has three on its
        // base page.
        local.base = repeat("CopyMode", 2);
        QDir(m_dir.path()).mkpath("Scheme");
        writeMenu(local, "Scheme/ZT-408_Settings.Dat");
        QFile options(m_dir.filePath("TQPrinterSettings.ini"));
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        // DefaultScheme is written with a backslash while the file above lies under a forward
        // slash path, so the window has to translate the separator to find it.
        options.write("[Settings]\nLocalPorts=COM1  _USB\nDefaultScheme=Scheme\\ZT-408_Settings.Dat\n");
        options.close();
        // The window looks for the options file and the scheme beside this path. The program file
        // itself is not created.
        m_printer.programFile = m_dir.filePath("TQPrinterSettings");
        m_printer.port = "LPT1:";
        tq::g_iStartMode = 100;
        tq::g_iMenuPage = 100;
    }
};

TEST_F(PortListWindow, WithoutTheCurrentPortOrLpt1NothingIsChosen)
{
    m_printer.display = {"COM1", "Ostravel ZT-408 - USB001"};
    m_printer.files = {"COM1", "usb#vid_1234&pid_0001#SN1#/tmp/p"};
    TfrmMainView2 w(nullptr, &m_printer);
    EXPECT_TRUE(w.tmrFreshPort->isActive());
    EXPECT_EQ(w.tmrFreshPort->interval(), 3500);
    EXPECT_FALSE(w.cbbPrinterPort->isHidden());
    EXPECT_EQ(tq::g_SchemeOptions->GetItemLength(100), 2); // the local scheme
    EXPECT_EQ(m_printer.portOptions, "COM1  _USB");
    // Of "Ostravel ZT-408 - USB001" the list keeps the port name alone, the part after the dash.
    EXPECT_EQ(w.m_slPorts, (QStringList{"COM1", "USB001"}));

    // The timer's function is called directly, so the test need not wait 3.5 seconds. A current
    // port that is not in the list, with no LPT1 to fall back on, leaves the box without a choice
    // and the stored port unchanged.
    tq::g_strCurrentPort = "/dev/elsewhere";
    w.tmrFreshPortTimer();
    EXPECT_EQ(w.cbbPrinterPort->currentIndex(), -1);
    EXPECT_EQ(tq::g_strCurrentPort, "/dev/elsewhere");

    m_printer.display << "LPT1";
    m_printer.files << "LPT1";
    w.tmrFreshPortTimer();
    // With LPT1 in the list the unknown port is given up: LPT1 is chosen and becomes the current
    // port.
    EXPECT_EQ(w.cbbPrinterPort->currentText(), "LPT1");
    EXPECT_EQ(tq::g_strCurrentPort, "LPT1");

    // The current port is looked up among the port files, while the box shows the matching name.
    // Choosing an entry goes the other way and stores the file of that entry.
    tq::g_strCurrentPort = "usb#vid_1234&pid_0001#SN1#/tmp/p";
    w.tmrFreshPortTimer();
    EXPECT_EQ(w.cbbPrinterPort->currentText(), "USB001");
    w.cbbPrinterPort->setCurrentIndex(0);
    EXPECT_EQ(tq::g_strCurrentPort, "COM1");
}

TEST_F(PortListWindow, CreationChoosesTheFirstPortAndOtherModesHaveNoList)
{
    m_printer.display = {"COM1", "LPT1"};
    m_printer.files = {"COM1", "LPT1"};
    {
        TfrmMainView2 w(nullptr, &m_printer);
        // On creation no port is current yet, and the first entry wins although LPT1 is in the
        // list; the fallback to LPT1 belongs to a later refresh.
        EXPECT_EQ(w.cbbPrinterPort->currentIndex(), 0);
        EXPECT_EQ(tq::g_strCurrentPort, "COM1");
    }
    tq::g_iStartMode = 98;
    // Outside start mode 100 the window does not open the local scheme, so the menu has to be
    // loaded for it.
    load(Menu());
    TfrmMainView2 w(nullptr, &m_printer);
    EXPECT_TRUE(w.cbbPrinterPort->isHidden());
    EXPECT_FALSE(w.tmrFreshPort->isActive());
    EXPECT_EQ(w.cbbPrinterPort->count(), 0);
}

// An installed program keeps its options file and local scheme in its prefix's data folder:
// each is taken from beside the program when it is there, else from the data folder.
TEST_F(PortListWindow, InstalledProgramTakesWhatIsNotBesideItFromTheDataFolder)
{
    // QFile does not create folders, so the path is made first. The lambda returns nothing, which
    // is what allows ASSERT_TRUE inside it.
    auto writeFile = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The port text and the number of items mark where a file came from: COM3 and two items for
    // the data folder, COM2 and four items for the folder of the program.
    auto writePlace = [&](const QString& folder, bool options, bool scheme, const char* ports, int items) {
        if (options)
            writeFile(folder + "/TQPrinterSettings.ini",
                      QByteArray("[Settings]\nLocalPorts=") + ports + "\nDefaultScheme=Scheme\\ZT-408_Settings.Dat\n");
        Menu menu;
        menu.base = repeat("CopyMode", items);
        if (scheme)
            writeFile(folder + "/Scheme/ZT-408_Settings.Dat", menu.text().toUtf8());
    };
    struct Case {
        const char* name;
        bool optionsBeside, schemeBeside;
        const char* ports;
        int items;
    };
    // The two files are looked up separately. With just the options beside the program, the ports
    // are COM2 from there and the two items still come from the data folder.
    for (Case c : {Case{"neither beside", false, false, "COM3", 2}, Case{"options beside", true, false, "COM2", 2},
                   Case{"both beside", true, true, "COM2", 4}}) {
        SCOPED_TRACE(c.name);
        // Each case has a prefix of its own, named after it, so files written for one case cannot
        // be found by the next.
        const QString bin = m_dir.filePath(QStringLiteral("%1/bin").arg(QLatin1String(c.name)));
        m_printer.programFile = bin + "/TQPrinterSettings";
        const QString data = tq::InstalledDataFolder(m_printer.programFile);
        EXPECT_TRUE(data.startsWith(m_dir.filePath(QLatin1String(c.name)) + "/")) << data.toStdString();
        writePlace(data, true, true, "COM3", 2);
        writePlace(bin, c.optionsBeside, c.schemeBeside, "COM2", 4);
        TfrmMainView2 w(nullptr, &m_printer);
        EXPECT_EQ(m_printer.portOptions, c.ports);
        EXPECT_EQ(tq::g_SchemeOptions->GetItemLength(100), c.items);
    }
}

// While the page's values are read, window messages flow: a click on an item or on the mode
// button and a port refresh must not start a second exchange or a port listing in between.
TEST_F(PortListWindow, NothingElseReachesThePrinterDuringTheValueRead)
{
    // SetUp chose LPT1:, which is not read at all; a USB port is needed for the value read this
    // test is about.
    m_printer.port = "USB001";
    m_printer.display = {"LPT1"};
    m_printer.files = {"LPT1"};
    TfrmMainView2 w(nullptr, &m_printer);
    ASSERT_EQ(m_printer.reads, 1);
    ASSERT_EQ(m_printer.portLists, 1);
    bool inRead = false;
    int listsDuringRead = 0;
    m_printer.duringRead = [&] {
        // If a click did start another read, the hook would be entered again from inside itself.
        // This check ends that inner call, so the test fails on the count of reads instead of
        // recursing.
        if (inRead)
            return;
        inRead = true;
        // Should a dialog open after all, close it so the test fails instead of waiting.
        QTimer::singleShot(0, &w, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        const int lists = m_printer.portLists;
        w.btn[0]->click();
        w.btnMode->click();
        w.tmrFreshPortTimer();
        listsDuringRead = m_printer.portLists - lists;
        inRead = false;
    };
    w.LayoutPage(false);
    // One read from creation and one from the layout above; a third would mean that a click or the
    // refresh got through.
    EXPECT_EQ(m_printer.reads, 2);
    EXPECT_EQ(listsDuringRead, 0);
    EXPECT_TRUE(w.isHidden()); // never hidden and shown again around a dialog
    ASSERT_EQ(tq::g_iMenuPage, 100);

    m_printer.duringRead = nullptr;
    w.btnMode->click(); // after the read the button works again
    EXPECT_EQ(tq::g_iMenuPage, 99);
}

// A click on an item opens its own dialog, modal over the hidden main window, which comes
// back when the dialog closes.
TEST_F(MainWindow, AnItemClickOpensItsDialog)
{
    load(Menu{});
    tq::g_iMenuPage = 99;
    TfrmMainView2 w(nullptr, &m_printer);
    w.show();
    const struct {
        // The default maintenance page holds Ink_Clean, Ink_Deepclean, Ink_Inquiry and Ink_Dry, so
        // buttons 0, 2 and 3 reach the general item dialog and the two special ones.
        int button;
        const char* dialog;
    } cases[] = {{0, "TfrmSetItem"}, {2, "TInquiry"}, {3, "TInkDry"}};
    for (const auto& c : cases) {
        QString opened;
        bool mainHidden = false;
        // The click below returns after the dialog has closed, so the checks on the open dialog
        // run from a timer inside its event loop, which also closes it. If no dialog opens, opened
        // stays empty and the comparison fails.
        QTimer::singleShot(0, &w, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            mainHidden = w.isHidden();
            if (modal) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        w.btn[c.button]->click();
        EXPECT_EQ(opened, QLatin1String(c.dialog));
        EXPECT_TRUE(mainHidden) << c.dialog;
        EXPECT_TRUE(w.isVisible()) << c.dialog;
        EXPECT_EQ(tq::g_iItemIndex, c.button);
    }
}

// DialogFor needs neither a window nor a printer, so this test works on plain items without the
// fixture.
TEST(MainWindowDialogs, TheFirstMatchChoosesTheDialog)
{
    using D = TfrmMainView2::TItemDialog;
    struct Case {
        const char* name;
        const char* icon;
        D dialog;
    };
    // The icon Ink_Adjust wins over the name Ink_Inquiry, which shows the order of the checks.
    // Letter case counts in both fields: "normalset" and "ink_adjust" match nothing and fall
    // through to the general SetItem dialog.
    const Case cases[] = {
        {"Ink_Inquiry", "Ink_Adjust", D::InkSet}, {"Ink_Inquiry", "Ink_Inquiry", D::Inquiry},
        {"Ink_Dry", "Ink_Dry", D::InkDry},        {"NormalSet", "NormalSet", D::NormalSet},
        {"normalset", "NormalSet", D::SetItem},   {"Ink_Clean", "ink_adjust", D::SetItem},
    };
    for (const Case& c : cases) {
        tq::menu::TSettingItem item;
        item.Name = c.name;
        item.Icon = c.icon;
        EXPECT_EQ(TfrmMainView2::DialogFor(item), c.dialog) << c.name << " " << c.icon;
    }
}

} // namespace
