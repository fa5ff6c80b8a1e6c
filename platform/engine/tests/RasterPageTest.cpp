// Raster page headers and job choices into the DEVMODE, where the lines land on the page, and
// how each line coding becomes surface pixels.
#include "RasterPage.h"

#include "EngServices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tq::engine {
namespace {

// A4 at 600 dpi with 8.5 pt margins, as a CUPS raster of the imageable area gives it.
RasterPageHeader a4WithMargins()
{
    // The pixel counts follow from the box: (586.7756 - 8.5) / 72 * 600 is 4818.96, so 4819
    // pixels, and (833.3898 - 8.5) / 72 * 600 is 6874.08, so 6874 lines. Change box, resolution
    // and counts together, or the sample stops being consistent. Three bytes per pixel match the
    // default Rgb coding at 8 bits.
    RasterPageHeader h;
    h.pageWidth = 595.2756;
    h.pageLength = 841.8898;
    h.boxLeft = 8.5;
    h.boxBottom = 8.5;
    h.boxRight = 586.7756;
    h.boxTop = 833.3898;
    h.marginLeft = 8.5;
    h.marginBottom = 8.5;
    h.xdpi = h.ydpi = 600;
    h.width = 4819;
    h.height = 6874;
    h.bytesPerLine = 4819 * 3;
    return h;
}

struct Devmode {
    DEVMODEW pub{};
    std::vector<std::uint8_t> part;
    // Reads the low byte first: 600 is stored as 0x58, 0x02 and comes back as 0x58 | 0x02 << 8.
    std::uint16_t at16(std::size_t at) const { return std::uint16_t(part[at] | part[at + 1] << 8); }
};

Devmode split(const std::vector<std::uint8_t>& bytes)
{
    Devmode d;
    EXPECT_EQ(bytes.size(), sizeof(DEVMODEW) + kPrivateDevmodeSize);
    std::memcpy(&d.pub, bytes.data(), sizeof d.pub);
    d.part.assign(bytes.begin() + sizeof(DEVMODEW), bytes.end());
    return d;
}

// Paper sizes in a DEVMODE are tenths of a millimetre, so 595.2756 pt / 72 * 254 must give 2100
// and 841.8898 pt must give 2970. The portrait case uses unequal resolutions, 600 by 300, so that
// exchanged axes show up.
TEST(RasterPageTest, DevmodeTakesPaperResolutionSidesAndCountsFromHeaderAndChoices)
{
    struct Case {
        const char* name;
        bool landscape, duplex, tumble;
        std::uint32_t xdpi, ydpi;
        short width, length, quality, yres, dmDuplex;
    };
    const Case cases[] = {
        {"portrait one-sided", false, false, false, 600, 300, 2100, 2970, 600, 300, DMDUP_SIMPLEX},
        {"long edge", false, true, false, 600, 600, 2100, 2970, 600, 600, DMDUP_VERTICAL},
        {"short edge", false, true, true, 600, 600, 2100, 2970, 600, 600, DMDUP_HORIZONTAL},
        // Lines along the length: the header gives the sheet turned, the DEVMODE the sheet.
        {"landscape", true, false, false, 300, 600, 2100, 2970, 600, 300, DMDUP_SIMPLEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterPageHeader h = a4WithMargins();
        h.landscape = c.landscape;
        // With lines along the length both axes turn: a header of 841.8898 by 595.2756 pt must
        // come back as 2100 by 2970, and its 300 by 600 dpi as dmPrintQuality 600 and
        // dmYResolution 300.
        if (c.landscape)
            std::swap(h.pageWidth, h.pageLength);
        h.duplex = c.duplex;
        h.tumble = c.tumble;
        h.xdpi = c.xdpi;
        h.ydpi = c.ydpi;
        JobChoices choices;
        choices.copies = 3;
        choices.collate = true;
        const Devmode d = split(devmodeFor(h, choices));
        EXPECT_EQ(d.pub.dmSize, sizeof(DEVMODEW));
        EXPECT_EQ(d.pub.dmDriverExtra, kPrivateDevmodeSize);
        // Only the two paper size bits are compared, so other bits in dmFields do not fail the
        // test.
        EXPECT_EQ(d.pub.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERWIDTH | DM_PAPERLENGTH);
        EXPECT_EQ(d.pub.dmOrientation, c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        EXPECT_EQ(d.pub.dmPaperWidth, c.width);
        EXPECT_EQ(d.pub.dmPaperLength, c.length);
        EXPECT_EQ(d.pub.dmPrintQuality, c.quality);
        EXPECT_EQ(d.pub.dmYResolution, c.yres);
        EXPECT_EQ(d.pub.dmDuplex, c.dmDuplex);
        EXPECT_EQ(d.pub.dmCopies, 3);
        EXPECT_EQ(d.pub.dmCollate, DMCOLLATE_TRUE);
        EXPECT_EQ(d.pub.dmScale, 100);
    }
}

TEST(RasterPageTest, PrivatePartCarriesKindHeadPinsPassModeAndOptionText)
{
    JobChoices choices;
    // At 51 characters the name overflows the 32-character device name field, so 31 characters and
    // the terminator are expected below.
    choices.deviceName = "Front desk ZT-408 with a name longer than the field";
    choices.kind = 103;
    choices.headXRes = 600;
    choices.headYRes = 1200;
    choices.pins = 320;
    choices.passMode = 4;
    choices.noPageLength = true;
    choices.optionText = "threshold=128:gamma=0.7";
    const Devmode d = split(devmodeFor(a4WithMargins(), choices));
    EXPECT_EQ(d.at16(kPrivateKindAt), 103);
    EXPECT_EQ(d.at16(kPrivateHeadXAt), 600);
    EXPECT_EQ(d.at16(kPrivateHeadYAt), 1200);
    EXPECT_EQ(d.at16(kPrivatePinsAt), 320);
    EXPECT_EQ(d.part[kPrivatePassModeAt], 4);
    EXPECT_EQ(d.part[kPrivateNoPageLengthAt], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&d.part[kPrivateOptionsAt]), "threshold=128:gamma=0.7");
    EXPECT_EQ(narrow(d.pub.dmDeviceName, CCHDEVICENAME).size(), CCHDEVICENAME - 1);
    // These two come from the JobChoices defaults of one copy and no collation, which this test
    // leaves alone.
    EXPECT_EQ(d.pub.dmCopies, 1);
    EXPECT_EQ(d.pub.dmCollate, 0);

    // The text always ends inside the part: a longer one is cut at 1023 bytes.
    choices.optionText = std::string(1500, 'x');
    // The option text starts at byte 48 of 1072, so 1023 characters fill bytes 48 to 1070 and byte
    // 1071 is left for the null that strlen needs to stop inside the part.
    const Devmode cut = split(devmodeFor(a4WithMargins(), choices));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&cut.part[kPrivateOptionsAt])), kPrivateOptionsMax);
}

// The top offset counts down from the sheet's upper edge although headers measure from the bottom.
// With a box it is pageLength - boxTop: 100 - 88 = 12, or 100 - 103 = -3 when the box passes the
// edge. Without one it is pageLength - marginBottom - height: 100 - 6 - 80 = 14. The left offset
// is boxLeft, or marginLeft when all four box values are 0.
TEST(RasterPageTest, LinesLandWhereTheImagingBoxOrTheMarginsSay)
{
    struct Case {
        const char* name;
        double boxLeft, boxBottom, boxRight, boxTop, marginLeft, marginBottom;
        std::uint32_t height;
        std::int64_t left, top;
    };
    // 72 dpi: a point is a pixel. Sheet 200 x 100 points.
    const Case cases[] = {
        {"imaging box", 10, 5, 190, 88, 0, 0, 83, 10, 12},
        {"box beyond the sheet", -4, 0, 204, 103, 0, 0, 103, -4, -3},
        {"margins only", 0, 0, 0, 0, 7, 6, 80, 7, 14},
        {"whole sheet", 0, 0, 0, 0, 0, 0, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterPageHeader h;
        h.pageWidth = 200;
        h.pageLength = 100;
        h.boxLeft = c.boxLeft;
        h.boxBottom = c.boxBottom;
        h.boxRight = c.boxRight;
        h.boxTop = c.boxTop;
        h.marginLeft = c.marginLeft;
        h.marginBottom = c.marginBottom;
        h.xdpi = h.ydpi = 72;
        h.width = 100;
        h.height = c.height;
        const LinePlacement p = placeLines(h);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);
    }
    // The measured A4 raster: 8.5 pt is 70.8 pixels at 600 dpi.
    const LinePlacement a4 = placeLines(a4WithMargins());
    // Expecting 71 pins rounding to the nearest pixel, since truncating 70.8 would give 70. The
    // top has the same distance: 841.8898 - 833.3898 = 8.5 pt.
    EXPECT_EQ(a4.left, 71);
    EXPECT_EQ(a4.top, 71);
}

// Conversion starts at pixel 1, so a converter that ignored first would return pixel 0's samples.
// Luminance is copied into all three channels, while ink is inverted: 200 becomes 255 - 200 = 55
// and 7 becomes 248. At 1 bit the highest bit is pixel 0, so 0x40 sets pixel 1, giving 255 for
// White and 0 for Black.
TEST(RasterPageTest, EveryLineCodingBecomesBlueGreenRed)
{
    struct Case {
        const char* name;
        RasterColor color;
        std::uint32_t bits;
        std::vector<std::uint8_t> line;
        std::vector<std::uint8_t> bgr; // pixels 1 and 2 of the line
    };
    const Case cases[] = {
        {"rgb", RasterColor::Rgb, 8, {1, 2, 3, 10, 20, 30, 40, 50, 60}, {30, 20, 10, 60, 50, 40}},
        {"grey", RasterColor::White, 8, {0, 200, 7}, {200, 200, 200, 7, 7, 7}},
        {"ink", RasterColor::Black, 8, {0, 200, 7}, {55, 55, 55, 248, 248, 248}},
        // 1 bit: 0b0100'0000 sets only pixel 1.
        {"one-bit white", RasterColor::White, 1, {0x40}, {255, 255, 255, 0, 0, 0}},
        {"one-bit black", RasterColor::Black, 1, {0x40}, {0, 0, 0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterPageHeader h;
        h.color = c.color;
        h.bitsPerColor = c.bits;
        // The filler 0x5A is 90, a value in none of the expected results, so a byte left unwritten
        // fails the comparison.
        std::vector<std::uint8_t> out(6, 0x5A);
        convertLine(h, c.line.data(), 1, 2, out.data());
        EXPECT_EQ(out, c.bgr);
    }
}

// Each case spoils one field of a fresh copy of a good header, so a refusal can be traced to that
// field. One bit is refused here because the sample is Rgb; the luminance and ink codings do allow
// it. The short line is one byte under the 14457 that 4819 pixels need.
TEST(RasterPageTest, HeadersThatCannotBePrintedAreNamed)
{
    struct Case {
        const char* name;
        void (*spoil)(RasterPageHeader&);
    };
    const Case cases[] = {
        {"no resolution", [](RasterPageHeader& h) { h.ydpi = 0; }},
        {"no lines", [](RasterPageHeader& h) { h.height = 0; }},
        {"no sheet", [](RasterPageHeader& h) { h.pageLength = 0; }},
        {"16 bits", [](RasterPageHeader& h) { h.bitsPerColor = 16; }},
        {"one-bit colour", [](RasterPageHeader& h) { h.bitsPerColor = 1; }},
        {"short lines", [](RasterPageHeader& h) { h.bytesPerLine = h.width * 3 - 1; }},
    };
    // The unspoiled header has to pass first, or the refusals below would prove nothing about the
    // spoiled fields.
    EXPECT_EQ(checkHeader(a4WithMargins()), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterPageHeader h = a4WithMargins();
        c.spoil(h);
        EXPECT_NE(checkHeader(h), "");
    }
}

} // namespace
} // namespace tq::engine
