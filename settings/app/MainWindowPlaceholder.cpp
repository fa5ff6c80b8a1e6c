// Stands in for the main window until its own file defines the hand-over (MainWindowOpen.h).
#include "app/MainWindowOpen.h"
#include "app/PlaceholderWindow.h"

namespace tq {

QWidget* OpenMainWindow()
{
    return new TPlaceholderWindow(QStringLiteral("TfrmMainView2"), QStringLiteral("Printer Settings"),
                                  ProgramStateLines());
}

void InstallWaitingWindow() {}

} // namespace tq
