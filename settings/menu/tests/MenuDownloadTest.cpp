// The menu download's checks: CRC-32, the identification reply, the menu container.
#include "menu/MenuDownload.h"

#include <gtest/gtest.h>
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
        {"stray bytes before", QByteArray("\x55\xAA", 2) + challengeCrc() + QByteArray("\0\0\2AB", 5), QByteArray("AB")},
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
