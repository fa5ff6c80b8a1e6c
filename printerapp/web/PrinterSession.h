#pragma once
// What the web pages know of one printer: its menu in each language and the values last read
// from it. A thread of the session reads the values whenever the system's timer asks (never
// while a job has the printer's device), so a page is answered from the cache at once, also
// when the printer is slow or gone.
#include "InkValues.h"
#include "PrinterMenu.h"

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
#include <vector>

namespace tq::printerapp {

// The languages of the pages, in the order of the language table.
enum class PageLanguage { SimplifiedChinese, TraditionalChinese, English, Japanese };
inline constexpr std::size_t kPageLanguageCount = 4;

// The pages that are read, in reading order.
inline constexpr quint8 kReadPages[] = {menu::kPageBase, menu::kPageAdvance};

struct ValueSnapshot {
    std::map<quint8, std::vector<qint32>> pages; // page -> values in item order
    int inkLevel = -1;                           // percent, -1 unknown
    long long pageCount = -1;                    // pages the printer printed, -1 unknown
    InkSettings ink;                             // alignment and drying time
    std::time_t readAt = 0;                      // 0: never read
    bool online = false;                         // the last attempt reached the printer
};

// How a set ended, for the page's banner.
enum class SetOutcome { Confirmed, NotConfirmed, Busy, Offline, NoSuchChoice };

class PrinterSession {
public:
    // False when the model has no menu files in the folder.
    bool Load(const std::string& modelFolder, const std::string& modelName);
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

    // Sets an item with the printer's device, reads the page back and keeps what it read.
    SetOutcome SetItem(quint8 page, int index, int choice);
    // Runs work on the printer's open device, one exchange at a time with the reads, with the
    // English menu and the values to update; false when a job holds the device.
    bool Exchange(const std::function<void(pappl_device_t*, const PrinterMenu&, ValueSnapshot&)>& work);

private:
    void run();
    // Reads every page over an open device; false when the printer did not answer.
    bool readPages(pappl_device_t* device, PrinterMenu& menu, ValueSnapshot& into);
    void readCounters(pappl_device_t* device, ValueSnapshot& into);
    // The ink level as the printer's supply, its state as offline or not.
    void publish(const ValueSnapshot& values);

    std::array<PrinterMenu, kPageLanguageCount> m_menus; // as loaded, never changed after
    pappl_printer_t* m_printer = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_poked = false, m_stop = false;
    ValueSnapshot m_values;
    std::mutex m_deviceMutex; // one exchange at a time
    std::thread m_thread;
};

} // namespace tq::printerapp
