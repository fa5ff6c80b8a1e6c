#include "link/SessionChannel.h"

#include "debug/Debug.h"
#include "session/NamedBlock.h"
#include "session/SessionId.h"
#include "spooler/PortComponent.h"
#include "spooler/Spooler.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace tq::link {

namespace {

namespace sp = tq::spooler;

// Session block fields (little-endian).
constexpr std::size_t kBlockSizeOffset = 0; // 65536
constexpr std::size_t kCountOffset = 4;     // instruction bytes
constexpr std::size_t kReplyOffset = 8;     // in: reply room; out: reply length
constexpr std::size_t kNameOffset = 64;     // printer name, UTF-16, zero-terminated
constexpr std::size_t kNameBytes = 64;

constexpr char kTimeDataValue[] = "TimeData";

static_assert(kNameOffset + kNameBytes == kSessionDataOffset, "the name field ends where the data begins");
static_assert(sp::block::kSize == kSessionBlockSize && sp::block::kDataOffset == kSessionDataOffset);

void putU32(std::uint8_t* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

quint32 getU32(const std::uint8_t* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

void fillBlock(std::uint8_t* block, const QString& strPrinterName, const void* pBytes, quint32 n, quint32 room)
{
    putU32(block + kReplyOffset, room);
    // The field is cut to 31 characters and zero-filled, so it never reaches the data.
    const std::string field = sp::sessionNameField(strPrinterName.toStdString());
    std::memcpy(block + kNameOffset, field.data(), kNameBytes);
    putU32(block + kCountOffset, n);
    putU32(block + kBlockSizeOffset, kSessionBlockSize);
    if (n > 0)
        std::memcpy(block + kSessionDataOffset, pBytes, n);
}

} // namespace

QString SessionBlockName(quint32 sessionId)
{
    return QStringLiteral("Session\\%1\\TQPRW_APP1").arg(sessionId);
}

bool SessionWriteAndRead(const QString& strPrinterName, const void* pBytes, quint32 n, quint32& nReply, void* pReply)
{
    const quint32 room = std::min(nReply, kSessionDataRoom);
    nReply = 0;
    if (n > kSessionDataRoom) {
        tq::debug::line("SessionWriteAndRead: instruction too long for the session block");
        return false;
    }
    sp::ScopedPrinter printer(strPrinterName.toStdString(), sp::PRINTER_ALL_ACCESS);
    if (!printer)
        return false;

    const std::string blockName = SessionBlockName(tq::session::currentSessionId()).toStdString();
    auto block = tq::session::NamedBlock::create(blockName, kSessionBlockSize);
    if (!block || block->size() < kSessionBlockSize) {
        tq::debug::line("SessionWriteAndRead: cannot create the session block " + blockName);
        return false;
    }
    std::uint8_t* b = block->data();
    fillBlock(b, strPrinterName, pBytes, n, room);

    std::uint8_t value[4] = {0, 0, 0, 0};
    std::uint32_t type = sp::REG_DWORD;
    std::uint32_t needed = 0;
    const std::uint32_t rc = sp::getPrinterData(printer.get(), blockName, &type, value, &needed);

    // The length comes from another process: never copy more than the caller gave room for.
    const quint32 length = std::min(getU32(b + kReplyOffset), room);
    if (length > 0)
        std::memmove(pReply, b + kSessionDataOffset, length);
    nReply = length;
    return rc == sp::ERROR_SUCCESS && value[0] != 0;
}

bool ReadTimeData(const QString& strPrinterName, void* buffer, quint32& size)
{
    sp::ScopedPrinter printer(strPrinterName.toStdString(), sp::PRINTER_ALL_ACCESS);
    if (!printer)
        return false;
    std::uint32_t type = 0;
    std::uint32_t needed = 0;
    const std::uint32_t rc = sp::getPrinterData(printer.get(), kTimeDataValue, &type,
                                                std::span(static_cast<std::uint8_t*>(buffer), size), &needed);
    size = needed;
    return rc == sp::ERROR_SUCCESS;
}

bool ReadTimeData(const QString& strPrinterName, QString& text, int maxChars)
{
    QByteArray bytes(qsizetype(maxChars) * 2, '\0');
    quint32 size = static_cast<quint32>(bytes.size());
    if (!ReadTimeData(strPrinterName, bytes.data(), size))
        return false;
    text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), size / 2);
    return true;
}

bool WriteTimeData(const QString& strPrinterName, const QString& text, quint32 nBytes)
{
    sp::ScopedPrinter printer(strPrinterName.toStdString(), sp::PRINTER_ALL_ACCESS);
    if (!printer)
        return false;
    const auto* utf16 = reinterpret_cast<const std::uint8_t*>(text.utf16());
    const quint32 count = std::min<quint32>(nBytes, static_cast<quint32>(text.size()) * 2);
    return sp::setPrinterData(printer.get(), kTimeDataValue, sp::REG_SZ, std::span<const std::uint8_t>(utf16, count)) ==
           sp::ERROR_SUCCESS;
}

} // namespace tq::link
