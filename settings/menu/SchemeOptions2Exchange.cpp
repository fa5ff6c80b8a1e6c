// The value exchanges of the menu model: worker exchanges on the USB road, page reads and
// their decoding, the single-item read through the session channel.
#include "menu/SchemeOptions2.h"

#include "link/DebugText.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "link/ProgramValues.h"
#include "link/QueryPrinterPort.h"
#include "link/RWPrinter.h"
#include "link/SessionChannel.h"
#include "link/UsbPrinterList.h"
#include "lang/GlobalString.h"
#include "ui/MessageBoxService.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace tq::menu {

namespace {

// Every worker exchange in the no-read-back mode waits at most this long.
constexpr quint32 kNoReadBackTimeOutMs = 1500;
// The calling thread processes its window messages between waits of this length.
constexpr int kWaitSliceMs = 50;
constexpr int kPageReplyBufferSize = 4096;
constexpr int kUsbItemReplyBufferSize = 1024;
constexpr quint32 kItemReplyRoom = 64;
// A single-item reply: prefix (5), count, id, length byte (offset 7), up to three value bytes.
constexpr int kItemReplyMinimum = 11;
constexpr int kItemLengthOffset = 7;
constexpr int kItemValueOffset = 8;
// GetValues_ForPage decodes only this much of a reply.
constexpr int kShortPageReplyBytes = 65;
// WriteAndReadPrinter waits this much longer than a plain write.
constexpr quint32 kWriteAndReadAddMs = 10;
// An entry is id, length byte n, n value bytes.
constexpr int kEntryHeaderBytes = 2;
// Decoding stops once fewer than this many bytes follow the position.
constexpr int kReplyTailRoom = 5;

using tq::link::debugLine;

qint32 DecodeOneByte(quint8 b)
{
    return b >= 0xC0 ? qint32(b) - 256 : qint32(b);
}

bool ValidValueLength(int n)
{
    return n >= 1 && n <= 3;
}

// The value of n value bytes; oneByteItem: an item with nParameterByte 1, whose two-byte
// entry carries its value in the second byte.
qint32 DecodeValue(const quint8* v, int n, bool oneByteItem)
{
    switch (n) {
    case 1:
        return DecodeOneByte(v[0]);
    case 2: {
        if (oneByteItem)
            return DecodeOneByte(v[1]);
        const qint32 r = qint32(v[0]) + 256 * qint32(v[1]);
        return r >= 0x8000 ? -(r - 0x8000) : r; // sign and magnitude
    }
    default:
        return qint32(v[0]) << 16 | qint32(v[1]) << 8 | qint32(v[2]);
    }
}

bool BeginsWith(const QByteArray& reply, qint32 count, const QByteArray& prefix)
{
    return count >= prefix.size() && std::memcmp(reply.constData(), prefix.constData(), prefix.size()) == 0;
}

// The value of a single-item reply at its fixed offsets; false for a length byte other than
// 1, 2 or 3.
bool DecodeItemReply(const quint8* reply, const TSettingItem& item, qint32& value)
{
    const int n = reply[kItemLengthOffset];
    if (!ValidValueLength(n))
        return false;
    value = DecodeValue(reply + kItemValueOffset, n, item.nParameterByte == 1);
    return true;
}

void ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool ShowPrinterNotFoundUnlessOnline()
{
    QString port;
    bool online = false;
    tq::link::QueryPrinterPort(g_strPrinterName, port, online);
    if (!online)
        tq::ui::messageBox(g_GlobalString.PrinterNotFound, g_GlobalString.HintTitle, tq::ui::MsgIcon::Error);
    return online;
}

} // namespace

bool TSchemeOptions2::DoWriteAndReadPrinter(qint32 iUSBPrinter, const QString& strWriteHex, void* pReadBuf,
                                            qint32 iHigh, qint32& nCount, bool bReadData, bool bResetFirst,
                                            quint32 dwTimeOutAdd, bool bFromHeader)
{
    debugLine(QStringLiteral("DoWriteAndReadPrinter ++"));
    const qint32 timeOut =
        m_Sections.AffirmReadDisable ? qint32(kNoReadBackTimeOutMs) : m_Sections.TimeOutPage + qint32(dwTimeOutAdd);
    tq::link::TRWPrinter worker(ReadPolicy());
    worker.SetParameters(iUSBPrinter, strWriteHex, bReadData, timeOut, 0, bResetFirst, m_Sections.SleepBeforeRead,
                         quint32(std::max(nCount, 0)));
    worker.Start();
    ProcessMessages();
    while (!worker.wait(kWaitSliceMs))
        ProcessMessages();

    const bool result = worker.Result();
    if (result && bReadData && nCount > 0 && pReadBuf)
        worker.GetData(pReadBuf, iHigh, nCount, bFromHeader);
    debugLine(QStringLiteral("DoWriteAndReadPrinter --"));
    return result;
}

bool TSchemeOptions2::DoWriteAndReadPrinter(const QString& strPrinterName, const QString& strWriteHex, void* pReadBuf,
                                            qint32 iHigh, qint32& nCount, bool bReadData, bool bResetFirst,
                                            quint32 dwTimeOutAdd, bool bFromHeader)
{
    QString port;
    if (!tq::link::IsOnlineUsbPrinter(strPrinterName, &port))
        return false;
    const int index = tq::link::FindUSBPrinterIndex(port);
    if (index < 0) {
        debugLine(QStringLiteral("DoWriteAndReadPrinter: %1 is not listed by the USB port library").arg(port));
        return false;
    }
    return DoWriteAndReadPrinter(index, strWriteHex, pReadBuf, iHigh, nCount, bReadData, bResetFirst, dwTimeOutAdd,
                                 bFromHeader);
}

bool TSchemeOptions2::WritePrinter(const void* pBufWrite, qint32 nBufWrite)
{
    if (!ShowPrinterNotFoundUnlessOnline())
        return false;
    const QString hex = tq::link::Bytes2HexString(pBufWrite, std::size_t(std::max(nBufWrite, 0)));
    qint32 count = 0;
    return DoWriteAndReadPrinter(g_strPrinterName, hex, nullptr, -1, count, false, false, 0, false);
}

bool TSchemeOptions2::WriteAndReadPrinter(const void* pBufWrite, qint32 nBufWrite, void* pReadBuf, qint32 iHigh,
                                          qint32& nCount, bool bFromHeader)
{
    if (!ShowPrinterNotFoundUnlessOnline())
        return false;
    const QString hex = tq::link::Bytes2HexString(pBufWrite, std::size_t(std::max(nBufWrite, 0)));
    return DoWriteAndReadPrinter(g_strPrinterName, hex, pReadBuf, iHigh, nCount, true, false, kWriteAndReadAddMs,
                                 bFromHeader);
}

QString TSchemeOptions2::PageRequestText(quint8 page) const
{
    const ArrSettingItems* items = PageItems(page);
    const int n = items ? int(std::min<qsizetype>(items->size(), kMaxPageItems)) : 0;
    QString text = m_Sections.InstructionGetValueClass + QString::asprintf(" %.2x ", n);
    for (int i = 0; i < n; ++i)
        text += (*items)[i].GetInstruction + QLatin1Char(' ');
    return text + m_Sections.InstructionTail;
}

QString TSchemeOptions2::ItemRequestText(quint8 page, int index) const
{
    TSettingItem item;
    GetItem(page, index, item);
    return tq::link::ComposeItemReadText(m_Sections.InstructionGetValueClass, item.GetInstruction,
                                         m_Sections.InstructionTail);
}

namespace {

// One page read on the USB road into reply; count := the reply's length. False when the
// exchange fails or the reply does not begin with the prefix.
bool ReadPageReply(TSchemeOptions2& options, qint32 iUSBPrinter, quint8 page, QByteArray& reply, qint32& count)
{
    reply = QByteArray(kPageReplyBufferSize, '\0');
    count = kPageReplyBufferSize;
    if (!options.DoWriteAndReadPrinter(iUSBPrinter, options.PageRequestText(page), reply.data(),
                                       kPageReplyBufferSize - 1, count, true, false,
                                       options.GlobalInfos().WriteReadDelay, true))
        return false;
    if (!BeginsWith(reply, count, options.GlobalInfos().ReturnPrefix)) {
        debugLine(QStringLiteral("打印機返回數據的頭部沒有找到正確的指令！"));
        return false;
    }
    return true;
}

} // namespace

bool TSchemeOptions2::GetPrinterValues_ForPage(qint32 iUSBPrinter, quint8 page)
{
    QByteArray reply;
    qint32 count = 0;
    if (!ReadPageReply(*this, iUSBPrinter, page, reply, count))
        return false;
    SetAllCurrentValues_ForPage(reply.constData(), page, count);
    return true;
}

bool TSchemeOptions2::GetValues_ForPage(qint32 iUSBPrinter, quint8 page)
{
    QByteArray reply;
    qint32 count = 0;
    if (!ReadPageReply(*this, iUSBPrinter, page, reply, count))
        return false;
    SetAllCurrentValues_ForPage(reply.constData(), page, std::min(count, kShortPageReplyBytes));
    return true;
}

void TSchemeOptions2::SetAllCurrentValues_ForPage(const void* pReply, quint8 page, qint32 nLength)
{
    if (nLength <= tq::link::instr::kValueReplyEntriesOffset || !pReply)
        return;
    debugLine(QStringLiteral("SetAllCurrentValues_ForPage: %1").arg(page));
    ArrSettingItems* items = PageItems(page);
    const auto* r = static_cast<const quint8*>(pReply);
    const int count = r[tq::link::instr::kValueReplyCountOffset];

    // An entry is decoded with the item its id names, not the item at its position: a
    // printer that leaves an item out would otherwise shift every later entry onto the wrong
    // item's byte count. The first item of an id wins, as it does for the values below.
    QHash<QString, bool> oneByteById;
    if (items)
        for (const TSettingItem& item : *items) {
            const QString id = item.GetInstruction.trimmed().toUpper();
            if (!oneByteById.contains(id))
                oneByteById.insert(id, item.nParameterByte == 1);
        }

    // The count and the length bytes come from the printer: entries are taken only while
    // they lie wholly inside the reply.
    QHash<QString, qint32> values; // "%.2X" id -> value, the first entry of an id wins
    int pos = tq::link::instr::kValueReplyEntriesOffset;
    for (int entry = 0; entry <= count && pos + kEntryHeaderBytes <= nLength; ++entry) {
        const quint8 id = r[pos];
        const int n = r[pos + 1];
        // A length that is not 1, 2 or 3 cannot be measured: the rest of the reply is unread.
        if (!ValidValueLength(n) || pos + kEntryHeaderBytes + n > nLength)
            break;
        const QString key = QString::asprintf("%.2X", id);
        const qint32 value = DecodeValue(r + pos + kEntryHeaderBytes, n, oneByteById.value(key, false));
        if (!values.contains(key))
            values.insert(key, value);
        debugLine(QStringLiteral("参数分解: ") + QString::asprintf("0x%.2X = %d", id, value));
        pos += kEntryHeaderBytes + n;
        if (pos >= nLength - kReplyTailRoom)
            break;
    }

    if (items)
        for (TSettingItem& item : *items)
            item.ValueCurrent = values.value(item.GetInstruction.trimmed().toUpper(), kNoValue);
    debugLine(QStringLiteral("SetAllCurrentValues_ForPage"));
}

bool TSchemeOptions2::GetItemValueFromPrinter(qint32& iPrinterItemValue)
{
    TSettingItem item;
    GetItem(g_iMenuPage, g_iItemIndex, item);
    QByteArray buffer;
    const int n = tq::link::HexString2Bytes(ItemRequestText(g_iMenuPage, g_iItemIndex), buffer);
    buffer.resize(std::max<qsizetype>(buffer.size(), kItemReplyRoom));
    quint32 replyLength = kItemReplyRoom;
    if (!tq::link::SessionWriteAndRead(g_strPrinterName, buffer.constData(), quint32(n), replyLength, buffer.data()))
        return false;
    if (replyLength < quint32(kItemReplyMinimum)) {
        debugLine(QStringLiteral("GetItemValueFromPrinter: the reply has only %1 bytes").arg(replyLength));
        return false;
    }
    // The value sits at fixed offsets from the reply's head: a reply that does not begin there,
    // or names no value length, carries no value to hand over.
    if (!BeginsWith(buffer, qint32(replyLength), m_Sections.ReturnPrefix) ||
        !DecodeItemReply(reinterpret_cast<const quint8*>(buffer.constData()), item, iPrinterItemValue)) {
        debugLine(QStringLiteral("GetItemValueFromPrinter: the reply holds no value"));
        return false;
    }
    return true;
}

bool TSchemeOptions2::GetItemValueFromUSBPrinter(qint32 iUSBPrinter, qint32& iPrinterItemValue)
{
    TSettingItem item;
    GetItem(g_iMenuPage, g_iItemIndex, item);
    QByteArray reply(kUsbItemReplyBufferSize, '\0');
    qint32 count = kUsbItemReplyBufferSize;
    if (!DoWriteAndReadPrinter(iUSBPrinter, ItemRequestText(g_iMenuPage, g_iItemIndex), reply.data(),
                               kUsbItemReplyBufferSize - 1, count, true, false, m_Sections.WriteReadDelay, true))
        return false;
    if (!BeginsWith(reply, count, m_Sections.ReturnPrefix) || count < kItemReplyMinimum)
        return false;
    return DecodeItemReply(reinterpret_cast<const quint8*>(reply.constData()), item, iPrinterItemValue);
}

} // namespace tq::menu
