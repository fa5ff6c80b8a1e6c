#pragma once
// The main body of TQPrinterSettings: reads the command line into the program-wide values,
// builds the per-printer paths, loads (or downloads) the menu, refuses to run while jobs wait
// in the printer's queue, and then, by mode, opens the item dialogs (1), writes the values file
// (101), downloads the menu (102) or opens the main window (every other mode).
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace tq::ui {
class Application;
}

namespace tq {

// Exit statuses of the program.
enum TStartStatus : int {
    ssDone = 0,         // the program ran its mode to the end
    ssFailed = 1,       // the start stopped with an error, or the mode's work failed
    ssBadArguments = 2, // the command line names what is not there (an item off the page)
    ssNoDisplay = 3,    // a mode that shows windows was started without a display
};

// A start that finds the main window of another copy open tells its user on stderr and asks
// that copy to bring its window to the front.
void TellCopyAlreadyOpen();

class TProgramStart {
public:
    explicit TProgramStart(ui::Application& app)
        : m_app(app)
    {
    }
    ~TProgramStart();

    // arguments without the program name; strCommandLine the whole command line.
    int Run(const QStringList& arguments, const QString& strCommandLine);

private:
    int RunSteps(const QStringList& arguments, const QString& strCommandLine);
    bool PreparePaths();
    bool LoadMenu();
    bool QueueIsEmpty();
    int RunMode();
    bool ItemOnBasePage();
    int RunValuesFileMode();
    int RunMenuDownloadMode();
    int RunWindowMode(QWidget* mainForm);
    int ShowReadPrinterFail();

    ui::Application& m_app;
    std::unique_ptr<QWidget> m_aboutBox;
    QPointer<QWidget> m_mainForm; // it may free itself when it closes
};

} // namespace tq
