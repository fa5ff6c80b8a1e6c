#pragma once
// The page of the invoice types' paper parameters (paper types 3 and 4 of the paper group):
// top of form, booklet height (type 4 only; measured by the printer on request), left space and
// copy mode, set in one instruction as the settings program's invoice-type dialog sets them and
// read back. The paper type's row on the menu page links it instead of the group's page.
#include "LanguageTables.h"
#include "PrinterSession.h"

#include "PageTexts.h"

#include <pappl/pappl.h>

#include <mutex>
#include <optional>
#include <string>

namespace tq::printerapp {

class PaperTypePage {
public:
    // backPath: the menu page's path.
    PaperTypePage(pappl_system_t* system, pappl_printer_t* printer, PrinterSession& session, const PageTexts& texts,
                  const LanguageTables& languageTables, std::string backPath);
    PaperTypePage(const PaperTypePage&) = delete;
    PaperTypePage& operator=(const PaperTypePage&) = delete;
    const std::string& Path() const { return m_path; }

private:
    static bool serve(pappl_client_t* client, void* data);
    // The banner, in the language.
    std::string post(pappl_client_t* client, const char* language);
    const char* measure();
    void render(pappl_client_t* client, const char* language, const std::string& banner);
    void renderRows(pappl_client_t* client, const char* language, const ValueSnapshot& values);
    const char* text(const char* language, const char* key) const;

    pappl_printer_t* m_printer;
    PrinterSession& m_session;
    const PageTexts& m_texts;
    const LanguageTables& m_languageTables;
    std::string m_path, m_backPath;
    std::mutex m_mutex;
    std::optional<int> m_measured; // a measured booklet height (1/60 inch) until the page shows it
};

} // namespace tq::printerapp
