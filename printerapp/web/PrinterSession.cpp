#include "PrinterSession.h"

#include "DeviceExchange.h"
#include "InkValues.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <chrono>

namespace tq::printerapp {
namespace {

constexpr const char* kLanguageSuffixes[kPageLanguageCount] = {".CN", ".CHT", ".EN", ".JP"};

// A counter query's reply: the value's bytes (low byte first) after the echoed query.
std::optional<long long> counter(pappl_device_t* device, const char* query, int bytes)
{
    const auto data = queryDevice(device, link::HexString2AnsiString(QString::fromLatin1(query)),
                                  link::instr::kReadCounterDataOffset, bytes);
    if (!data)
        return std::nullopt;
    long long value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>((*data)[i]);
    return value;
}

constexpr int kInkBytes = 1, kPageCountBytes = 4;

} // namespace

bool PrinterSession::Load(const std::string& modelFolder, const std::string& modelName)
{
    for (std::size_t i = 0; i < kPageLanguageCount; ++i)
        if (!m_menus[i].Load(QString::fromStdString(modelFolder), QString::fromStdString(modelName),
                             QString::fromLatin1(kLanguageSuffixes[i])))
            return false;
    return true;
}

PrinterSession::~PrinterSession()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PrinterSession::Start(pappl_printer_t* printer)
{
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
    PrinterMenu menu = m_menus[std::size_t(language)];
    const ValueSnapshot values = Snapshot();
    for (const auto& [page, pageValues] : values.pages)
        menu.SetValues(page, pageValues);
    return menu;
}

bool PrinterSession::readPages(pappl_device_t* device, PrinterMenu& menu, ValueSnapshot& into)
{
    bool answered = false;
    for (const quint8 page : kReadPages) {
        if (menu.Items(page).empty())
            continue;
        const auto reply = exchangeWithDevice(device, menu.PageRequest(page), menu.ReturnPrefix());
        if (!reply || !menu.TakeReply(page, *reply))
            continue;
        into.pages[page] = menu.Values(page);
        answered = true;
    }
    return answered;
}

void PrinterSession::readCounters(pappl_device_t* device, ValueSnapshot& into)
{
    if (const auto ink = counter(device, link::instr::kReadInkQuantity, kInkBytes))
        into.inkLevel = int(*ink);
    if (const auto pages = counter(device, link::instr::kReadPageCount, kPageCountBytes))
        into.pageCount = *pages;
    readInkValues(device, m_menus[std::size_t(PageLanguage::English)], into.ink);
}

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
            m_poked = false;
        }
        std::lock_guard device(m_deviceMutex);
        // A job holds the device: the values stay as they were read before it.
        pappl_device_t* open = papplPrinterOpenDevice(m_printer);
        if (!open)
            continue;
        ValueSnapshot fresh = Snapshot();
        PrinterMenu menu = m_menus[std::size_t(PageLanguage::English)];
        fresh.online = readPages(open, menu, fresh);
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
    const PrinterMenu& menu = m_menus[std::size_t(PageLanguage::English)];
    std::lock_guard device(m_deviceMutex);
    pappl_device_t* open = papplPrinterOpenDevice(m_printer);
    if (!open)
        return false;
    ValueSnapshot fresh = Snapshot();
    work(open, menu, fresh);
    papplPrinterCloseDevice(m_printer);
    std::lock_guard lock(m_mutex);
    m_values = std::move(fresh);
    return true;
}

SetOutcome PrinterSession::SetItem(quint8 page, int index, int choice)
{
    // The menus stay as loaded, so pages may copy them while this reads; a copy takes the values.
    PrinterMenu menu = m_menus[std::size_t(PageLanguage::English)];
    std::lock_guard device(m_deviceMutex);
    const auto request = menu.SetRequest(page, index, choice);
    if (!request)
        return SetOutcome::NoSuchChoice;
    const qint32 wanted = menu.Items(page)[std::size_t(index)].choices[choice];
    pappl_device_t* open = papplPrinterOpenDevice(m_printer);
    if (!open)
        return SetOutcome::Busy;
    if (!sendToDevice(open, *request)) {
        papplPrinterCloseDevice(m_printer);
        return SetOutcome::Offline;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(menu.SleepBeforeRead()));
    ValueSnapshot fresh = Snapshot();
    fresh.online = readPages(open, menu, fresh);
    if (fresh.online)
        fresh.readAt = std::time(nullptr);
    papplPrinterCloseDevice(m_printer);
    const bool confirmed = fresh.online && menu.Value(page, index) == wanted;
    std::lock_guard lock(m_mutex);
    m_values = std::move(fresh);
    return confirmed ? SetOutcome::Confirmed : SetOutcome::NotConfirmed;
}

} // namespace tq::printerapp
