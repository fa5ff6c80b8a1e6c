#include "firmware/Firmware.h"

#include "firmware/MenuReply.h"
#include "firmware/Protocol.h"
#include "firmware/ValueCodec.h"

#include <debug/Debug.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tq::vprinter {

using namespace protocol;

namespace {

// Working times of the printer's own tasks that no menu key sets, tenths of a second.
constexpr int kMeasureTenths = 30;
constexpr int kPatternTenths = 30;

// Ink used by a cleaning, percent.
constexpr int kInkPerClean = 1;
constexpr int kInkPerDeepClean = 3;

// A menu reply larger than this goes out in two transfers.
constexpr std::size_t kMenuTransfer = 4096;

// Paper parameters set by class 00 and 04 frames that the firmware keeps under other read ids.
struct FixedSet {
    std::uint8_t cls;
    std::uint8_t code;
    std::uint8_t id;
};
constexpr FixedSet kFixedSets[] = {
    {kClassSet, kSetTopOfForm, kItemTopOfForm},
    {kClassDirectSet, kDirectLeftSpace, kItemLeftSpace},
    {kClassDirectSet, kDirectCopyMode, kItemCopyMode},
    {kClassDirectSet, kDirectBookletHeight, kItemBookletHeight},
};

// Values of the fixed paper parameters before anything was set.
struct FixedDefault {
    std::uint8_t id;
    std::int32_t value;
    int bytes;
};
constexpr FixedDefault kFixedDefaults[] = {
    {kItemTopOfForm, 0, 2},
    {kItemLeftSpace, 0, 1},
    {kItemCopyMode, 7, 1}, // automatic
    {kItemBookletHeight, 0, 2},
};

std::vector<std::uint8_t> frame(std::uint8_t cls, std::span<const std::uint8_t> params)
{
    std::vector<std::uint8_t> out(kFrameHead.begin(), kFrameHead.end());
    out.push_back(cls);
    out.insert(out.end(), params.begin(), params.end());
    out.insert(out.end(), kFrameTail.begin(), kFrameTail.end());
    return out;
}

// A menu item whose set instruction is a whole frame, head to tail, is an instruction that the
// host sends as it stands (a query, a task); the printer keeps no value under its read id.
bool holdsValue(const MenuItem& item)
{
    const auto& s = item.setHead;
    const std::size_t framing = kFrameHead.size() + kFrameTail.size();
    return s.size() <= framing ||
           !std::equal(kFrameTail.begin(), kFrameTail.end(), s.end() - std::ptrdiff_t(kFrameTail.size()));
}

std::string hexLine(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char pair[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, text.empty() ? "%.2X" : " %.2X", b);
        text += pair;
    }
    return text;
}

} // namespace

Firmware::Firmware(PrinterState& state, PrinterMenu menu, FirmwareOptions options, PrintDataSink* printSink)
    : m_state(state)
    , m_menu(std::move(menu))
    , m_options(std::move(options))
    , m_printSink(printSink)
    , m_parser(m_table)
{
    buildTable();
}

void Firmware::addFixed(std::uint8_t cls, std::vector<std::uint8_t> selector, std::size_t params,
                        void (Firmware::*handler)(const Instruction&))
{
    m_table.add({cls, std::move(selector), ParamShape::Fixed, params, params,
                 [this, handler](const Instruction& i) { (this->*handler)(i); }});
}

void Firmware::buildTable()
{
    addFixed(kClassSetting, {kSettingEnter}, 0, &Firmware::enterSetting);
    addFixed(kClassSetting, {kSettingSave}, 0, &Firmware::saveSetting);
    m_table.add(
        {kClassSetting, {kSettingRead}, ParamShape::Counted, 0, 0, [this](const Instruction& i) { readValues(i); }});
    addFixed(kClassSet, {kIdentify, kChallengeLength}, kChallengeLength, &Firmware::identify);
    // The alignment set is the menu item's own head (class and every byte after it), then the
    // quality and the value.
    if (const MenuItem* adjust = m_menu.alignmentItem())
        addFixed(adjust->setHead[3], {adjust->setHead.begin() + 4, adjust->setHead.end()}, 2, &Firmware::setAlignment);
    // 04 code v (one to three value bytes)
    m_table.add({kClassSet, {}, ParamShape::Range, 2, 4, [this](const Instruction& i) { setItem(i); }});
    addFixed(kClassDirectSet, {kDirectMeasure, 0x00, 0x00}, 0, &Firmware::startMeasurement);
    // 00 code v (one or two value bytes)
    m_table.add({kClassDirectSet, {}, ParamShape::Range, 2, 3, [this](const Instruction& i) { directSet(i); }});
    addFixed(kClassFile, {kFileMenu}, 0, &Firmware::sendMenu);
    addFixed(kClassTask, {kTaskInkParameters, 0x01}, 0, &Firmware::takeInkParameters);
    for (std::uint8_t code : {kTaskClean, kTaskDeepClean, kTaskHeadChangeStart, kTaskBoxChange, kTaskRollerClean,
                              kTaskChangeFinished, kTaskChangeAborted})
        addFixed(kClassTask, {code}, 0, &Firmware::runTask);
    addFixed(kClassTask, {kTaskAlignmentPattern, 0x01}, 1, &Firmware::printAlignmentPattern);
    addFixed(kClassMode, {kModeChange}, 1, &Firmware::setChangeMode);
    addFixed(kClassMode, {kModeDryingTime}, 2, &Firmware::setDryingTime);
    addFixed(kClassQuery, {kQueryAlignment, 0x01}, 1, &Firmware::queryAlignment);
    addFixed(kClassQuery, {kQueryDryingTime}, 0, &Firmware::queryDryingTime);
    addFixed(kClassQuery, {kQueryCounter, kCounterPages}, 0, &Firmware::queryCounter);
    addFixed(kClassQuery, {kQueryCounter, kCounterInk}, 0, &Firmware::queryCounter);
}

std::vector<Reply> Firmware::receive(std::span<const std::uint8_t> bytes)
{
    m_parser.feed(bytes, *this);
    return std::exchange(m_replies, {});
}

void Firmware::endOfStream()
{
    m_parser.flush(*this);
    m_pending.reset();
    if (!m_jobOpen)
        return;
    m_jobOpen = false;
    // Jobs print in the order they end; the counter counts the printed ones.
    const std::uint32_t jobNumber = m_state.jobCount + std::uint32_t(m_printing) + 1;
    const int pages = m_printSink ? m_printSink->endJob(jobNumber) : 0;
    if (pages == PrintDataSink::kPrintsLater)
        ++m_printing;
    else
        countPages(jobNumber, pages);
}

bool Firmware::midStream() const
{
    return m_jobOpen || m_parser.heldBytes() > 0 || m_pending.has_value();
}

void Firmware::jobPrinted(std::uint32_t jobNumber, int pages)
{
    if (m_printing > 0)
        --m_printing;
    countPages(jobNumber, pages);
}

void Firmware::countPages(std::uint32_t jobNumber, int pages)
{
    ++m_state.jobCount;
    if (pages > 0)
        m_state.pageCount += std::uint32_t(pages);
    debug::line("vprinter: job " + std::to_string(jobNumber) + " printed " + std::to_string(std::max(pages, 0)) +
                " page(s)");
    persist();
}

bool Firmware::busy() const
{
    return m_printing > 0 || m_options.clock() < m_busyUntil;
}

std::uint8_t Firmware::statusByte() const
{
    return busy() ? kStatusBusy : kStatusReady;
}

std::string Firmware::deviceId() const
{
    return "MFG:Ostravel;MDL:" + m_state.model + ";SN:" + m_state.serial + ";";
}

void Firmware::instruction(const HandlerEntry& entry, const Instruction& instruction)
{
    if (debug::enabled()) {
        std::vector<std::uint8_t> all{instruction.cls};
        all.insert(all.end(), instruction.params.begin(), instruction.params.end());
        debug::line("vprinter: instruction " + hexLine(all));
    }
    entry.handler(instruction);
}

void Firmware::printData(std::span<const std::uint8_t> bytes)
{
    m_jobOpen = true;
    if (m_printSink)
        m_printSink->printData(bytes);
}

void Firmware::persist()
{
    if (m_options.persist)
        m_options.persist(m_state);
}

void Firmware::work(int tenths)
{
    auto now = m_options.clock();
    auto start = std::max(now, m_busyUntil);
    m_busyUntil = start + std::chrono::milliseconds(std::int64_t(std::max(tenths, 0)) * m_options.tenthMs);
}

// --- setting transaction and item values ---

void Firmware::enterSetting(const Instruction&)
{
    m_pending.emplace();
}

void Firmware::saveSetting(const Instruction&)
{
    if (!m_pending)
        return;
    for (auto& [id, bytes] : m_pending->values)
        m_state.values[id] = std::move(bytes);
    for (int q = 0; q < kQualityCount; ++q)
        if (m_pending->alignment[q])
            m_state.alignment[q] = *m_pending->alignment[q];
    m_pending.reset();
    persist();
}

void Firmware::storeValue(std::uint8_t id, std::vector<std::uint8_t> bytes)
{
    if (m_pending) {
        m_pending->values[id] = std::move(bytes);
        return;
    }
    // Outside a setting transaction a set takes effect at once.
    m_state.values[id] = std::move(bytes);
    persist();
}

void Firmware::setItem(const Instruction& i)
{
    std::uint8_t code = i.params[0];
    std::uint8_t id = code;
    if (const MenuItem* item = m_menu.itemBySetCode(kClassSet, code); item && item->id)
        id = *item->id;
    else
        for (const FixedSet& f : kFixedSets)
            if (f.cls == kClassSet && f.code == code)
                id = f.id;
    storeValue(id, {i.params.begin() + 1, i.params.end()});
}

void Firmware::directSet(const Instruction& i)
{
    std::uint8_t code = i.params[0];
    std::uint8_t id = code;
    bool fixed = false;
    for (const FixedSet& f : kFixedSets)
        if (f.cls == kClassDirectSet && f.code == code) {
            id = f.id;
            fixed = true;
        }
    if (!fixed)
        if (const MenuItem* item = m_menu.itemBySetCode(kClassDirectSet, code); item && item->id)
            id = *item->id;
    storeValue(id, {i.params.begin() + 1, i.params.end()});
}

void Firmware::setAlignment(const Instruction& i)
{
    // Quality and value are the two bytes after the head, whatever its length.
    const std::uint8_t quality = i.params[i.params.size() - 2];
    const std::uint8_t value = i.params[i.params.size() - 1];
    if (quality >= kQualityCount)
        return;
    if (m_pending) {
        m_pending->alignment[quality] = value;
        return;
    }
    m_state.alignment[quality] = value;
    persist();
}

std::optional<std::vector<std::uint8_t>> Firmware::valueOf(std::uint8_t id) const
{
    if (id == kItemMeasuredLength)
        return encodeValue(m_state.measuredLength, 2);
    if (auto it = m_state.values.find(id); it != m_state.values.end())
        return it->second;
    if (const MenuItem* item = m_menu.itemById(id); item && holdsValue(*item))
        return encodeValue(item->defaultValue, item->byteCount);
    for (const FixedDefault& d : kFixedDefaults)
        if (d.id == id)
            return encodeValue(d.value, d.bytes);
    return std::nullopt;
}

void Firmware::readValues(const Instruction& i)
{
    // params: 03, count, ids
    std::vector<std::uint8_t> body{kSettingRead, 0};
    std::uint8_t entries = 0;
    for (std::size_t k = 2; k < i.params.size(); ++k) {
        std::uint8_t id = i.params[k];
        auto value = valueOf(id);
        if (!value)
            continue; // an id the printer does not know is left out
        body.push_back(id);
        body.push_back(std::uint8_t(value->size()));
        body.insert(body.end(), value->begin(), value->end());
        ++entries;
    }
    body[1] = entries;
    m_replies.push_back({frame(kClassSetting, body)});
}

// --- identification and menu ---

void Firmware::identify(const Instruction& i)
{
    std::span<const std::uint8_t> challenge(i.params.data() + 2, kChallengeLength);
    m_replies.push_back({identificationReply(challenge, m_state.model)});
}

void Firmware::sendMenu(const Instruction&)
{
    std::vector<std::uint8_t> container;
    if (!m_menu.fileBytes().empty())
        container = menuContainer(m_menu.fileBytes());
    MenuReply reply = menuReply(container, kMenuTransfer);
    m_replies.push_back({std::move(reply.first)});
    if (!reply.second.empty())
        m_replies.push_back({std::move(reply.second), true});
}

// --- maintenance tasks and modes ---

void Firmware::runTask(const Instruction& i)
{
    const WorkTimes& t = m_menu.workTimes();
    switch (i.params[0]) {
    case kTaskClean:
        m_state.inkLevel = std::uint8_t(std::max(0, m_state.inkLevel - kInkPerClean));
        work(t.clean);
        break;
    case kTaskDeepClean:
        m_state.inkLevel = std::uint8_t(std::max(0, m_state.inkLevel - kInkPerDeepClean));
        work(t.deepClean);
        break;
    case kTaskRollerClean:
        work(t.rollerClean);
        break;
    case kTaskHeadChangeStart:
        m_state.change = ChangeMode::Head;
        break;
    case kTaskBoxChange:
        // Finishes a plain box change, or starts one that the finish code ends.
        m_state.change = ChangeMode::Box;
        m_state.inkLevel = 100;
        work(t.changeBox);
        break;
    case kTaskChangeFinished:
        if (m_state.change == ChangeMode::Head)
            work(t.changeHead);
        else if (m_state.change == ChangeMode::Box)
            work(t.changeBox);
        m_state.change = ChangeMode::None;
        break;
    case kTaskChangeAborted:
        m_state.change = ChangeMode::None;
        break;
    default:
        return;
    }
    persist();
}

void Firmware::takeInkParameters(const Instruction&)
{
    // The drying time is kept as soon as it is set; this frame only confirms it.
}

void Firmware::printAlignmentPattern(const Instruction& i)
{
    if (i.params[2] >= kQualityCount)
        return;
    work(kPatternTenths);
    ++m_state.pageCount;
    persist();
}

void Firmware::setChangeMode(const Instruction& i)
{
    if (i.params[1] == 0x00)
        m_state.change = ChangeMode::Head;
    else if (m_state.change == ChangeMode::Head)
        m_state.change = ChangeMode::None;
    persist();
}

void Firmware::setDryingTime(const Instruction& i)
{
    m_state.dryingTime = std::uint16_t(i.params[1] | (i.params[2] << 8));
    persist();
}

void Firmware::startMeasurement(const Instruction&)
{
    work(kMeasureTenths);
}

// --- queries: the frame head, class and query bytes come back, then the data ---

void Firmware::queryReply(const Instruction& query, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> body = query.params;
    body.insert(body.end(), data.begin(), data.end());
    m_replies.push_back({frame(query.cls, body)});
}

void Firmware::queryAlignment(const Instruction& i)
{
    std::uint8_t quality = i.params[2];
    if (quality >= kQualityCount)
        return;
    queryReply(i, {m_state.alignment[quality]});
}

void Firmware::queryDryingTime(const Instruction& i)
{
    queryReply(i, {std::uint8_t(m_state.dryingTime & 0xFF), std::uint8_t(m_state.dryingTime >> 8)});
}

void Firmware::queryCounter(const Instruction& i)
{
    if (i.params[1] == kCounterPages) {
        std::uint32_t n = m_state.pageCount;
        queryReply(i, {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)});
    } else {
        queryReply(i, {m_state.inkLevel});
    }
}

} // namespace tq::vprinter
