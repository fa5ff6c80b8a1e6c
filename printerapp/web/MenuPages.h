#pragma once
// The printer's own pages beside the framework's: its menu (base page), its maintenance tasks,
// its advanced page behind a warning, and a page for each group of items that an item of the
// menu opens, each with the values the session last read and forms that set them (session
// token, administrator only when authentication is on).
#include "LanguageTables.h"
#include "MaintenancePage.h"
#include "PaperTypePage.h"
#include "PrinterSession.h"

#include "PageTexts.h"
#include "PapplDriver.h"

#include <pappl/pappl.h>

#include <array>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace tq::printerapp {

class MenuPages : public PrinterAddOn {
public:
    // Adds the pages and their links to the printer; nullptr when the model has no menu.
    // The menu that the printer keeps is cached in cacheFolder.
    static std::unique_ptr<MenuPages> Create(pappl_system_t* system, pappl_printer_t* printer,
                                             const std::string& modelFolder, const std::string& modelName,
                                             const std::string& cacheFolder);
    void Refresh() override { m_session.Poke(); }
    void Identify(const std::string& message) override;
    TaskStates* Tasks() override { return &m_maintenance->Tasks(); }
    PrinterSession& Session() { return m_session; }
    // A task file of the model's nozzle check, for the test page; empty when it has none.
    std::string NozzleCheckFile() const;

private:
    struct Page {
        MenuPages* owner;
        quint8 code;
        const char* label;
        std::string path;
    };
    static bool serve(pappl_client_t* client, void* data);
    void render(pappl_client_t* client, const Page& page, const char* banner, bool warned);
    // The rows of a page's items; forms of their own, or fields of the group's one form.
    // language: the request's, taken before the page's header is sent.
    void renderItems(pappl_client_t* client, const char* language, const Page& page, const PrinterMenu& menu,
                     const ValueSnapshot& values);
    void renderItemForm(pappl_client_t* client, const char* language, const Page& page, const MenuItem& item,
                        const ValueSnapshot& values);
    void renderGroupHead(pappl_client_t* client, const char* language, const Page& page, const PrinterMenu& menu);
    const char* post(pappl_client_t* client, const Page& page);
    // A group page's one form: every item with a choice, in one instruction.
    const char* postGroup(const Page& page, int count, cups_option_t* form);
    // The page of a group code, or nullptr.
    const Page* pageOf(quint8 code) const;

    // The text of key in a language of the strings.
    const char* text(const char* language, const char* key) const;

    pappl_printer_t* m_printer = nullptr;
    PageTexts m_texts;
    mutable std::mutex m_identifyMutex;
    std::string m_identifyMessage; // shown on the pages until this time
    std::time_t m_identifyUntil = 0;
    PrinterSession m_session;
    // Menu, maintenance, advanced, then the groups.
    std::array<Page, 6> m_pages;
    std::unique_ptr<LanguageTables> m_languageTables;
    std::unique_ptr<MaintenancePage> m_maintenance; // the maintenance page's forms and tasks
    std::unique_ptr<PaperTypePage> m_paperType;     // the invoice types' paper parameters
};

} // namespace tq::printerapp
