/*
 * Sets environment defaults and loads the text table, then points the program's global state at
 * one printer and fills its menu model from the settings file found for that printer.
 */
#include "app/ShotStart.h"

#include "app/DriverSettingsFile.h"
#include "app/LanguageSchemeOptions.h"
#include "app/MainWindowOpen.h"
#include "lang/LanguageTable.h"
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <cstdio>
#include <cstdlib>

namespace tq {

void PrepareShotProgram()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TQ_MESSAGEBOX", "stderr", 0);
    LoadGlobalStrings(QStringLiteral("RESSTRING"));
}

bool OpenShotPrinter(const char* printer)
{
    g_strPrinterName = QString::fromLocal8Bit(printer);
    g_iStartMode = 0; // the main window's mode: neither the local-port mode nor the values-file mode
    g_SchemeOptions = NewSchemeOptions();
    // The lookup fills g_strSchemeFile, which both loads below read. On failure the globals above
    // have already changed, g_SchemeOptions included.
    if (!GetDriverSettingsFile(g_strPrinterName, g_strSchemeFile)) {
        std::fprintf(stderr, "no settings file for printer %s\n", printer);
        return false;
    }
    g_SchemeOptions->LoadFromFile(g_strSchemeFile);
    g_SchemeOptions->LoadPrinterMenu(g_strSchemeFile);
    InstallWaitingWindow();
    return true;
}

} // namespace tq
