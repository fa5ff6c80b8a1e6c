// The menu file reply comes from a printer: after stray bytes, whole in the first reply or only
// announced there and sent in the transfers that follow, cut anyhow. The download must take the
// container whole from a printer that sends it, whatever the stray bytes and the cuts, and from
// any other bytes take no more than its reply buffer holds.
#include "FuzzSplit.h"

#include "menu/MenuDownload.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kMarker[] = "\x1B\x1D\x1E\x06\x03";
constexpr char kMagic[] = "QX\x01";
constexpr std::size_t kMaxStray = 64;
constexpr std::size_t kMaxContainer = 4096;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "menu reply: %s\n", what);
        std::abort();
    }
}

QByteArray le32(quint32 v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b += char(v >> (8 * i));
    return b;
}

// Stray bytes hold neither the marker's first byte nor the magic's, so neither is seen in them.
QByteArray stray(FuzzedDataProvider& in)
{
    QByteArray bytes =
        QByteArray::fromStdString(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, kMaxStray)));
    for (char& c : bytes)
        if (c == '\x1B' || c == 'Q')
            c = '.';
    return bytes;
}

// The printer's later transfers: the stream handed out in the given pieces, at most room
// bytes a read; what a read leaves stays for the next one.
struct Transfers {
    QByteArray stream;
    std::vector<std::size_t> pieces;
    std::size_t next = 0;
    qsizetype at = 0;
    int reads = 0;

    std::optional<QByteArray> read(qint32 room)
    {
        ++reads;
        check(room > 0 && room < tq::menu::kMenuReplyBufferSize, "a read without room or past the buffer");
        if (at >= stream.size() || next >= pieces.size())
            return std::nullopt;
        const qsizetype n = std::min<qsizetype>(qsizetype(pieces[next++]), room);
        const QByteArray bytes = stream.mid(at, n);
        at += bytes.size();
        return bytes;
    }
};

std::vector<std::size_t> cuts(const QByteArray& stream)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(stream.constData());
    return tq::fuzz::PieceLengths(std::span(p, std::size_t(stream.size())));
}

// Any bytes as the first reply and as the transfers after it.
void anyReplies(FuzzedDataProvider& in)
{
    const QByteArray first = QByteArray::fromStdString(
        in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, tq::menu::kMenuReplyBufferSize - 1)));
    Transfers later;
    later.stream = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    later.pieces = cuts(later.stream);
    const auto data = tq::menu::MenuDataFromReplies(first, [&](qint32 room) { return later.read(room); });
    check(!data || (!data->isEmpty() && data->size() < tq::menu::kMenuReplyBufferSize),
          "menu data larger than the buffer");
}

// A printer that sends its container after stray bytes, whole or announced.
void soundPrinter(FuzzedDataProvider& in, bool whole)
{
    const QByteArray before = stray(in);
    const QByteArray container =
        QByteArray(kMagic, 4) +
        QByteArray::fromStdString(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, kMaxContainer)));
    const QByteArray head = QByteArray(kMarker, 5) + le32(quint32(container.size())) + QByteArray(2, '\0');
    const QByteArray tail(1, '\x1F');
    QByteArray first = before + head;
    Transfers later;
    if (whole) {
        first += container + tail;
    } else {
        first += tail;
        later.stream = stray(in) + container;
        later.pieces = cuts(later.stream);
        later.pieces.push_back(std::size_t(later.stream.size()));
    }
    const auto data = tq::menu::MenuDataFromReplies(first, [&](qint32 room) { return later.read(room); });
    check(data.has_value(), "a container the printer sent is not taken");
    check(*data == container, "the container taken is not the one the printer sent");
    check(!whole || later.reads == 0, "a whole reply was read on");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        anyReplies(in);
        break;
    case 1:
        soundPrinter(in, true);
        break;
    default:
        soundPrinter(in, false);
        break;
    }
    return 0;
}
