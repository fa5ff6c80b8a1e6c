#pragma once
// The menu download: the identification challenge and its answer, the menu file reply and the
// "QX" menu container, and the download's steps over any road that reaches the printer.
#include "menu/TagSections.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tq::menu {

// The eight bytes the identification sends; the printer answers with their CRC-32.
inline constexpr std::array<quint8, 8> kIdentifyChallenge = {0x4F, 0x53, 0x54, 0x52, 0x41, 0x56, 0x45, 0x4C};

// Every download exchange reads into a buffer of this size.
inline constexpr int kMenuReplyBufferSize = 32768;
// A container or a menu text larger than this is refused, whatever the printer announces.
inline constexpr quint32 kMaxMenuBytes = 16u * 1024 * 1024;
// A model name counts with at most this many bytes.
inline constexpr int kMaxModelNameBytes = 32;

// Offsets of the menu file reply from its marker 1B 1D 1E 06 03, and of the container.
inline constexpr int kMenuReplyLengthOffset = 5;
inline constexpr int kMenuReplyDataOffset = 11;
inline constexpr int kContainerSizeOffset = 4;
inline constexpr int kContainerStreamOffset = 16;

// The standard CRC-32 (zlib, PNG).
quint32 Crc32(const void* data, qsizetype size);

// The identification request as instruction text: 1B 1D 1E 04 0F 08, the challenge, tail.
QString IdentifyRequestText();

// The model name of an identification reply: found after the CRC-32 of the challenge (low byte
// first), two bytes and a length byte; at most 32 bytes, ending at a zero byte, and never past
// the reply's end. nullopt when the CRC-32 is not in the reply.
std::optional<QByteArray> ModelFromIdentifyReply(const QByteArray& reply);

// One read-only exchange of at most room bytes: the bytes it brought, or nullopt when it failed,
// brought nothing or the download's time is up.
using ReadMoreMenuData = std::function<std::optional<QByteArray>(qint32 room)>;

// The menu data of a menu file reply (first: the bytes the menu file exchange received): the
// bytes after the reply's head when they hold the announced container, else the container alone,
// read by read-only exchanges until the announced length has come from its magic on (stray
// bytes may come first, and a transfer may hold only part of it). nullopt, after a debug line, for
// a reply without its head, a length of 0 or over kMaxMenuBytes, or a container that does not
// come whole within the reply buffer.
std::optional<QByteArray> MenuDataFromReplies(const QByteArray& first, const ReadMoreMenuData& readMore);

// A zlib stream that cannot be decompressed. It ends the download; the application's general
// error report shows it.
class EZDecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The menu text of a container: signature and version (not checked), the unpacked size s,
// eight bytes, then a zlib stream that must yield exactly s bytes. nullopt for a container
// shorter than its header, s over kMaxMenuBytes, or a whole stream that yields more or fewer
// than s bytes; EZDecompressionError for a stream that is broken or ends before its end.
std::optional<QByteArray> UnpackMenuContainer(const QByteArray& container);

// One exchange of a download over the road that reaches the printer: writes request (nothing for
// empty text; with drainFirst the printer's pending output is read away before), then brings
// the printer's answer, at most room bytes, waiting the menu's page time-out plus addMs for it.
// nullopt when the exchange failed.
using MenuExchange =
    std::function<std::optional<QByteArray>(const QString& request, qint32 room, bool drainFirst, quint32 addMs)>;

// The identification: the printer's model name, or nullopt after a debug line when the printer
// gave no answer or not the CRC-32 of the challenge.
std::optional<QByteArray> IdentifyModel(const TTagSections& g, const MenuExchange& exchange);

// The menu file request, the read-only exchanges for the rest of the file while the page
// time-out lasts, and the container unpacked: the menu text, or nullopt after a debug line.
// EZDecompressionError for a broken zlib stream.
std::optional<QByteArray> DownloadMenuText(const TTagSections& g, const MenuExchange& exchange);

} // namespace tq::menu
