// The hand-over from the program start to the main window (MainWindowOpen.h).
#include "app/MainView2.h"
#include "app/MainWindowOpen.h"
#include "dialogs/WaitingWindowIndicator.h"
#include "dialogs/Warning.h"
#include "link/WaitingIndicator.h"

namespace tq {

QWidget* OpenMainWindow()
{
    // The warning window lives as long as the main window, which owns it.
    auto* warning = new TfrmWarning;
    auto* form = new TfrmMainView2(warning);
    warning->setParent(form, warning->windowFlags());
    if (!form->Created()) {
        // The program ends (no printer, or jobs waiting): nothing is shown.
        delete form;
        return nullptr;
    }
    form->setAttribute(Qt::WA_QuitOnClose);
    return form;
}

void InstallWaitingWindow()
{
    link::setWaitingIndicatorFactory(&dialogs::ShowWaitingWindow);
}

} // namespace tq
