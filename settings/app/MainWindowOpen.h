#pragma once
// The hand-over from the program start to the windows of the modes that show them.
//
// The main window's file, MainView2Open.cpp in this folder, defines OpenMainWindow and
// InstallWaitingWindow.
class QWidget;

namespace tq {

// Creates the main window (TfrmMainView2, the main form) and the warning window (TfrmWarning)
// from the program-wide values, and returns the main form; the program ends when it closes.
// Null when the creation ended the program (printer missing, jobs waiting). The caller owns
// the form, brings it to the front and runs the message loop.
QWidget* OpenMainWindow();

// Installs the factory that shows the waiting window while the core waits for the printer
// (tq::link::setWaitingIndicatorFactory). Called once, before the first printer exchange.
void InstallWaitingWindow();

} // namespace tq
