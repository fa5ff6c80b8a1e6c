// The menu download: identification, menu file request, the container's check and unpacking.
#include "menu/MenuDownload.h"

#include "link/DebugText.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/QueryPrinterPort.h"
#include "link/UsbPrinterList.h"
#include "menu/SchemeOptions2.h"
#include "link/WaitingIndicator.h"
#include "profile/Profile.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <string>
#include <zlib.h>

namespace tq::menu {

namespace {

namespace instr = tq::link::instr;

constexpr char kStateInfoSection[] = "PrinterInfo";
constexpr char kStateModelKey[] = "PrinterName";
// The read-only exchange that fetches the rest of a menu file waits this much longer.
constexpr quint32 kRestOfFileAddMs = 10;
// The identification reply: CRC-32 (4), two bytes, the name length, the name.
constexpr int kModelLengthOffset = 6;
constexpr int kModelNameOffset = 7;
// The menu file reply must hold more than this to be looked at.
constexpr int kMenuReplyMinimum = 8;
// The menu file reply ends with one byte that is not data.
constexpr int kMenuReplyEndBytes = 1;
constexpr int kMagicBytes = 4;

using tq::link::debugLine;

quint32 ReadU32(const char* p)
{
    const auto* b = reinterpret_cast<const quint8*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// The download's printer: g_strPrinterName when it is online on a listed USB port.
struct DownloadPrinter {
    TSchemeOptions2& options;
    int usbIndex = -1;
};

// The port library's index of the printer, looked up once per download: a listing opens every
// printer to ask its device id, and a printer may hand pending output (the rest of its menu
// file) to whoever opens it next.
int DownloadPrinterIndex()
{
    QString port;
    return tq::link::IsOnlineUsbPrinter(g_strPrinterName, &port) ? tq::link::FindUSBPrinterIndex(port) : -1;
}

// One download exchange over the worker road into a zeroed reply buffer.
std::optional<QByteArray> WorkerExchange(DownloadPrinter& printer, const QString& hex, qint32 room, bool drainFirst,
                                         quint32 addMs)
{
    QByteArray reply(kMenuReplyBufferSize, '\0');
    qint32 count = std::min(room, kMenuReplyBufferSize);
    if (printer.usbIndex < 0 ||
        !printer.options.DoWriteAndReadPrinter(printer.usbIndex, hex, reply.data(), kMenuReplyBufferSize - 1, count,
                                               true, drainFirst, addMs, false))
        return std::nullopt;
    reply.truncate(std::clamp(count, 0, qint32(reply.size())));
    return reply;
}

bool IdentifyPrinter(const TTagSections& g, const MenuExchange& exchange)
{
    const auto model = IdentifyModel(g, exchange);
    if (!model)
        return false;
    g_strPrinterModel = QString::fromLatin1(*model);
    debugLine(QStringLiteral("printer model: ") + g_strPrinterModel);
    if (!g_strStateFile.isEmpty())
        tq::profile::writeProfileString(g_strStateFile.toStdString(), kStateInfoSection, kStateModelKey,
                                        g_strPrinterModel.toStdString());
    return true;
}

// Where the container starts in data: at its magic; -1 while none has been seen, since stray
// bytes may come before it.
qsizetype ContainerStart(const QByteArray& data)
{
    const QByteArray magic = tq::link::HexString2AnsiString(QString::fromLatin1(instr::kMenuContainerMagic));
    return tq::link::FindMem(magic, data, int(data.size()));
}

// The container's bytes in data so far: from its magic on, none before the magic is seen.
quint32 ContainerBytes(const QByteArray& data)
{
    const qsizetype w = ContainerStart(data);
    return w < 0 ? 0 : quint32(data.size() - w);
}

// The menu file exchange, then read-only exchanges for as long as the container needs them and
// the exchange's time-out allows (the first one always goes out).
std::optional<QByteArray> FetchMenuData(const TTagSections& g, const MenuExchange& exchange)
{
    const auto reply =
        exchange(QString::fromLatin1(instr::kMenuFileRequest), kMenuReplyBufferSize, false, g.ReadMenuDelay);
    if (!reply) {
        debugLine(QStringLiteral("<1>不能從打印機讀取數據！"));
        return std::nullopt;
    }
    const qint64 limitMs = qint64(g.TimeOutPage) + kRestOfFileAddMs;
    QElapsedTimer elapsed;
    bool first = true;
    return MenuDataFromReplies(*reply, [&](qint32 room) -> std::optional<QByteArray> {
        if (first)
            elapsed.start();
        else if (elapsed.elapsed() >= limitMs)
            return std::nullopt;
        first = false;
        auto more = exchange(QString(), room, false, kRestOfFileAddMs);
        if (!more || more->isEmpty())
            return std::nullopt;
        return more->left(room);
    });
}

// The menu text of the menu data: the container from its magic on, unpacked.
std::optional<QByteArray> MenuTextOfData(const QByteArray& data)
{
    const QByteArray magic = tq::link::HexString2AnsiString(QString::fromLatin1(instr::kMenuContainerMagic));
    const int w = tq::link::FindMem(magic, data, int(data.size()));
    if (w < 0) {
        QString head;
        for (int i = 0; i < kMagicBytes; ++i)
            head += QString::asprintf("%.2x", i < data.size() ? quint8(data[i]) : 0);
        debugLine(QStringLiteral("出錯了，打印機返回的數據中沒有找到文件頭（51 58 01 00）：") + head);
        return std::nullopt;
    }
    auto text = UnpackMenuContainer(data.mid(w));
    if (!text)
        debugLine(QStringLiteral("the menu container cannot be unpacked"));
    return text;
}

bool StoreMenu(const QByteArray& text, const QString& datPath)
{
    if (!tq::profile::writeFileAtomically(datPath.toStdString(), std::string_view(text.constData(), text.size()))) {
        debugLine(QStringLiteral("cannot write the menu file ") + datPath);
        return false;
    }
    debugLine(QStringLiteral("menu stored: ") + datPath);
    return true;
}

} // namespace

quint32 Crc32(const void* data, qsizetype size)
{
    return quint32(::crc32(::crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(data), uInt(size)));
}

QString IdentifyRequestText()
{
    QStringList pieces{QString::fromLatin1(instr::kIdentifyHead)};
    for (quint8 b : kIdentifyChallenge)
        pieces.append(tq::link::HexByte(b));
    pieces.append(QString::fromLatin1(instr::kFrameTail));
    return tq::link::JoinInstructionText(pieces);
}

std::optional<QByteArray> ModelFromIdentifyReply(const QByteArray& reply)
{
    const quint32 crc = Crc32(kIdentifyChallenge.data(), qsizetype(kIdentifyChallenge.size()));
    const char crcBytes[4] = {char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    const int p = tq::link::FindMem(crcBytes, reply.constData(), 4, int(reply.size()));
    if (p < 0)
        return std::nullopt;
    // The length byte and the name are cut to what the reply holds.
    const qsizetype n = p + kModelLengthOffset < reply.size() ? quint8(reply[p + kModelLengthOffset]) : 0;
    QByteArray name = reply.mid(p + kModelNameOffset, std::min<qsizetype>(n, kMaxModelNameBytes));
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0)
        name.truncate(zero);
    return name;
}

std::optional<QByteArray> MenuDataFromReplies(const QByteArray& first, const ReadMoreMenuData& readMore)
{
    const qint32 r = qint32(first.size());
    if (r < kMenuReplyMinimum) {
        debugLine(QStringLiteral("<1>從打印機讀取的數據量不對！（%1）").arg(r));
        return std::nullopt;
    }
    const QByteArray marker = tq::link::HexString2AnsiString(QString::fromLatin1(instr::kMenuReplyMarker));
    const int m = tq::link::FindMem(marker, first, r);
    if (m < 0 || m + kMenuReplyDataOffset > r) {
        debugLine(QStringLiteral("<1>沒有找到指令頭！"));
        return std::nullopt;
    }
    const quint32 length = ReadU32(first.constData() + m + kMenuReplyLengthOffset);
    if (length > kMaxMenuBytes || length > quint32(kMenuReplyBufferSize)) {
        debugLine(QStringLiteral("<1>the printer announces a menu container of %1 bytes: refused").arg(length));
        return std::nullopt;
    }
    if (length == 0) {
        debugLine(QStringLiteral("<3>從打印機取得文件長度为零，可能是打印机没有烧录菜单文件，程序退出！"));
        return std::nullopt;
    }
    // The data runs to just before the reply's last byte, so a container that starts a few
    // bytes late is still whole; the magic finds it. Whether the reply holds the container is
    // judged by the bytes after its head, not by the whole reply, which stray bytes may fill.
    const QByteArray replyData =
        first.mid(m + kMenuReplyDataOffset, std::max(0, r - m - kMenuReplyDataOffset - kMenuReplyEndBytes));
    if (quint32(replyData.size()) >= length)
        return replyData;
    // The first reply only announced the container: it comes in the replies that follow.
    QByteArray data;
    while (ContainerBytes(data) < length) {
        const qint32 room = kMenuReplyBufferSize - 1 - qint32(data.size());
        const std::optional<QByteArray> more = room > 0 ? readMore(room) : std::nullopt;
        if (!more || more->isEmpty()) {
            if (data.isEmpty()) {
                debugLine(QStringLiteral("<2>取得文件長度後沒有取得數據文件！"));
            } else {
                debugLine(QStringLiteral("<2>文件長度不對：應為%1，實際%2").arg(length).arg(ContainerBytes(data)));
            }
            return std::nullopt;
        }
        data += more->left(room);
    }
    return data.mid(ContainerStart(data), qsizetype(length));
}

std::optional<QByteArray> UnpackMenuContainer(const QByteArray& container)
{
    if (container.size() < kContainerStreamOffset)
        return std::nullopt;
    const quint32 size = ReadU32(container.constData() + kContainerSizeOffset);
    if (size > kMaxMenuBytes)
        return std::nullopt;
    QByteArray text(qsizetype(size), '\0');
    z_stream z{};
    if (::inflateInit(&z) != Z_OK)
        throw EZDecompressionError("the menu from the printer cannot be unpacked: zlib cannot start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(container.constData() + kContainerStreamOffset));
    z.avail_in = uInt(container.size() - kContainerStreamOffset);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = uInt(size);
    int rc = ::inflate(&z, Z_FINISH);
    bool yieldsMore = false;
    if (rc != Z_STREAM_END && z.avail_out == 0) {
        // The text is full: the stream must end here, not hold more than announced.
        Bytef probe = 0;
        z.next_out = &probe;
        z.avail_out = 1;
        rc = ::inflate(&z, Z_FINISH);
        yieldsMore = z.avail_out == 0;
    }
    const uLong produced = z.total_out;
    const std::string reason = z.msg ? z.msg : ::zError(rc);
    ::inflateEnd(&z);
    if (yieldsMore)
        return std::nullopt;
    if (rc != Z_STREAM_END)
        throw EZDecompressionError("the menu from the printer cannot be unpacked: " + reason);
    if (produced != size)
        return std::nullopt;
    return text;
}

std::optional<QByteArray> IdentifyModel(const TTagSections& g, const MenuExchange& exchange)
{
    const auto reply = exchange(IdentifyRequestText(), kMenuReplyBufferSize, g.ClearBeforeReadMenu, g.WriteReadDelay);
    if (!reply) {
        debugLine(QStringLiteral("<0>不能從打印機獲取型號，直接退出函數！"));
        return std::nullopt;
    }
    auto model = ModelFromIdentifyReply(*reply);
    if (!model)
        debugLine(QStringLiteral("<0.2>打印機的返回數據中沒有找到正確的CRC32值！"));
    return model;
}

std::optional<QByteArray> DownloadMenuText(const TTagSections& g, const MenuExchange& exchange)
{
    const auto data = FetchMenuData(g, exchange);
    return data ? MenuTextOfData(*data) : std::nullopt;
}

bool TSchemeOptions2::GetPrinterMenuResources()
{
    debugLine(QStringLiteral("GetPrinterMenuResources() ++++++++++++++++++++++++++++++"));
    const QString datPath = g_strPrinterTempPath + QStringLiteral(".DAT");
    if (QFile::exists(datPath) && QFile::remove(datPath))
        debugLine(QStringLiteral("deleted ") + datPath);

    auto waiting = tq::link::showWaitingIndicator();
    g_strPrinterModel.clear();
    bool result = false;
    DownloadPrinter printer{*this, DownloadPrinterIndex()};
    const MenuExchange exchange = [&printer](const QString& hex, qint32 room, bool drainFirst, quint32 addMs) {
        return WorkerExchange(printer, hex, room, drainFirst, addMs);
    };
    if (IdentifyPrinter(m_Sections, exchange)) {
        if (const auto text = DownloadMenuText(m_Sections, exchange))
            result = StoreMenu(*text, datPath);
    }
    waiting.reset();
    debugLine(QStringLiteral("GetPrinterMenuResources() ----------------------------"));
    return result;
}

} // namespace tq::menu
