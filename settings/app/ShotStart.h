#pragma once
// The start the picture programs of the documentation (tq-mainview-shot, tq-dialog-shot) share:
// the offscreen platform unless another is asked for, message boxes on stderr, and the
// printer's menu opened as the main window's start opens it.
namespace tq {

// Before the application object: the platform, the message boxes and the text table.
void PrepareShotProgram();

// A new menu model from the printer's settings file and menu, the main window's start mode (0)
// and its waiting window; false, with a line on stderr, when the spooler names no settings file
// for the printer.
bool OpenShotPrinter(const char* printer);

} // namespace tq
