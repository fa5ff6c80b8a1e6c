#pragma once
// Why the spooler gives no printer of a name, told so that a user can act on it: which
// spooler was asked (the local spool folder or CUPS), where it keeps its printers, which ones
// it has, and, for CUPS, whether its scheduler answers at all.
#include <string>
#include <string_view>

namespace tq::spooler {

// One sentence, for after openPrinter(name) failed.
std::string missingPrinterText(std::string_view name);

// False when the spooler cannot be asked at all: the CUPS scheduler does not answer. The local
// spool folder always can.
bool spoolerAnswers();

} // namespace tq::spooler
