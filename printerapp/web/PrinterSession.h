#pragma once
// What the web pages know of one printer: its menu in each language and the values last read
// from it. A thread of the session reads the values whenever the system's timer asks (never
// while a job has the printer's device), so a page is answered from the cache at once, also
// when the printer is slow or gone.
#include "InkValues.h"
#include "PrinterMenu.h"

#include "menu/InvoiceTypeSetText.h"

#include <pappl/pappl.h>

#include <array>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tq::printerapp {

// The languages of the pages, in the order of the language table.
enum class PageLanguage { SimplifiedChinese, TraditionalChinese, English, Japanese };
inline constexpr std::size_t kPageLanguageCount = 4;

// The pages that are read, in reading order (a page without items is left out).
inline constexpr quint8 kReadPages[] = {menu::kPageBase, menu::kPageAdvance, menu::kPageSubGroup1, menu::kPageSubGroup2,
                                        menu::kPageSubGroup64};

struct ValueSnapshot {
    std::map<quint8, std::vector<qint32>> pages; // page -> values in item order
    int inkLevel = -1;                           // percent, -1 unknown
    long long pageCount = -1;                    // pages the printer printed, -1 unknown
    InkSettings ink;                             // alignment and drying time
    // The paper parameters of the invoice type the paper type names (3 or 4; 0: none).
    int invoiceType = 0;
    menu::invoice::InvoiceTypeValues invoice;
    std::time_t readAt = 0; // 0: never read
    bool online = false;    // the last attempt reached the printer
};

// How a set ended, for the page's banner.
enum class SetOutcome { Confirmed, NotConfirmed, Busy, Offline, NoSuchChoice };
// The banner's text key of an outcome.
const char* SetOutcomeText(SetOutcome outcome);

class PrinterSession {
public:
    // False when the model has no menu files in the folder. menuFile: where the menu that the
    // printer keeps is cached once downloaded (loaded from there when it is); empty for none.
    bool Load(const std::string& modelFolder, const std::string& modelName, const std::string& menuFile = {});
    PrinterSession() = default;
    ~PrinterSession();
    PrinterSession(const PrinterSession&) = delete;
    PrinterSession& operator=(const PrinterSession&) = delete;

    // Starts the reading thread for the printer.
    void Start(pappl_printer_t* printer);
    // Asks the thread to read the values again (the timer's call; returns at once).
    void Poke();
    // The values last read.
    ValueSnapshot Snapshot() const;
    // The menu in a language with the cached values filled in.
    PrinterMenu MenuWithValues(PageLanguage language) const;

    // Sets an item to value (a rule value, or a bit set's mask) with the printer's device, reads
    // the page back and keeps what it read.
    SetOutcome SetItem(quint8 page, int index, qint32 value);
    // Sets the items of a group page in one instruction, as the group dialog does, and reads the
    // page back: confirmed when every item reads back its value.
    SetOutcome SetGroup(quint8 page, const std::vector<std::pair<int, qint32>>& values);
    // Sets the invoice type's paper parameters in one instruction, as the settings program's
    // invoice-type dialog does, and reads them back: confirmed when each given value reads back.
    SetOutcome SetInvoiceType(const menu::invoice::InvoiceTypeValues& values);
    // Runs work on the printer's open device, one exchange at a time with the reads, with the
    // English menu and the values to update; false when a job holds the device.
    bool Exchange(const std::function<void(pappl_device_t*, const PrinterMenu&, ValueSnapshot&)>& work);
    // The menu came from the printer (and not from the files shipped with the model).
    bool MenuDownloaded() const;

private:
    void run();
    // Sends a set request and reads the pages back; confirmed when the read-back shows wanted.
    SetOutcome set(const QByteArray& request,
                   const std::function<bool(const PrinterMenu&, const ValueSnapshot&)>& took);
    // The menu that the printer keeps, into the cache and the menus; false when it gave none.
    // The device is opened anew for the rest of a long reply: nullptr when that failed.
    bool downloadMenu(pappl_device_t*& device);
    bool loadMenus(const QString& menuFile);
    PrinterMenu englishMenu() const;
    // Reads every page over an open device; false when the printer did not answer.
    bool readPages(pappl_device_t* device, PrinterMenu& menu, ValueSnapshot& into);
    // The invoice type's paper parameters, when the paper type names one.
    void readInvoiceType(pappl_device_t* device, const PrinterMenu& menu, ValueSnapshot& into);
    void readCounters(pappl_device_t* device, ValueSnapshot& into);
    // The ink level as the printer's supply, its state as offline or not.
    void publish(const ValueSnapshot& values);

    std::string m_modelFolder, m_modelName, m_menuFile;
    mutable std::mutex m_menuMutex; // the menus change once, when the printer's own comes
    std::array<PrinterMenu, kPageLanguageCount> m_menus;
    bool m_menuDownloaded = false;
    std::time_t m_downloadTriedAt = 0;
    pappl_printer_t* m_printer = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_poked = false, m_stop = false;
    ValueSnapshot m_values;
    std::mutex m_deviceMutex; // one exchange at a time
    std::thread m_thread;
};

} // namespace tq::printerapp
