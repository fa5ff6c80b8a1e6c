// Stands in for the dialogs of start mode 1 until their own file defines the hand-over
// (ItemDialogsOpen.h).
#include "app/ItemDialogsOpen.h"
#include "app/PlaceholderWindow.h"

namespace tq {

QWidget* OpenItemDialogs()
{
    return new TPlaceholderWindow(QStringLiteral("TfrmSetItem"), QStringLiteral("Printer Settings"),
                                  ProgramStateLines());
}

} // namespace tq
