#pragma once
// A virtual ZT-408 that a local spool folder lists as printer "ZT-408", with its menu loaded as
// the program's: the set-up of the dialog tests that run on the program's own roads.
#include "support/LocalSpoolFolder.h"
#include "support/VirtualPrinter.h"

#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <memory>
#include <string>
#include <vector>

namespace tq::test {

// Starts the printer (check running()) and makes the ZT-408 the program's printer and menu.
inline std::unique_ptr<VirtualPrinterProcess> StartZt408OnSpoolFolder(LocalSpoolFolder& folder)
{
    const std::string settings = modelFile("ZT-408_Settings.Dat");
    auto printer = std::make_unique<VirtualPrinterProcess>(
        folder.sockets, "a.sock", std::vector<std::string>{"--model", "ZT-408", "--settings", settings});
    folder.writePrinters("[ZT-408]\nDriver=Ostravel ZT-408\nPort=" +
                         LocalSpoolFolder::usbPortOfSocket(0).toStdString() + "\nAttributes=0\n");
    g_strPrinterName = QStringLiteral("ZT-408");
    g_SchemeOptions = std::make_unique<menu::TSchemeOptions2>();
    g_SchemeOptions->SetLanguageSuffix(QStringLiteral(".EN"));
    g_SchemeOptions->LoadFromFile(QString::fromStdString(settings));
    g_SchemeOptions->LoadPrinterMenu(QString::fromStdString(settings));
    return printer;
}

} // namespace tq::test
