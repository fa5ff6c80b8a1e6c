/*
 * Builds DCRASTER images in memory, feeds them to DcRasterImageDecoder and compares the result
 * with values worked out by hand. Packet writes the row packets, Image deflates them and sets them
 * between a text header and a trailer, and Decode runs the whole through a fresh decoder. One test
 * rebuilds pixels in several formats, from a single block and from single bytes. The other gives
 * broken images and looks for a fragment of the error text.
 */
#include "dcraster/DcRasterImageDecoder.h"
#include "dcraster/DcRasterInterpreter.h"
#include "PrintEngine.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using namespace tq::vprinter::dcraster;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Hand-made packet streams: the test states the bytes, not a writer.
void Put16(Bytes& b, int v)
{
    // Low byte first: 36 goes out as 24 00. A value above 65535 would lose its upper bits.
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The count is not checked against the data, so a test can promise 8 literal pixels and supply 3
// bytes.
void Packet(Bytes& b, int count, int code, const Bytes& data = {})
{
    Put16(b, count);
    Put16(b, code);
    b.insert(b.end(), data.begin(), data.end());
}
Bytes Deflate(const Bytes& raw)
{
    // compressBound gives room for the worst case, and compress2 then puts the real length into
    // size. Without the resize the unused tail would stand between the zlib stream and the
    // trailer.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}
void Text(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}
// The header and trailer stay plain text and just the packets are deflated, so a test can damage
// one of the three parts and leave the others whole.
Bytes Image(const std::string& header, const Bytes& packets, const std::string& trailer = "ImageEnd\n")
{
    Bytes b;
    Text(b, header);
    const Bytes z = Deflate(packets);
    b.insert(b.end(), z.begin(), z.end());
    Text(b, trailer);
    return b;
}
std::string Header(int w, int h, const std::string& format, bool whiteIsZero = true)
{
    return "DCRASTER v1.0\nImageSize " + std::to_string(w) + " " + std::to_string(h) + "\nImageFormat " + format +
           "\n" + (whiteIsZero ? "WhiteIs000\n" : "") + "Deflate\nImageBegin\n";
}

// Without an error pointer, an image that does not complete fails the calling test. With one, the
// outcome goes into the string instead: the decoder's message, "incomplete" when it neither failed
// nor finished, or empty on success.
DecodedImage Decode(const Bytes& stream, bool byteByByte = false, std::string* error = nullptr)
{
    DcRasterImageDecoder d;
    if (byteByByte)
        for (std::uint8_t b : stream)
            d.feed(&b, 1);
    else
        d.feed(stream.data(), stream.size());
    if (error)
        *error = d.failed() ? d.error() : d.complete() ? "" : "incomplete";
    EXPECT_TRUE(d.complete() || error) << d.error();
    return d.takeImage();
}

} // namespace

TEST(DcRasterImageDecoder, RebuildsEveryFormat)
{
    // Row of 4 literal pixels then 32 of one colour; values given as stored.
    struct Case {
        const char* format;
        bool whiteIsZero;
        int planes;
        Bytes literal;       // 4 pixels
        // A colour packet carries four value bytes whatever the format: K uses the first, K+O the
        // first two, and pRGB+O all four, the last being the object value.
        Bytes run;           // 4 value bytes
        Bytes expectLiteral; // rebuilt channels of the 4 pixels
        Bytes expectRun;     // rebuilt channels of one run pixel
        // Empty where the format has no object plane; the check is then skipped.
        Bytes expectObject;  // object values of the 4 pixels, then the run
    };
    // With WhiteIs000 a channel is 255 minus the stored byte, so a run of 200 becomes 55; without
    // it 200 stays 200. Planar pRGB holds pixel 0 in bytes 0, 4 and 8: stored 0, 10, 20, rebuilt
    // 255, 245, 235. The iRGB case interleaves the same pixels and expects the same result. With
    // +O the four object values follow the colour bytes in both layouts.
    const Case cases[] = {
        {"K", true, 1, {0, 255, 10, 245}, {200, 0, 0, 0}, {255, 0, 245, 10}, {55}, {}},
        {"K", false, 1, {0, 255, 10, 245}, {200, 0, 0, 0}, {0, 255, 10, 245}, {200}, {}},
        {"K+O", true, 2, {0, 0, 0, 0, 1, 2, 3, 4}, {0, 7, 0, 0}, {255, 255, 255, 255}, {255}, {1, 2, 3, 4, 7}},
        {"pRGB",
         true,
         3,
         {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23},
         {1, 2, 3, 0},
         {255, 245, 235, 254, 244, 234, 253, 243, 233, 252, 242, 232},
         {254, 253, 252},
         {}},
        {"iRGB",
         true,
         3,
         {0, 10, 20, 1, 11, 21, 2, 12, 22, 3, 13, 23},
         {1, 2, 3, 0},
         {255, 245, 235, 254, 244, 234, 253, 243, 233, 252, 242, 232},
         {254, 253, 252},
         {}},
        {"pRGB+O",
         true,
         4,
         {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 5, 6, 7, 8},
         {1, 2, 3, 9},
         {255, 245, 235, 254, 244, 234, 253, 243, 233, 252, 242, 232},
         {254, 253, 252},
         {5, 6, 7, 8, 9}},
        {"iRGB+O",
         true,
         4,
         {0, 10, 20, 1, 11, 21, 2, 12, 22, 3, 13, 23, 5, 6, 7, 8},
         {1, 2, 3, 9},
         {255, 245, 235, 254, 244, 234, 253, 243, 233, 252, 242, 232},
         {254, 253, 252},
         {5, 6, 7, 8, 9}},
        // CMYK holds ink: none is white; cyan 255 takes all red.
        {"pCMYK",
         true,
         4,
         {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255},
         {0, 0, 0, 0},
         {0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0},
         {255, 255, 255},
         {}},
    };
    for (const Case& c : cases) {
        Bytes packets;
        // 4 literal and 32 run pixels fill the 36-pixel row exactly, so the next packet starts row
        // 1.
        Packet(packets, 4, 0, c.literal);
        Packet(packets, 32, 2, c.run);
        Packet(packets, 36, 1); // second row: background
        for (bool pieces : {false, true}) {
            const DecodedImage im = Decode(Image(Header(36, 2, c.format, c.whiteIsZero), packets), pieces);
            // Must stop the test on a wrong row count, since the iterator sums below would leave
            // the pixel buffer.
            ASSERT_EQ(im.rows, 2u) << c.format;
            const std::size_t ch = im.channels;
            EXPECT_EQ(Bytes(im.pixels.begin(), im.pixels.begin() + 4 * ch), c.expectLiteral) << c.format;
            // Pixel 35 is the last of the run, so this also shows that the run reaches the end of
            // the row.
            EXPECT_EQ(Bytes(im.pixels.begin() + 35 * ch, im.pixels.begin() + 36 * ch), c.expectRun) << c.format;
            // Background is 255 even in the K case without WhiteIs000, where stored bytes are not
            // inverted.
            EXPECT_EQ(Bytes(im.pixels.begin() + 36 * ch, im.pixels.end()), Bytes(36 * ch, 255)) << c.format;
            if (!c.expectObject.empty()) {
                Bytes object(im.objectPlane.begin(), im.objectPlane.begin() + 4);
                object.push_back(im.objectPlane[35]);
                EXPECT_EQ(object, c.expectObject) << c.format;
            }
            EXPECT_EQ(im.literalPackets, 1u);
            EXPECT_EQ(im.colourPackets, 1u);
            EXPECT_EQ(im.backgroundPackets, 1u);
        }
    }
}

TEST(DcRasterImageDecoder, RefusesBrokenImagesWithoutReadingPastThem)
{
    Bytes oneRow;
    Packet(oneRow, 8, 1);
    Bytes pastEnd;
    Packet(pastEnd, 12, 1);
    Bytes badCode;
    Packet(badCode, 8, 3);
    Bytes oddCount;
    // 6 + 2 fills the 8-pixel row exactly, so the row length is right and the multiple-of-4 rule
    // has to refuse it.
    Packet(oddCount, 6, 1);
    Packet(oddCount, 2, 1);
    Bytes twoRows = oneRow;
    Packet(twoRows, 8, 1);
    Bytes cutLiteral;
    // The count asks for 8 bytes but the deflated data ends after 3, so no row completes: "0 of
    // 1".
    Packet(cutLiteral, 8, 0, {1, 2, 3});
    Bytes garbage = {'D'};
    Text(garbage, Header(8, 1, "K").substr(1));
    // A zlib stream has 8 in the low four bits of its first byte; 0x55 has 5 there, so inflating
    // fails at the start.
    garbage.insert(garbage.end(), 40, 0x55);

    struct Case {
        const char* what;
        Bytes stream;
        const char* error;
    };
    const Case cases[] = {
        {"no magic line", Image("ImageSize 8 1\nImageFormat K\nDeflate\nImageBegin\n", oneRow), "DCRASTER"},
        {"width no multiple of 4", Image(Header(6, 1, "K"), oneRow), "refused"},
        {"zero height", Image(Header(8, 0, "K"), oneRow), "refused"},
        {"huge size", Image(Header(400000, 400000, "K"), oneRow), "refused"},
        {"unknown format", Image(Header(8, 1, "XYZ"), oneRow), "format"},
        {"not deflated", Image("DCRASTER v1.0\nImageSize 8 1\nImageFormat K\nImageBegin\n", oneRow), "Deflate"},
        {"packet past the row", Image(Header(8, 1, "K"), pastEnd), "past"},
        {"unknown code", Image(Header(8, 1, "K"), badCode), "code"},
        {"count no multiple of 4", Image(Header(8, 1, "K"), oddCount), "pixels"},
        {"too few rows", Image(Header(8, 2, "K"), oneRow), "1 of 2"},
        {"too many rows", Image(Header(8, 1, "K"), twoRows), "more rows"},
        {"literal cut by the stream end", Image(Header(8, 1, "K"), cutLiteral), "0 of 1"},
        {"no trailer", Image(Header(8, 1, "K"), oneRow, "ImageStop"), "ImageEnd"},
        {"bytes after the trailer", Image(Header(8, 1, "K"), oneRow, "ImageEnd\nX"), "after"},
        {"not a zlib stream", garbage, "zlib"},
    };
    for (const Case& c : cases) {
        std::string error;
        Decode(c.stream, false, &error);
        // "incomplete" contains none of the expected fragments, so a decoder that just waits for
        // more bytes does not pass: it has to fail with the message of that case.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}
