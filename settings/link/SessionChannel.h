#pragma once
// The session channel: an instruction and its reply pass through a named shared-memory block
// ("Session\<id>\TQPRW_APP1", 65536 bytes) that the printer's spooler-side port component
// reads and fills when the spooler is asked for printer data under the block's name. It
// serves every port type. Also the printer's stored value "TimeData".
#include <QString>
#include <QtGlobal>

namespace tq::link {

inline constexpr quint32 kSessionBlockSize = 65536;
inline constexpr quint32 kSessionDataOffset = 128;
inline constexpr quint32 kSessionDataRoom = kSessionBlockSize - kSessionDataOffset;
// The name field holds 31 UTF-16 characters and a terminator; a longer name is cut.
inline constexpr int kSessionNameChars = 31;

// "Session\<sessionId>\TQPRW_APP1"
QString SessionBlockName(quint32 sessionId);

// Sends the n instruction bytes and takes the reply. nReply in: the room in pReply (0 when
// no reply is wanted); out: the reply's length, never more than the room. pBytes and pReply
// may be the same buffer (the reply replaces the instruction). True when the port component
// reported a successful exchange. False, with nReply 0, when the printer cannot be opened
// with full access, the block cannot be made, or n does not fit the block.
bool SessionWriteAndRead(const QString& strPrinterName, const void* pBytes, quint32 n, quint32& nReply, void* pReply);

// "TimeData": UTF-16 text without terminator, "yyyy/mm/dd hh:nn:ss c". ReadTimeData copies it
// into buffer (size in: room; out: the value's size); true when the value was read.
bool ReadTimeData(const QString& strPrinterName, void* buffer, quint32& size);
// Text form of ReadTimeData; false when the value is missing or longer than maxChars.
bool ReadTimeData(const QString& strPrinterName, QString& text, int maxChars = 256);
// Stores the first nBytes of the text's UTF-16 bytes (callers pass twice the character count)
// as a REG_SZ value; true when the spooler took it.
bool WriteTimeData(const QString& strPrinterName, const QString& text, quint32 nBytes);

} // namespace tq::link
