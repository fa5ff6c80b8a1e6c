#include "app/ProgramStart.h"

#include "app/AboutBox.h"
#include "app/CommandLine.h"
#include "app/DriverSettingsFile.h"
#include "lang/GlobalString.h"
#include "dialogs/ItemDialogsOpen.h"
#include "app/LanguageSchemeOptions.h"
#include "app/MainWindowLock.h"
#include "app/MainWindowOpen.h"
#include "app/ProgramPaths.h"
#include "app/RaiseRequest.h"

#include "link/DebugText.h"
#include "link/ProgramValues.h"
#include "link/RWPrinter.h"
#include "menu/SchemeOptions2.h"
#include "link/QueryPrinterPort.h"
#include "link/UsbPrinterList.h"
#include "spooler/Spooler.h"
#include "spooler/SpoolerReach.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace tq {

namespace {

constexpr char kApplicationTitle[] = "Printer Settings";

// Start modes with a road of their own; every other mode opens the main window.
constexpr quint8 kModeItemDialogs = 1;
constexpr quint8 kModeValuesFile = 101;
constexpr quint8 kModeMenuDownload = 102;

// The menu page whose values the values file lists.
constexpr quint8 kValuesFilePage = 101;

// Where the menu comes from, by MenuVersion of the driver's settings file.
constexpr qint32 kMenuInSettingsFile = 0;
constexpr qint32 kMenuFromPrinter = 1;

// The queue test asks for the first ten jobs.
constexpr std::uint32_t kJobsAsked = 10;

using tq::link::debugLine;

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool printerInSpooler(const QString& name)
{
    return bool(spooler::ScopedPrinter(spooler::openPrinter(name.toStdString())));
}

// One line on stderr for the modes that run from scripts and show no window.
void tellOnStderr(const QString& text)
{
    std::fprintf(stderr, "TQPrinterSettings: %s\n", text.toLocal8Bit().constData());
}

// Why no values file could be written, found again by the tests the values file makes.
QString valuesFileFailure(const QString& printer)
{
    QString port;
    bool online = false;
    if (!link::QueryPrinterPort(printer, port, online))
        return QStringLiteral("the spooler cannot open printer \"%1\"").arg(printer);
    if (!online)
        return QStringLiteral("printer \"%1\" is offline (set to work offline, or its USB printer is not "
                              "connected)")
            .arg(printer);
    if (!port.contains(QLatin1String("USB")))
        return QStringLiteral("printer \"%1\" is on port %2: the values are read over USB only").arg(printer, port);
    if (link::FindUSBPrinterIndex(port) < 0)
        return QStringLiteral("no USB printer is connected on port %1 of printer \"%2\"").arg(port, printer);
    return QStringLiteral("printer \"%1\" did not answer the value read on port %2").arg(printer, port);
}

} // namespace

TProgramStart::~TProgramStart()
{
    delete m_mainForm.data();
}

void TellCopyAlreadyOpen()
{
    const bool raised = RequestRaise(MainWindowOwner());
    std::fprintf(stderr, "TQPrinterSettings: a copy of the program is already open%s\n",
                 raised ? "; its window is brought to the front." : ".");
}

int TProgramStart::Run(const QStringList& arguments, const QString& strCommandLine)
{
    // An error that escapes the start (a menu rule that cannot be parsed, a menu that does not
    // unpack) is shown by the general error report and ends the program.
    try {
        return RunSteps(arguments, strCommandLine);
    } catch (const std::exception& e) {
        ui::reportGeneralError(QString::fromUtf8(e.what()));
    } catch (...) {
        ui::reportGeneralError(QStringLiteral("Unknown error"));
    }
    return ssFailed;
}

int TProgramStart::RunSteps(const QStringList& arguments, const QString& strCommandLine)
{
    m_app.setTitle(QLatin1String(kApplicationTitle));
    debugLine(QStringLiteral("程序啓動，命令行：%1").arg(strCommandLine));

    g_bMenuDownloaded = false;
    g_strPrinterName.clear();
    g_iMenuPage = 100;
    g_iStartMode = 100;
    g_iReadCount = 0;
    InstallWaitingWindow();

    if (arguments.isEmpty()) {
        // The main window makes its own menu model from the local scheme in start mode 100.
        debugLine(QStringLiteral("以無參數的方式運行程序。"));
    } else {
        const TStartArguments start = ParseStartArguments(arguments);
        g_iMenuPage = start.iMode;
        g_iItemIndex = start.iItemIndex;
        g_iStartMode = g_iMenuPage;
        g_strPrinterName = start.strPrinterName;
        if (!PreparePaths() || !LoadMenu())
            return ssFailed;
        g_iReadCount = link::StoredReadCount();
        g_bLastReadOk = link::StoredLastReadOk();
    }

    if (!QueueIsEmpty())
        return ssFailed;
    return RunMode();
}

bool TProgramStart::PreparePaths()
{
    const TFolderCheck check = BuildPrinterPaths(g_strPrinterName);
    if (check == TFolderCheck::Ok)
        return true;
    const QString text = FolderRefusalText(check, PrinterFolderPath());
    debugLine(text);
    m_aboutBox = std::make_unique<TAboutBox>();
    ui::messageBox(text, g_GlobalString.ErrorTitle, ui::MsgIcon::Error);
    return false;
}

bool TProgramStart::LoadMenu()
{
    g_SchemeOptions = NewSchemeOptions();
    if (!GetDriverSettingsFile(g_strPrinterName, g_strSchemeFile) && !printerInSpooler(g_strPrinterName)) {
        // No menu can come from a printer the spooler does not have: say so, not "restart it".
        m_aboutBox = std::make_unique<TAboutBox>();
        const QString text = QString::fromStdString(spooler::missingPrinterText(g_strPrinterName.toStdString()));
        debugLine(text);
        ui::messageBox(text, g_GlobalString.ErrorTitle, ui::MsgIcon::Error);
        return false;
    }
    g_SchemeOptions->LoadFromFile(g_strSchemeFile);

    const qint32 version = g_SchemeOptions->GlobalInfos().MenuVersion;
    if (version == kMenuInSettingsFile)
        g_strMenuFile = g_strSchemeFile;
    else if (version == kMenuFromPrinter)
        g_strMenuFile = g_strPrinterTempPath + QStringLiteral(".DAT");
    else
        throw std::runtime_error(QStringLiteral("当前版本【%1】的菜单没有实现！").arg(version).toStdString());

    if (!fileExists(g_strMenuFile)) {
        // With the menu in the settings file this cannot bring the file; the box below follows.
        g_SchemeOptions->GetPrinterMenuResources();
        g_bMenuDownloaded = true;
    }
    if (!fileExists(g_strMenuFile)) {
        ShowReadPrinterFail();
        return false;
    }
    g_SchemeOptions->LoadPrinterMenu(g_strMenuFile);
    return true;
}

bool TProgramStart::QueueIsEmpty()
{
    // Without arguments the empty name opens the print server, which has no queue.
    spooler::ScopedPrinter printer(spooler::openPrinter(g_strPrinterName.toStdString()));
    if (!printer) {
        debugLine(QStringLiteral("打开打印机失败 %1").arg(g_strPrinterName));
        // The remaining steps still run; the message loop ends at its first turn.
        m_app.requestEnd();
    }
    // Every waiting job counts, however many there are; a failing call reports none.
    std::vector<spooler::JobInfo1> jobs;
    if (!spooler::enumJobs(printer.get(), 0, kJobsAsked, jobs) || jobs.empty())
        return true;
    ui::messageBox(PrintQueueText(tq::g_strPrinterName), g_GlobalString.HintTitle, ui::MsgIcon::Error);
    return false;
}

int TProgramStart::RunMode()
{
    switch (g_iMenuPage) {
    case kModeItemDialogs:
        if (!ItemOnBasePage())
            return ssBadArguments;
        return RunWindowMode(OpenItemDialogs());
    case kModeValuesFile:
        return RunValuesFileMode();
    case kModeMenuDownload:
        return RunMenuDownloadMode();
    default:
        break;
    }
    TRaiseOnRequest raise; // ready before the lock tells a second start where this copy is
    TMainWindowLock lock;
    if (!lock.Acquire()) {
        if (MainWindowExists()) {
            // Another copy opened its main window after this one started.
            debugLine(QStringLiteral("（%1）程序已运行，byby！").arg(QCoreApplication::arguments().size() - 1));
            TellCopyAlreadyOpen();
            return ssDone;
        }
        debugLine(QStringLiteral("The single-copy lock %1 cannot be taken").arg(MainWindowLockFile()));
    }
    QWidget* window = OpenMainWindow();
    raise.SetWindow(window);
    return RunWindowMode(window);
}

bool TProgramStart::ItemOnBasePage()
{
    const int count = g_SchemeOptions->GetItemLength(kModeItemDialogs);
    if (g_iItemIndex >= 0 && g_iItemIndex < count)
        return true;
    const QString text = count > 0
                             ? QStringLiteral("Item %1 is not on the base page of printer \"%2\": it holds "
                                              "items 0 to %3.")
                                   .arg(g_iItemIndex)
                                   .arg(g_strPrinterName)
                                   .arg(count - 1)
                             : QStringLiteral("The base page of printer \"%1\" holds no items.").arg(g_strPrinterName);
    debugLine(text);
    m_aboutBox = std::make_unique<TAboutBox>();
    ui::messageBox(text, g_GlobalString.ErrorTitle, ui::MsgIcon::Error);
    return false;
}

int TProgramStart::RunValuesFileMode()
{
    if (g_SchemeOptions->CreatePrinterValuesIni_ForPage(kValuesFilePage))
        return ssDone;
    tellOnStderr(QStringLiteral("no values file written: %1.").arg(valuesFileFailure(g_strPrinterName)));
    return ssFailed;
}

int TProgramStart::RunMenuDownloadMode()
{
    const qint32 version = g_SchemeOptions->GlobalInfos().MenuVersion;
    if (version == kMenuInSettingsFile)
        debugLine(QStringLiteral("出現嚴重錯誤，2版菜單不需要從打印機讀取！"));
    // One fresh copy per start: a copy found at start is replaced now.
    if (!g_bMenuDownloaded && version == kMenuFromPrinter)
        g_SchemeOptions->GetPrinterMenuResources();
    if (!fileExists(g_strMenuFile))
        return ShowReadPrinterFail();
    return ssDone;
}

int TProgramStart::RunWindowMode(QWidget* mainForm)
{
    m_mainForm = mainForm;
    ui::Application::bringToFront(mainForm);
    m_aboutBox = std::make_unique<TAboutBox>();
    return m_app.exec() == 0 ? ssDone : ssFailed;
}

int TProgramStart::ShowReadPrinterFail()
{
    m_aboutBox = std::make_unique<TAboutBox>();
    ui::messageBox(g_GlobalString.ReadPrinterFailRetry, g_GlobalString.ErrorTitle, ui::MsgIcon::Error);
    return ssFailed;
}

} // namespace tq
