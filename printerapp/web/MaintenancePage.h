#pragma once
// The maintenance page's own parts: the forms of each maintenance item (run a task, print the
// alignment pattern and set its value, set the drying time, start, finish or abort a head or
// ink-box change), what a posted form does, and the block of the tasks that run or wait, which
// the page refreshes from a resource of its own.
#include "LanguageTables.h"
#include "MaintenanceTasks.h"
#include "PrinterSession.h"

#include "PageTexts.h"

#include "lang/GlobalString.h"

#include <pappl/pappl.h>

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace tq::printerapp {

class MaintenancePage {
public:
    // pagePath: the maintenance page's path, where its forms post; changesFile: where the changes
    // under way are kept over a restart (empty for nowhere).
    MaintenancePage(pappl_system_t* system, pappl_printer_t* printer, PrinterSession& session, const PageTexts& texts,
                    const LanguageTables& languageTables, std::string pagePath, std::string changesFile = {});
    MaintenancePage(const MaintenancePage&) = delete;
    MaintenancePage& operator=(const MaintenancePage&) = delete;

    // A posted form of item index: queues its task or sets its value; the banner's text key.
    const char* Post(pappl_client_t* client, int index, int count, cups_option_t* form);
    // The value cell of an item and the forms of its action cell; language is the strings
    // language the page took from its request before its header was sent.
    std::string Value(const char* language, const MenuItem& item, const ValueSnapshot& values) const;
    void Actions(pappl_client_t* client, const char* language, const MenuItem& item, const ValueSnapshot& values);
    // The tasks that run or wait, refreshed while the page is open.
    void StatusBlock(pappl_client_t* client, const char* language);
    // A task file of the model's nozzle check, for the test page; empty when it has none.
    std::string NozzleCheckFile() const;
    // The states of the running tasks, set by their jobs.
    TaskStates& Tasks() { return m_tasks; }

private:
    static bool serveStatus(pappl_client_t* client, void* data);
    void statusRows(pappl_client_t* client, const char* language);
    bool queue(pappl_client_t* client, const TaskRequest& request);
    const char* text(const char* language, const char* key) const;
    // The steps of a change's guide in the client's language, as a list.
    void guideSteps(pappl_client_t* client, const char* language, const QString& variant) const;
    bool changeUnderWay(int index) const;
    // The changes under way that the file names for this menu's change items; and the file
    // written anew (removed with no change under way), with m_mutex held.
    void loadChanges();
    bool saveChanges() const;

    pappl_printer_t* m_printer;
    PrinterSession& m_session;
    const PageTexts& m_texts;
    const LanguageTables& m_languageTables;
    TaskStates m_tasks;
    std::string m_pagePath, m_statusPath, m_changesFile;
    mutable std::mutex m_mutex;
    std::map<int, QString> m_changes; // item index -> variant of a change started here
};

} // namespace tq::printerapp
