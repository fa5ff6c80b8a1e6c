#pragma once
// What the printer's pages read from a request: the language the browser asks for and the
// numbers of a posted form. The request's fields are gone once a page's header is sent, so a
// page takes its language before it sends anything and hands that on.
#include "PrinterSession.h"

#include <pappl/pappl.h>

namespace tq::printerapp {

// The strings language of the request's Accept-Language ("en" when it names none the pages speak).
const char* ClientLanguage(pappl_client_t* client);
// The menu's language for a strings language.
PageLanguage MenuLanguageOf(const char* language);
// A form field as a whole number; false when it is absent or not one.
bool ToInt(const char* text, int& out);

} // namespace tq::printerapp
