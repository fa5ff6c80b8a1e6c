/*
 * Checks the raster encoder from the outside. The tests feed it rows, collect the delivered bytes
 * in a Capture, and read them back with Split, which separates header, zlib stream and trailer,
 * and Rows, which cuts the inflated bytes into packets. A packet is a count and a code, then data:
 * code 0 holds literal pixels, 1 is background and 2 repeats one colour. Write calls return 0 when
 * a row is taken and 1 when it is refused, and Finish fills up missing rows and closes the image.
 */
#include "EncodedImage.h"
#include "dcraster/DcRasterEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>

using tq::gfx::DcRasterEncoder;
using namespace dcraster_test;

namespace {

// Creates an encoder with the reserved argument at 0. Its output callback points to c, so c has to
// outlive the encoder's writing and stay where it is.
std::unique_ptr<DcRasterEncoder> Make(Capture& c, int width, int height, int type = 0, int object = 0,
                                      std::uint8_t objectBackground = 0)
{
    auto e = DcRasterEncoder::Create(width, height, type, 0, object, objectBackground, c.output());
    EXPECT_TRUE(e);
    return e;
}

// Encodes one grey row (padded with white rows to nothing) and returns its packets.
std::vector<Packet> GreyRowPackets(const std::vector<std::uint8_t>& row)
{
    Capture c;
    auto e = Make(c, static_cast<int>(row.size()), 1);
    EXPECT_EQ(e->WriteGreyRow(row.data()), 0);
    e->Finish();
    auto rows = Rows(Split(c.bytes).inflated, static_cast<int>(row.size()), 1);
    EXPECT_EQ(rows.size(), 1u);
    return rows.empty() ? std::vector<Packet>{} : rows[0];
}

// A row of literals: no two neighbours alike.
std::vector<std::uint8_t> Filler40()
{
    // Each value is 37 above the one before, modulo 256: 3, 40, 77 and so on, with 225 followed by
    // 6. As 37 is odd, all 40 values differ.
    std::vector<std::uint8_t> v(40);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<std::uint8_t>(i * 37 + 3);
    return v;
}

// Grey and RGB values are stored as 255 minus the value, so 100 is expected as 155; object and
// CMYK values are compared without this.
std::vector<std::uint8_t> Inverted(std::vector<std::uint8_t> v)
{
    for (auto& b : v)
        b ^= 0xFF;
    return v;
}

} // namespace

TEST(DcRasterEncoder, CreateRefusesWhatItCannotEncode)
{
    Capture c;
    struct Case {
        int width, height, type, reserved, object;
        bool output;
        bool ok;
    };
    // The refused cases are widths 0, -4 and 6, height 0, types 3 and -1, reserved 1, object 2, no
    // output, and an object plane with type 2. A negative reserved value, here -5, is accepted.
    const Case cases[] = {
        {8, 1, 0, 0, 0, true, true},  {2480, 3508, 1, 0, 1, true, true}, {4, 1, 2, -5, 0, true, true},
        {0, 1, 0, 0, 0, true, false}, {-4, 1, 0, 0, 0, true, false},     {6, 1, 0, 0, 0, true, false},
        {8, 0, 0, 0, 0, true, false}, {8, 1, 3, 0, 0, true, false},      {8, 1, -1, 0, 0, true, false},
        {8, 1, 0, 1, 0, true, false}, {8, 1, 0, 0, 2, true, false},      {8, 1, 0, 0, 0, false, false},
        {8, 1, 2, 0, 1, true, false},
    };
    for (const Case& k : cases) {
        auto e = DcRasterEncoder::Create(k.width, k.height, k.type, k.reserved, k.object, 0,
                                         k.output ? c.output() : tq::gfx::ByteOutput{});
        EXPECT_EQ(e != nullptr, k.ok) << k.width << "x" << k.height << " type " << k.type << " reserved " << k.reserved
                                      << " object " << k.object;
    }
    // A compressor that cannot be set up leaves no encoder either.
    auto failing = [](int, tq::gfx::ByteOutput) { return std::unique_ptr<tq::gfx::CompressionSink>(); };
    // 8 by 1 grey is the first accepted case above, so only the factory's null sink can cause this
    // refusal.
    EXPECT_FALSE(DcRasterEncoder::Create(8, 1, 0, 0, 0, 0, c.output(), failing));
}

TEST(DcRasterEncoder, HeaderNamesTheFormat)
{
    struct Case {
        int type, object;
        bool planar, whiteIsZero;
        const char* format;
    };
    // The planar flag shows only for type 1, as p or i: type 2 is named pCMYK either way, and the
    // grey names carry no such letter.
    const Case cases[] = {
        {0, 0, true, true, "K"},     {0, 1, false, true, "K+O"},    {1, 0, true, true, "pRGB"},
        {1, 0, false, true, "iRGB"}, {1, 1, true, true, "pRGB+O"},  {1, 1, false, false, "iRGB+O"},
        {2, 0, true, true, "pCMYK"}, {2, 0, false, false, "pCMYK"},
    };
    for (const Case& k : cases) {
        Capture c;
        auto e = Make(c, 12, 3, k.type, k.object);
        e->SetPlanar(k.planar);
        e->SetWhiteIsZero(k.whiteIsZero);
        // No row is written, so Finish alone must bring out the header, a complete stream and the
        // trailer.
        e->Finish();
        std::vector<std::string> expected = {"DCRASTER v1.0", "ImageSize 12 3", std::string("ImageFormat ") + k.format};
        if (k.whiteIsZero)
            expected.push_back("WhiteIs000");
        expected.insert(expected.end(), {"Deflate", "ImageBegin"});
        const EncodedImage image = Split(c.bytes);
        EXPECT_EQ(image.headerLines, expected) << k.format;
        EXPECT_TRUE(image.streamComplete);
        EXPECT_EQ(image.trailer, "ImageEnd\n");
    }
}

TEST(DcRasterEncoder, WhitePageIsOneBackgroundPacketPerRow)
{
    Capture c;
    auto e = Make(c, 2480, 5);
    const std::vector<std::uint8_t> white(2480, 255);
    ASSERT_EQ(e->WriteGreyRow(white.data()), 0);
    ASSERT_EQ(e->WriteGreyRow(white.data()), 0);
    e->Finish(); // the three missing rows are blank
    const EncodedImage image = Split(c.bytes);
    const auto rows = Rows(image.inflated, 2480, 1);
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : rows)
        EXPECT_EQ(row, (std::vector<Packet>{{2480, 1, {}}}));
    // A background packet is just its count and code, two bytes each, so five rows of 2480 pixels
    // take 20 bytes.
    EXPECT_EQ(image.inflated.size(), 5u * 4u);
    // The zlib header of a stream made at the best level (9).
    ASSERT_GT(c.bytes.size(), image.zlibOffset + 2);
    EXPECT_EQ(c.bytes[image.zlibOffset], 0x78);
    EXPECT_EQ(c.bytes[image.zlibOffset + 1], 0xDA);
}

TEST(DcRasterEncoder, RowPacketsFollowTheRunRules)
{
    const std::uint8_t k = 0;   // black, stored as FF
    const std::uint8_t w = 255; // white, stored as 00
    auto fill = [](std::vector<std::uint8_t>& row, int from, int count, std::uint8_t value) {
        std::fill(row.begin() + from, row.begin() + from + count, value);
    };
    // Neighbours differ by 7, so a ramp holds no run. The ramps used below also avoid 255, which
    // keeps the white runs between them at their exact lengths.
    auto ramp = [](int from, int count) {
        std::vector<std::uint8_t> v;
        for (int i = 0; i < count; ++i)
            v.push_back(static_cast<std::uint8_t>((from + i) * 7 + 1));
        return v;
    };

    // A run of exactly 32 at pos is a run packet: code 1 on white, code 2 with inverted value.
    {
        std::vector<std::uint8_t> row(64, w);
        fill(row, 32, 32, 100);
        EXPECT_EQ(GreyRowPackets(row), (std::vector<Packet>{{32, 1, {}}, {32, 2, {155, 0, 0, 0}}}));
    }
    // A run of 35 is rounded down to 32; the rest starts a literal of its own.
    {
        // 35 black pixels give a packet of 32, and the 3 left over join the 5 white ones in a
        // literal of 8.
        std::vector<std::uint8_t> row(40, w);
        fill(row, 0, 35, k);
        std::vector<std::uint8_t> tail(row.begin() + 32, row.end());
        EXPECT_EQ(GreyRowPackets(row), (std::vector<Packet>{{32, 2, {255, 0, 0, 0}}, {8, 0, Inverted(tail)}}));
    }
    // A run of 32 met while extending a literal does not stop it; a run of 36 does.
    {
        // The row covers 0-31 noise, 32-63 white, 64-71 noise, 72-107 white and 108-111 noise. The
        // first white run is swallowed, so the literal is 32 + 32 + 8 = 72 pixels long; the second
        // ends it and becomes a packet of 36.
        std::vector<std::uint8_t> row = ramp(0, 32);
        row.resize(32 + 32 + 8 + 36 + 4, w); // 32 noise, 32 white, 8 noise, 36 white, 4 noise
        auto noise = ramp(64, 8);
        std::copy(noise.begin(), noise.end(), row.begin() + 64);
        auto end = ramp(200, 4);
        std::copy(end.begin(), end.end(), row.begin() + 108);
        const auto packets = GreyRowPackets(row);
        ASSERT_EQ(packets.size(), 3u);
        EXPECT_EQ(packets[0].code, 0);
        EXPECT_EQ(packets[0].count, 72);
        EXPECT_EQ(packets[0].data, Inverted(std::vector<std::uint8_t>(row.begin(), row.begin() + 72)));
        EXPECT_EQ(packets[1], (Packet{36, 1, {}}));
        EXPECT_EQ(packets[2], (Packet{4, 0, Inverted(end)}));
    }
    // A short row is one literal; a row narrower than 32 cannot hold a run packet.
    {
        const std::vector<std::uint8_t> row(28, k);
        EXPECT_EQ(GreyRowPackets(row), (std::vector<Packet>{{28, 0, std::vector<std::uint8_t>(28, 255)}}));
    }
}

TEST(DcRasterEncoder, LiteralLayoutPlanarInterleavedAndObjectPlane)
{
    // Four distinct pixels, then white; the object plane is carried as it is.
    const std::vector<std::uint8_t> r = {10, 20, 30, 40}, g = {11, 21, 31, 41}, b = {12, 22, 32, 42};
    const std::vector<std::uint8_t> o = {1, 2, 3, 4};
    // Encodes the same four pixels in either layout. The last argument of Make, 9, is the object
    // background, which none of these object values matches.
    auto encode = [&](bool planar) {
        Capture c;
        auto e = Make(c, 4, 1, 1, 1, 9);
        e->SetPlanar(planar);
        EXPECT_EQ(e->WriteColorRows(r.data(), g.data(), b.data(), o.data()), 0);
        e->Finish();
        return Rows(Split(c.bytes).inflated, 4, 4).at(0);
    };
    // 245 is 255 - 10. Planar data holds all red, then green, then blue; interleaved data goes
    // pixel by pixel. In both, the object bytes 1 to 4 come last and are not inverted.
    const std::vector<std::uint8_t> planar = {245, 235, 225, 215, 244, 234, 224, 214, 243, 233, 223, 213, 1, 2, 3, 4};
    const std::vector<std::uint8_t> interleaved = {245, 244, 243, 235, 234, 233, 225, 224,
                                                   223, 215, 214, 213, 1,   2,   3,   4};
    EXPECT_EQ(encode(true), (std::vector<Packet>{{4, 0, planar}}));
    EXPECT_EQ(encode(false), (std::vector<Packet>{{4, 0, interleaved}}));

    // Background means white in every colour plane and the object background; a colour run
    // carries its four plane values.
    Capture c;
    auto e = Make(c, 64, 2, 1, 1, 9);
    // obj equals the object background 9, so the white row is background. The second row gives 255
    // - 200 = 55, 255 - 100 = 155, 255 - 0 = 255 and the object value 7 as it is.
    const std::vector<std::uint8_t> white(64, 255), obj(64, 9), red(64, 200), grn(64, 100), blu(64, 0), obj2(64, 7);
    ASSERT_EQ(e->WriteColorRows(white.data(), white.data(), white.data(), obj.data()), 0);
    ASSERT_EQ(e->WriteColorRows(red.data(), grn.data(), blu.data(), obj2.data()), 0);
    e->Finish();
    const auto rows = Rows(Split(c.bytes).inflated, 64, 4);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<Packet>{{64, 1, {}}}));
    EXPECT_EQ(rows[1], (std::vector<Packet>{{64, 2, {55, 155, 255, 7}}}));
}

TEST(DcRasterEncoder, CmykIsStoredAsGivenAndZeroIsBackground)
{
    Capture c;
    auto e = Make(c, 32, 2, 2);
    // 80 is expected back as 80, unlike grey and RGB, where white is 255 and stored as 0.
    const std::vector<std::uint8_t> zero(32, 0), cyan(32, 80);
    ASSERT_EQ(e->WriteCmykRows(zero.data(), zero.data(), zero.data(), zero.data()), 0);
    ASSERT_EQ(e->WriteCmykRows(cyan.data(), zero.data(), zero.data(), zero.data()), 0);
    e->Finish();
    const auto rows = Rows(Split(c.bytes).inflated, 32, 4);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<Packet>{{32, 1, {}}}));
    EXPECT_EQ(rows[1], (std::vector<Packet>{{32, 2, {80, 0, 0, 0}}}));
}

TEST(DcRasterEncoder, LastRowEndsTheStreamAndWritesAreChecked)
{
    const std::vector<std::uint8_t> row(8, 0);
    // A one-row page: the only row finishes the zlib stream before Finish is called.
    for (int height : {1, 3}) {
        Capture c;
        auto e = Make(c, 8, height);
        for (int y = 0; y < height; ++y) {
            EXPECT_FALSE(Split(c.bytes).streamComplete) << "row " << y;
            ASSERT_EQ(e->WriteGreyRow(row.data()), 0);
        }
        EXPECT_TRUE(Split(c.bytes).streamComplete) << height;
        EXPECT_EQ(e->WriteGreyRow(row.data()), 1) << "row beyond the height";
        e->Finish();
        EXPECT_EQ(Split(c.bytes).trailer, "ImageEnd\n");
        // The refused extra row is neither counted nor treated as an error of the encoder.
        EXPECT_EQ(e->rowsWritten(), height);
        EXPECT_TRUE(e->ok());
    }
    Capture c;
    // Three encoders share one Capture, since only return values are checked here. A write call
    // has to match the type, and an object plane has to be given its row.
    auto grey = Make(c, 8, 2);
    auto colour = Make(c, 8, 2, 1);
    auto object = Make(c, 8, 2, 0, 1);
    EXPECT_EQ(grey->WriteColorRows(row.data(), row.data(), row.data()), 1);
    EXPECT_EQ(colour->WriteGreyRow(row.data()), 1);
    EXPECT_EQ(object->WriteGreyRow(row.data(), nullptr), 1);
    EXPECT_EQ(object->WriteGreyRow(row.data(), row.data()), 0);
    // After Finish a row is refused although this page received none, and so is a change of
    // layout.
    grey->Finish();
    EXPECT_EQ(grey->WriteGreyRow(row.data()), 1);
    EXPECT_FALSE(grey->SetPlanar(false));
}

TEST(DcRasterEncoder, RepeatedRowIsTheRowBeforeAndCountsAsARow)
{
    const std::vector<std::uint8_t> first(40, 0x20), second = Filler40();
    Capture c;
    auto e = Make(c, 40, 4);
    EXPECT_EQ(e->RepeatRow(), 1) << "no row before the first";
    ASSERT_EQ(e->WriteGreyRow(first.data()), 0);
    ASSERT_EQ(e->RepeatRow(), 0);
    ASSERT_EQ(e->WriteGreyRow(second.data()), 0);
    ASSERT_EQ(e->RepeatRow(), 0);
    EXPECT_TRUE(Split(c.bytes).streamComplete) << "the repeated last row ends the stream";
    EXPECT_EQ(e->RepeatRow(), 1) << "row beyond the height";
    e->Finish();
    EXPECT_EQ(e->RepeatRow(), 1);
    const auto rows = Rows(Split(c.bytes).inflated, 40, 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], GreyRowPackets(first));
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(rows[2], GreyRowPackets(second));
    EXPECT_EQ(rows[3], rows[2]);
}

TEST(DcRasterEncoder, OutputComesInBoundedPiecesAsRowsArrive)
{
    // Noise does not compress, so output must flow while rows arrive, never above 32768.
    Capture c;
    const int width = 2000, height = 100;
    auto e = Make(c, width, height, 1);
    std::vector<std::uint8_t> r(width), g(width), b(width);
    std::uint32_t seed = 1;
    std::size_t bytesAtHalf = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            r[x] = static_cast<std::uint8_t>(seed >> 24);
            g[x] = static_cast<std::uint8_t>(seed >> 16);
            b[x] = static_cast<std::uint8_t>(seed >> 8);
        }
        ASSERT_EQ(e->WriteColorRows(r.data(), g.data(), b.data()), 0);
        // Taken after 51 rows, about 306000 bytes before compression, so the bound of 200000
        // leaves room for what the encoder still holds back.
        if (y == height / 2)
            bytesAtHalf = c.bytes.size();
    }
    e->Finish();
    EXPECT_GT(bytesAtHalf, 200000u);
    EXPECT_LE(c.largestPiece, tq::gfx::ZlibDeflateSink::kOutputBufferSize);
    const EncodedImage image = Split(c.bytes);
    // Exact only when each row is a single literal packet: 4 + 3 * 2000 = 6004 bytes, 600400 for
    // the page.
    EXPECT_EQ(image.inflated.size(), static_cast<std::size_t>(height) * (4 + 3 * width));
}

TEST(DcRasterEncoder, VeryWideRowsSplitIntoSixteenBitPackets)
{
    Capture c;
    auto e = Make(c, 70000, 1);
    const std::vector<std::uint8_t> white(70000, 255);
    ASSERT_EQ(e->WriteGreyRow(white.data()), 0);
    e->Finish();
    // The count field has 16 bits, at most 65535; the split comes at 65532, the largest multiple
    // of 4 within it, leaving 70000 - 65532 = 4468.
    EXPECT_EQ(Rows(Split(c.bytes).inflated, 70000, 1).at(0), (std::vector<Packet>{{65532, 1, {}}, {4468, 1, {}}}));
}

// Rows given packed in the encoder's own row make the stream that rows given as planes make;
// the types whose rows have other layouts have no such row.
TEST(DcRasterEncoder, PackedRowsEncodeAsPlaneRows)
{
    const int width = 72, height = 5;
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Capture planes, packed;
        auto a = Make(planes, width, height, type);
        auto b = Make(packed, width, height, type);
        for (int y = 0; y < height; ++y) {
            std::vector<std::uint8_t> r(width), g(width), bl(width);
            for (int x = 0; x < width; ++x) {
                // Runs, literals and white, different in every row.
                r[x] = std::uint8_t(x < 40 ? 255 : (x * 37 + y * 11));
                g[x] = std::uint8_t(x < 40 ? 255 : (x * 5 + y));
                bl[x] = std::uint8_t(x < 40 ? 255 : 128);
            }
            ASSERT_EQ(type == 0 ? a->WriteGreyRow(r.data()) : a->WriteColorRows(r.data(), g.data(), bl.data()), 0);
            std::uint32_t* row = b->PixelRow();
            ASSERT_NE(row, nullptr);
            // Grey fills the low byte; colour packs red lowest, then green, then blue. At x = 40,
            // y = 0 the values 200, 200 and 128 make 0x80C8C8.
            for (int x = 0; x < width; ++x)
                row[x] = type == 0 ? r[x] : std::uint32_t(r[x]) | std::uint32_t(g[x]) << 8 | std::uint32_t(bl[x]) << 16;
            ASSERT_EQ(b->WritePixelRow(), 0);
        }
        EXPECT_EQ(b->WritePixelRow(), 1) << "row beyond the height";
        a->Finish();
        b->Finish();
        // Compares whole outputs, so header, compressed bytes and trailer must agree, not only the
        // packets.
        EXPECT_EQ(packed.bytes, planes.bytes);
        EXPECT_EQ(b->PixelRow(), nullptr) << "finished";
    }
    Capture c;
    EXPECT_EQ(Make(c, 8, 1, 2)->PixelRow(), nullptr);
    EXPECT_EQ(Make(c, 8, 1, 1, 1)->PixelRow(), nullptr);
}
