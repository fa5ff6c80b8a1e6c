/*
 * Keeps a snapshot of the printer's values and does the session's talk with the device. A
 * background thread reads the values when poked, while sets and Exchange() run on the caller's
 * thread; m_deviceMutex lets one of them at a time reach the printer. Each works on copies of menu
 * and snapshot and stores the finished snapshot at the end, so m_mutex and m_menuMutex are held
 * briefly and pages can be drawn during a slow exchange. Load() belongs before Start(), since it
 * writes the file names without a lock and the thread reads them.
 */
#include "PrinterSession.h"

#include "DeviceExchange.h"
#include "InkValues.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "menu/MenuDownload.h"
#include "profile/Profile.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include <QFileInfo>

namespace tq::printerapp {
namespace {

// Device reads of the menu download take at most this many bytes at a time.
constexpr std::size_t kReadChunk = 4096;
// Indexed by PageLanguage, as m_menus is, so the order must follow that enum.
constexpr const char* kLanguageSuffixes[kPageLanguageCount] = {".CN", ".CHT", ".EN", ".JP"};

// A counter query's reply: the value's bytes (low byte first) after the echoed query.
std::optional<long long> counter(pappl_device_t* device, const char* query, int bytes)
{
    const auto data = queryDevice(device, link::HexString2AnsiString(QString::fromLatin1(query)),
                                  link::instr::kReadCounterDataOffset, bytes);
    if (!data)
        return std::nullopt;
    // Built from the last byte down, since the first is the lowest: 10 27 00 00 gives 0x2710,
    // 10000.
    long long value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>((*data)[i]);
    return value;
}

constexpr int kInkBytes = 1, kPageCountBytes = 4;
// A download that failed is tried again after this many seconds.
constexpr std::time_t kDownloadRetrySeconds = 60;
// Pending output read away before the identification, at most this many reads.
constexpr int kDrainReads = 16;
constexpr int kMillisecondsPerRead = 1000; // each device read waits up to a second

// One exchange of the menu download over the device: the request (none for empty text), then
// the answer, at most room bytes: reads wait for its first bytes as long as waitMs allows and
// go on while bytes come, until the session stops.
std::optional<QByteArray> downloadExchange(pappl_device_t* device, const QString& hex, qint32 room, bool drainFirst,
                                           qint64 waitMs, const std::function<bool()>& stopping)
{
    char buffer[kReadChunk];
    for (int i = 0; drainFirst && i < kDrainReads && papplDeviceRead(device, buffer, sizeof buffer) > 0; ++i) {}
    if (!hex.isEmpty() && !sendToDevice(device, link::HexString2AnsiString(hex)))
        return std::nullopt;
    QByteArray reply;
    // The wait is rounded up to whole reads: 2500 ms gives 3, and 0 still gives 1.
    const qint64 patience = std::max<qint64>(1, (waitMs + kMillisecondsPerRead - 1) / kMillisecondsPerRead);
    // quiet counts empty reads before the first byte; once bytes have come, a single empty read
    // ends the reply. stopping() is asked between reads, so a shutdown waits for about one read
    // here.
    for (qint64 quiet = 0; reply.size() < room && !stopping();) {
        const std::size_t want = std::min<std::size_t>(sizeof buffer, std::size_t(room - reply.size()));
        const ssize_t n = papplDeviceRead(device, buffer, want);
        if (n < 0)
            return reply.isEmpty() ? std::nullopt : std::optional<QByteArray>(reply);
        if (n == 0 && (!reply.isEmpty() || ++quiet >= patience))
            break;
        reply.append(buffer, qsizetype(n));
    }
    return reply;
}

} // namespace

bool PrinterSession::Load(const std::string& modelFolder, const std::string& modelName, const std::string& menuFile)
{
    m_modelFolder = modelFolder;
    m_modelName = modelName;
    m_menuFile = menuFile;
    // A menu downloaded before is the printer's until it is downloaded again.
    const QString cached = QString::fromStdString(menuFile);
    // A kept file that cannot be loaded is passed over: the shipped menu is used and
    // m_menuDownloaded stays false, so run() may download it anew.
    if (!cached.isEmpty() && QFileInfo(cached).isFile() && loadMenus(cached)) {
        m_menuDownloaded = true;
        return true;
    }
    return loadMenus(QString());
}

bool PrinterSession::loadMenus(const QString& menuFile)
{
    // Loaded aside and moved in at the end: a failure in one language leaves the menus in use
    // untouched, and pages do not wait on the lock while files are read.
    std::array<PrinterMenu, kPageLanguageCount> menus;
    for (std::size_t i = 0; i < kPageLanguageCount; ++i)
        if (!menus[i].Load(QString::fromStdString(m_modelFolder), QString::fromStdString(m_modelName),
                           QString::fromLatin1(kLanguageSuffixes[i]), menuFile))
            return false;
    std::lock_guard lock(m_menuMutex);
    m_menus = std::move(menus);
    return true;
}

PrinterMenu PrinterSession::englishMenu() const
{
    std::lock_guard lock(m_menuMutex);
    return m_menus[std::size_t(PageLanguage::English)];
}

bool PrinterSession::MenuDownloaded() const
{
    std::lock_guard lock(m_menuMutex);
    return m_menuDownloaded;
}

// Runs with the device held by run(). device is a reference because an exchange may close and
// reopen it; after a failed reopen it is null, and the caller must test it whatever this returns.
bool PrinterSession::downloadMenu(pappl_device_t*& device)
{
    const menu::TTagSections g = englishMenu().Sections();
    const menu::MenuExchange exchange = [&](const QString& hex, qint32 room, bool drainFirst,
                                            quint32 addMs) -> std::optional<QByteArray> {
        // The rest of a reply too large for one transfer comes to whoever opens the printer next.
        if (hex.isEmpty()) {
            papplPrinterCloseDevice(m_printer);
            device = papplPrinterOpenDevice(m_printer);
            if (!device)
                return std::nullopt;
        }
        return downloadExchange(device, hex, room, drainFirst, qint64(g.TimeOutPage) + addMs, [this] {
            std::lock_guard lock(m_mutex);
            return m_stop;
        });
    };
    std::optional<QByteArray> text;
    try {
        if (menu::IdentifyModel(g, exchange))
            text = menu::DownloadMenuText(g, exchange);
    } catch (const menu::EZDecompressionError& e) {
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_ERROR, "%s", e.what());
    }
    if (!text) {
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_WARN, "The printer gave no menu; the model's shipped menu is shown.");
        return false;
    }
    // Written first and then loaded from the file, so the running session and the next start use
    // the same text. When it will not load, the menus in use stay.
    if (!profile::writeFileAtomically(m_menuFile, std::string_view(text->constData(), std::size_t(text->size())))) {
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_ERROR, "The printer's menu cannot be kept in %s.",
                        m_menuFile.c_str());
        return false;
    }
    if (!loadMenus(QString::fromStdString(m_menuFile))) {
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_ERROR, "The printer's menu in %s has no items.", m_menuFile.c_str());
        return false;
    }
    papplLogPrinter(m_printer, PAPPL_LOGLEVEL_INFO, "The printer's own menu is kept in %s.", m_menuFile.c_str());
    std::lock_guard lock(m_menuMutex);
    m_menuDownloaded = true;
    return true;
}

PrinterSession::~PrinterSession()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, or the thread could test the flag, miss the change and sleep through
        // the notification. The join waits for a reading in progress to end, as run() still uses
        // the members.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PrinterSession::Start(pappl_printer_t* printer)
{
    // Set before the thread starts, because run() uses it without a lock. Start() is for one call:
    // assigning over a running std::thread ends the program.
    m_printer = printer;
    m_thread = std::thread([this] { run(); });
}

void PrinterSession::Poke()
{
    {
        std::lock_guard lock(m_mutex);
        m_poked = true;
    }
    m_wake.notify_all();
}

ValueSnapshot PrinterSession::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

PrinterMenu PrinterSession::MenuWithValues(PageLanguage language) const
{
    PrinterMenu menu;
    {
        std::lock_guard lock(m_menuMutex);
        menu = m_menus[std::size_t(language)];
    }
    const ValueSnapshot values = Snapshot();
    // The values are read with the English menu and put in by position, so the menus of the
    // languages must list their items in the same order. The menu lock is released before
    // Snapshot() takes its own.
    for (const auto& [page, pageValues] : values.pages)
        menu.SetValues(page, pageValues);
    return menu;
}

bool PrinterSession::readPages(pappl_device_t* device, PrinterMenu& menu, ValueSnapshot& into)
{
    bool answered = false;
    // Pages stand on their own: one that gives no proper reply keeps its earlier values in into,
    // and the others are still read. One answer is enough for the printer to count as online.
    for (const quint8 page : kReadPages) {
        if (menu.Items(page).empty())
            continue;
        const auto reply = exchangeWithDevice(device, menu.PageRequest(page), menu.ReturnPrefix());
        if (!reply || !menu.TakeReply(page, *reply))
            continue;
        into.pages[page] = menu.Values(page);
        answered = true;
    }
    if (answered)
        readInvoiceType(device, menu, into);
    return answered;
}

void PrinterSession::readInvoiceType(pappl_device_t* device, const PrinterMenu& menu, ValueSnapshot& into)
{
    into.invoiceType = menu.InvoiceType();
    // Cleared first, so the parameters of an earlier type do not linger when the type changed or
    // the read fails. The same booklet flag shapes the request and the decoding.
    into.invoice = {};
    if (!into.invoiceType)
        return;
    const bool booklet = into.invoiceType == menu::invoice::kValueIndexWithBooklet;
    const QByteArray request =
        menu::TSchemeOptions2::HexString2AnsiString(menu::invoice::InvoiceTypeReadText(booklet), false);
    if (const auto reply = exchangeWithDevice(device, request, menu.ReturnPrefix()))
        into.invoice = menu::invoice::InvoiceTypeValuesOfReply(*reply, booklet);
}

void PrinterSession::readCounters(pappl_device_t* device, ValueSnapshot& into)
{
    if (const auto ink = counter(device, link::instr::kReadInkQuantity, kInkBytes))
        into.inkLevel = int(*ink);
    if (const auto pages = counter(device, link::instr::kReadPageCount, kPageCountBytes))
        into.pageCount = *pages;
    readInkValues(device, englishMenu(), into.ink);
}

// Passes the values on to PAPPL's printer state. With 1200 pages reported and 1150 counted by the
// framework, 50 are added; a lower report changes nothing.
void PrinterSession::publish(const ValueSnapshot& values)
{
    if (values.online)
        papplPrinterSetReasons(m_printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OFFLINE);
    else
        papplPrinterSetReasons(m_printer, PAPPL_PREASON_OFFLINE, PAPPL_PREASON_NONE);
    // The printer's own page counter is the printer's impressions counter. The framework adds a
    // job's pages once it ends and never takes any away, so only what it lacks is added.
    if (values.pageCount > papplPrinterGetImpressionsCompleted(m_printer))
        papplPrinterSetImpressionsCompleted(m_printer,
                                            int(values.pageCount - papplPrinterGetImpressionsCompleted(m_printer)));
    if (values.inkLevel < 0)
        return;
    pappl_supply_t ink{};
    ink.color = PAPPL_SUPPLY_COLOR_BLACK;
    papplCopyString(ink.description, "Ink", sizeof ink.description);
    ink.is_consumed = true;
    ink.level = values.inkLevel;
    ink.type = PAPPL_SUPPLY_TYPE_INK;
    papplPrinterSetSupplies(m_printer, 1, &ink);
}

void PrinterSession::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_poked || m_stop; });
            if (m_stop)
                return;
            // Cleared before the reading, so a poke that comes during it leads to another pass;
            // several such pokes merge into one.
            m_poked = false;
        }
        // Held to the end of the pass, past the store into m_values: Exchange() and set() also
        // copy the snapshot, change it and store it, and without this lock one would overwrite the
        // other's result.
        std::lock_guard device(m_deviceMutex);
        // A job holds the device: the values stay as they were read before it.
        pappl_device_t* open = papplPrinterOpenDevice(m_printer);
        if (!open)
            continue;
        // The printer's own menu, once; a menu of other pages makes the values read before it void.
        const bool wantMenu = !m_menuFile.empty() && !MenuDownloaded() && englishMenu().MenuFromPrinter() &&
                              std::time(nullptr) >= m_downloadTriedAt + kDownloadRetrySeconds;
        if (wantMenu) {
            // Noted before the attempt, so a failed one starts the pause too: tried at second
            // 1000, the next is at 1060 at the earliest, and then only on a poke.
            m_downloadTriedAt = std::time(nullptr);
            if (downloadMenu(open)) {
                std::lock_guard lock(m_mutex);
                m_values.pages.clear();
            }
            if (!open)
                continue;
        }
        ValueSnapshot fresh = Snapshot();
        PrinterMenu menu = englishMenu();
        fresh.online = readPages(open, menu, fresh);
        // When no page answered, the counters are skipped and readAt keeps the time of the last
        // good reading.
        if (fresh.online) {
            readCounters(open, fresh);
            fresh.readAt = std::time(nullptr);
        }
        papplPrinterCloseDevice(m_printer);
        publish(fresh);
        std::lock_guard lock(m_mutex);
        m_values = std::move(fresh);
    }
}

bool PrinterSession::Exchange(const std::function<void(pappl_device_t*, const PrinterMenu&, ValueSnapshot&)>& work)
{
    // A copy: the menus change when the printer's own comes.
    const PrinterMenu menu = englishMenu();
    std::lock_guard device(m_deviceMutex);
    pappl_device_t* open = papplPrinterOpenDevice(m_printer);
    if (!open)
        return false;
    ValueSnapshot fresh = Snapshot();
    // work runs with the device lock held, so it must not call Exchange() or a setter. What it
    // writes to fresh becomes the snapshot, whether or not its talk with the printer succeeded.
    work(open, menu, fresh);
    papplPrinterCloseDevice(m_printer);
    std::lock_guard lock(m_mutex);
    m_values = std::move(fresh);
    return true;
}

SetOutcome PrinterSession::SetItem(quint8 page, int index, qint32 value)
{
    const auto request = englishMenu().SetRequest(page, index, value);
    if (!request)
        return SetOutcome::NoSuchChoice;
    return set(*request,
               [&](const PrinterMenu& menu, const ValueSnapshot&) { return menu.Value(page, index) == value; });
}

SetOutcome PrinterSession::SetGroup(quint8 page, const std::vector<std::pair<int, qint32>>& values)
{
    const auto request = englishMenu().GroupSetRequest(page, values);
    // An empty list is refused: its instruction would set nothing, and all_of over no items is
    // true, which would read as a confirmation.
    if (!request || values.empty())
        return SetOutcome::NoSuchChoice;
    return set(*request, [&](const PrinterMenu& menu, const ValueSnapshot&) {
        return std::all_of(values.begin(), values.end(),
                           [&](const auto& item) { return menu.Value(page, item.first) == item.second; });
    });
}

SetOutcome PrinterSession::SetInvoiceType(const menu::invoice::InvoiceTypeValues& values)
{
    const QByteArray request =
        menu::TSchemeOptions2::HexString2AnsiString(menu::invoice::InvoiceTypeSetText(values), false);
    return set(request, [&](const PrinterMenu&, const ValueSnapshot& read) {
        // A parameter left unset passes whatever was read; one that was set must come back equal.
        // Asked for 40, a reading of 40 passes while 41 or no reading does not.
        const auto same = [](const std::optional<int>& wanted, const std::optional<int>& got) {
            return !wanted || wanted == got;
        };
        return read.invoiceType && same(values.topOfForm, read.invoice.topOfForm) &&
               same(values.bookletHeight, read.invoice.bookletHeight) &&
               same(values.leftSpace, read.invoice.leftSpace) && same(values.copyEntry, read.invoice.copyEntry);
    });
}

SetOutcome PrinterSession::set(const QByteArray& request,
                               const std::function<bool(const PrinterMenu&, const ValueSnapshot&)>& took)
{
    // The menus are copied, so pages may copy them while this reads; a copy takes the values.
    PrinterMenu menu = englishMenu();
    std::lock_guard device(m_deviceMutex);
    pappl_device_t* open = papplPrinterOpenDevice(m_printer);
    if (!open)
        return SetOutcome::Busy;
    if (!sendToDevice(open, request)) {
        papplPrinterCloseDevice(m_printer);
        return SetOutcome::Offline;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(menu.SleepBeforeRead()));
    ValueSnapshot fresh = Snapshot();
    fresh.online = readPages(open, menu, fresh);
    if (fresh.online)
        fresh.readAt = std::time(nullptr);
    papplPrinterCloseDevice(m_printer);
    // Asked before fresh is moved away. The snapshot is stored whatever the answer, so pages show
    // what the printer reports rather than what was sent; the counters are not read here and keep
    // their earlier values.
    const bool confirmed = fresh.online && took(menu, fresh);
    std::lock_guard lock(m_mutex);
    m_values = std::move(fresh);
    return confirmed ? SetOutcome::Confirmed : SetOutcome::NotConfirmed;
}

const char* SetOutcomeText(SetOutcome outcome)
{
    // The pages use these sentences as keys of their string tables, so a change here needs the
    // same change there. NoSuchChoice leaves the switch for the last return, which also answers a
    // value outside the enum.
    switch (outcome) {
    case SetOutcome::Confirmed:
        return "The printer took the new value.";
    case SetOutcome::NotConfirmed:
        return "The value was sent, but the printer did not report it back.";
    case SetOutcome::Busy:
        return "The printer is printing; set the value when it is idle.";
    case SetOutcome::Offline:
        return "The printer is not connected.";
    case SetOutcome::NoSuchChoice:
        break;
    }
    return "The item has no such value.";
}

} // namespace tq::printerapp
