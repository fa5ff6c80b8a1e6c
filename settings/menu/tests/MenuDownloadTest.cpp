// The menu download's checks: CRC-32, the identification reply, the menu file reply's framing,
// the menu container.
#include "menu/MenuDownload.h"

#include <gtest/gtest.h>
#include <QList>
#include <zlib.h>

namespace {

using namespace tq::menu;

QByteArray crcBytes(quint32 crc)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char(crc >> (8 * i)));
    return b;
}

QByteArray challengeCrc()
{
    return crcBytes(Crc32(kIdentifyChallenge.data(), qsizetype(kIdentifyChallenge.size())));
}

QByteArray container(const QByteArray& text, quint32 announced)
{
    uLongf packedSize = compressBound(uLong(text.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(text.constData()),
              uLong(text.size()), 9);
    packed.truncate(qsizetype(packedSize));
    QByteArray c = QByteArray::fromHex("51580100") + crcBytes(announced) + QByteArray(8, '\0');
    return c + packed;
}

TEST(MenuDownload, Crc32CheckValue)
{
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
}

TEST(MenuDownload, IdentifyRequest)
{
    EXPECT_EQ(IdentifyRequestText(), "1B 1D 1E 04 0F 08 4F 53 54 52 41 56 45 4C 1B 1D 1F");
}

TEST(MenuDownload, ModelFromIdentifyReply)
{
    const QByteArray head = QByteArray::fromHex("1B1D1E040F");
    const QByteArray tail = QByteArray::fromHex("1B1D1F");
    const QByteArray longName(40, 'M');
    const struct {
        const char* name;
        QByteArray reply;
        std::optional<QByteArray> model;
    } cases[] = {
        {"plain", head + challengeCrc() + QByteArray("\0\0\6ZT-560", 9) + tail, QByteArray("ZT-560")},
        {"stray bytes before", QByteArray("\x55\xAA", 2) + challengeCrc() + QByteArray("\0\0\2AB", 5),
         QByteArray("AB")},
        {"name cut to 32 bytes", challengeCrc() + QByteArray("\0\0\x28", 3) + longName, longName.left(32)},
        {"name ends at a zero byte", challengeCrc() + QByteArray("\0\0\6ZT\0\0\0\0", 9), QByteArray("ZT")},
        {"length past the reply", challengeCrc() + QByteArray("\0\0\x20ZT", 5), QByteArray("ZT")},
        {"reply ends before the length", challengeCrc() + QByteArray("\0", 1), QByteArray()},
        {"wrong CRC", head + crcBytes(0x12345678) + QByteArray("\0\0\6ZT-560", 9) + tail, std::nullopt},
        {"CRC cut by the reply's end", challengeCrc().left(3), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelFromIdentifyReply(c.reply), c.model) << c.name;
}

// The menu file reply as the printer's transfers bring it: the container whole in the first
// reply, or announced there and sent after it, with stray bytes anywhere before it.
TEST(MenuDownload, MenuDataFromReplies)
{
    const QByteArray small = QByteArray::fromHex("51580100") + QByteArray(12, 'c');
    const QByteArray big = QByteArray::fromHex("51580100") + QByteArray(3000, 'C');
    const auto head = [](const QByteArray& c) {
        return QByteArray::fromHex("1b1d1e0603") + crcBytes(quint32(c.size())) + QByteArray(2, '\0');
    };
    const QByteArray tail("\x1F", 1);
    const QByteArray stray(16, '\xAA');
    struct Case {
        const char* name;
        QByteArray first;
        QList<QByteArray> later; // the transfers that follow, in order
        std::optional<QByteArray> data;
        int reads;
    };
    const Case cases[] = {
        {"whole", head(big) + big + tail, {}, big, 0},
        {"whole after stray bytes", stray + head(big) + big + tail, {}, big, 0},
        {"announced", head(big) + tail, {big}, big, 1},
        {"announced, sent in parts after stray bytes",
         stray + head(big) + tail,
         {stray + big.left(100), big.mid(100, 1000), big.mid(1100)},
         big,
         3},
        // The stray bytes and the head make the reply as long as the container: the reply is
        // still only the announcement.
        {"announced after as many stray bytes as the container", stray + head(small) + tail, {small}, small, 1},
        // Stray bytes as many as the container are not the container.
        {"stray bytes as long as the container before it", head(small) + tail, {stray, small}, small, 2},
        {"announced and never sent", head(big) + tail, {}, std::nullopt, 1},
        {"sent only in part", head(big) + tail, {big.left(2000)}, std::nullopt, 2},
        {"no head", stray + big, {}, std::nullopt, 0},
        {"no menu", head(QByteArray()) + tail, {}, std::nullopt, 0},
        {"too short", QByteArray::fromHex("1b1d1e0603"), {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> later = c.later;
        int reads = 0;
        const auto data = MenuDataFromReplies(c.first, [&](qint32 room) -> std::optional<QByteArray> {
            ++reads;
            EXPECT_GT(room, 0);
            if (later.isEmpty())
                return std::nullopt;
            return later.takeFirst().left(room);
        });
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(MenuDownload, UnpackMenuContainer)
{
    const QByteArray text = QByteArray("\xFF\xFE[\0G\0]\0\r\0\n\0", 12) + QByteArray(3000, 'x');
    EXPECT_EQ(UnpackMenuContainer(container(text, quint32(text.size()))), text);
    // The size field decides; a stream that yields more or less is refused, as is a size
    // beyond the limit and a header cut short.
    EXPECT_EQ(UnpackMenuContainer(container(text, quint32(text.size() - 1))), std::nullopt);
    EXPECT_EQ(UnpackMenuContainer(container(text, quint32(text.size() + 1))), std::nullopt);
    EXPECT_EQ(UnpackMenuContainer(container(text, kMaxMenuBytes + 1)), std::nullopt);
    EXPECT_EQ(UnpackMenuContainer(container(text, quint32(text.size())).left(15)), std::nullopt);
    EXPECT_EQ(UnpackMenuContainer(container(QByteArray(), 0)), QByteArray());
    // A stream that cannot be decompressed is an error, not a quiet refusal: broken bytes,
    // or a stream cut before its end.
    QByteArray broken = container(text, quint32(text.size()));
    broken[20] = char(broken[20] ^ 0x5A);
    EXPECT_THROW(UnpackMenuContainer(broken), EZDecompressionError);
    const QByteArray whole = container(text, quint32(text.size()));
    EXPECT_THROW(UnpackMenuContainer(whole.left(whole.size() - 6)), EZDecompressionError);
}

} // namespace
