#pragma once
// The hand-over from the program start to the windows of start mode 1: the item setting dialog
// (the main form) and the dialogs it opens, defined in settings/dialogs/ItemDialogsOpen.cpp.
class QWidget;

namespace tq {

// Creates the dialogs of start mode 1 for the item g_iItemIndex of the base page and returns
// the main form; the program ends when it closes. The caller owns it and brings it to the front.
QWidget* OpenItemDialogs();

} // namespace tq
