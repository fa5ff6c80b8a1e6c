#include "spooler/PortComponent.h"

#include "debug/Debug.h"
#include "profile/Profile.h"
#include "session/NamedBlock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tq::spooler {

namespace {

constexpr std::string_view kBlockPrefix = "Session\\";
constexpr std::string_view kBlockSuffix = "\\TQPRW_APP1";
constexpr int kDrainReads = 5;
constexpr std::size_t kDrainBufferSize = 4096;

std::uint32_t readU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The UTF-16 bytes of the name field up to its terminator (or all 64 when there is none).
std::string nameFieldText(const std::uint8_t* field)
{
    std::size_t len = 0;
    while (len + 1 < block::kNameBytes && (field[len] != 0 || field[len + 1] != 0))
        len += 2;
    return std::string(reinterpret_cast<const char*>(field), len);
}

bool namesThisPrinter(const std::uint8_t* field, std::string_view printerName)
{
    std::string given = nameFieldText(field);
    std::string expected = sessionNameField(printerName);
    return given == nameFieldText(reinterpret_cast<const std::uint8_t*>(expected.data()));
}

} // namespace

bool isSessionBlockName(std::string_view valueName)
{
    if (!valueName.starts_with(kBlockPrefix) || !valueName.ends_with(kBlockSuffix))
        return false;
    std::string_view id =
        valueName.substr(kBlockPrefix.size(), valueName.size() - kBlockPrefix.size() - kBlockSuffix.size());
    return !id.empty() && id.size() <= 10 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string sessionNameField(std::string_view printerName)
{
    std::string utf16 = tq::profile::utf8ToUtf16le(printerName);
    std::size_t cut = std::min(utf16.size(), block::kNameChars * 2);
    // Do not keep the high half of a surrogate pair without its low half.
    if (cut >= 2 && cut < utf16.size()) {
        unsigned unit = static_cast<unsigned char>(utf16[cut - 2]) | static_cast<unsigned char>(utf16[cut - 1]) << 8;
        if (unit >= 0xD800 && unit <= 0xDBFF)
            cut -= 2;
    }
    std::string field = utf16.substr(0, cut);
    field.resize(block::kNameBytes, '\0');
    return field;
}

bool PortComponent::answer(std::string_view blockName, const PortTarget& target)
{
    if (!isSessionBlockName(blockName))
        return false;
    auto mapped = tq::session::NamedBlock::open(blockName);
    if (!mapped || mapped->size() < block::kSize) {
        tq::debug::line("session block not found: " + std::string(blockName));
        return false;
    }
    std::uint8_t* b = mapped->data();
    std::uint32_t count = readU32(b + block::kCountOffset);
    std::uint32_t room = readU32(b + block::kReplyOffset);
    writeU32(b + block::kReplyOffset, 0);
    // Counts come from another process: they must stay inside the block.
    if (readU32(b + block::kSizeOffset) != block::kSize || count > block::kDataRoom) {
        tq::debug::line("session block malformed: " + std::string(blockName));
        return false;
    }
    room = std::min<std::uint32_t>(room, block::kDataRoom);
    if (!namesThisPrinter(b + block::kNameOffset, target.printerName)) {
        tq::debug::line("session block names another printer than " + target.printerName);
        return false;
    }
    std::uint32_t replyLength = 0;
    bool ok = exchange(b + block::kDataOffset, count, room, target, replyLength);
    writeU32(b + block::kReplyOffset, replyLength);
    return ok;
}

void PortComponent::drain(UsbPortLibrary::Handle handle)
{
    // Bytes left over from an earlier exchange (a reply that came late or was longer than its
    // room) would otherwise be taken for this exchange's reply.
    std::vector<std::uint8_t> scratch(kDrainBufferSize);
    for (int i = 0; i < kDrainReads; ++i)
        if (m_library->read(handle, scratch.data(), static_cast<int>(scratch.size()), m_timing.drainTimeoutMs) <= 0)
            break;
}

bool PortComponent::exchange(std::uint8_t* data, std::uint32_t count, std::uint32_t room, const PortTarget& target,
                             std::uint32_t& replyLength)
{
    if (!m_library || !isUsbPortName(target.portName)) {
        tq::debug::line("port component: no USB port for " + target.printerName);
        return false;
    }
    auto index = m_library->findIndex(target.portName, target.devicePath);
    if (!index) {
        tq::debug::line("port component: port not listed: " + target.portName);
        return false;
    }
    auto handle = m_library->open(*index);
    if (!handle)
        return false;
    if (room > 0)
        drain(*handle);
    bool ok = true;
    if (count > 0)
        ok = m_library->write(*handle, data, static_cast<int>(count), m_timing.writeTimeoutMs) ==
             static_cast<int>(count);
    if (ok && room > 0) {
        // The reply replaces the instruction bytes.
        bool broken = false;
        int n = m_library->read(*handle, data, static_cast<int>(room), m_timing.readTimeoutMs, &broken);
        while (n > 0 && !broken) {
            replyLength += static_cast<std::uint32_t>(n);
            if (replyLength >= room)
                break;
            n = m_library->read(*handle, data + replyLength, static_cast<int>(room - replyLength),
                                m_timing.moreTimeoutMs, &broken);
        }
        if (broken) {
            // The link ended inside the reply: what came is no answer to rely on.
            replyLength += static_cast<std::uint32_t>(std::max(n, 0));
            tq::debug::line("port component: the link ended inside the reply from " + target.portName);
        }
        ok = replyLength > 0 && !broken;
    }
    m_library->close(*handle);
    return ok;
}

} // namespace tq::spooler
