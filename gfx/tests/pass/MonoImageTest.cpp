/*
 * Checks the reduction of colour and grey pages to one bit per pixel, the half turn of a one-bit
 * page in place, and the split of a page into a black half and a red half. ColourPage supplies
 * small white pages on which the tests paint single pixels; Ink and InkCount read the one-bit
 * results, where a set bit is ink. Several tests check the expected pixels and then the total
 * count, so that stray ink fails as well. The dump test works through environment variables of the
 * process and has to put them back.
 */
#include "common/GfxLog.h"
#include "pass/MonoImage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tq::gfx;

namespace {

// A 24-bit page (blue, green, red bytes) painted white.
struct ColourPage {
    // page.bits points into this vector, so a copied ColourPage would still draw into the first
    // one's bytes.
    std::vector<std::uint8_t> bits;
    PageImage page;
    ColourPage(std::uint32_t width, std::uint32_t height, std::uint8_t bpp = 24)
    {
        page.width = width;
        page.height = height;
        page.bitsPerPixel = bpp;
        // Rows are padded to a multiple of 4 bytes: 37 pixels take 111 bytes at 24 bits, padded to
        // 112, and 148 at 32 bits, which need no padding.
        page.pitch = std::int32_t((width * (bpp / 8) + 3) & ~3u);
        page.xdpi = page.ydpi = 600;
        bits.assign(std::size_t(page.pitch) * height, 0xFF);
        page.bits = bits.data();
    }
    void Set(std::uint32_t x, std::uint32_t y, std::uint8_t b, std::uint8_t g, std::uint8_t r)
    {
        // At 32 bits the fourth byte of the pixel is not written and keeps its 0xFF.
        std::uint8_t* p = page.Row(y) + x * (page.bitsPerPixel / 8);
        p[0] = b, p[1] = g, p[2] = r;
    }
};

bool Ink(const PageImage& mono, std::uint32_t x, std::uint32_t y)
{
    return mono.Row(y)[x / 8] & (0x80 >> (x % 8));
}

std::uint32_t InkCount(const PageImage& mono)
{
    // Only columns inside the width are counted; padding bits at the end of a row are not looked
    // at.
    std::uint32_t n = 0;
    for (std::uint32_t y = 0; y < mono.height; ++y)
        for (std::uint32_t x = 0; x < mono.width; ++x)
            n += Ink(mono, x, y);
    return n;
}

} // namespace

TEST(ConvertToMono, ThresholdKeepsRowOrderAndMarksInkWithOne)
{
    for (std::uint8_t bpp : {24, 32}) {
        SCOPED_TRACE(int(bpp));
        ColourPage c(37, 11, bpp);
        // Dark pixels in opposite corners pin the row order: with the rows flipped, the ink would
        // be at (0, 10) and (36, 0) and both checks would fail.
        c.Set(0, 0, 0, 0, 0);       // top left
        c.Set(36, 10, 20, 20, 20);  // bottom right, dark
        c.Set(5, 3, 200, 200, 200); // light grey stays paper at threshold 128
        const auto before = c.bits;
        OwnedPage mono;
        MonoSettings s;
        s.threshold = 128;
        s.gamma = 2.2;
        ASSERT_TRUE(ConvertToMono(c.page, s, mono));
        EXPECT_EQ(mono.page.bitsPerPixel, 1);
        EXPECT_EQ(mono.page.width, 37u);
        EXPECT_GE(mono.page.pitch, 5);
        EXPECT_TRUE(Ink(mono.page, 0, 0));
        EXPECT_TRUE(Ink(mono.page, 36, 10));
        EXPECT_FALSE(Ink(mono.page, 5, 3));
        EXPECT_EQ(InkCount(mono.page), 2u);
        EXPECT_EQ(c.bits, before); // the caller's page is untouched
    }
}

TEST(ConvertToMono, DitherGivesInkInProportionToGrey)
{
    ColourPage c(64, 64);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            c.Set(x, y, 128, 128, 128);
    OwnedPage mono;
    ASSERT_TRUE(ConvertToMono(c.page, MonoSettings{}, mono));
    const std::uint32_t n = InkCount(mono.page);
    // Level 128 should ink about half of the 4096 pixels. The test accepts 1639 to 2456 of them,
    // so it does not depend on the exact dither pattern.
    EXPECT_GT(n, 64u * 64 * 4 / 10);
    EXPECT_LT(n, 64u * 64 * 6 / 10);
}

TEST(ConvertToMono, GreyPagesUseAGreyRampAndOneBitPagesAreNotConverted)
{
    // 8 bits: the index is the grey level whatever the page's palette says.
    std::vector<std::uint8_t> bits(8 * 2, 255);
    PageImage grey;
    grey.width = 8;
    grey.height = 2;
    grey.pitch = 8;
    grey.bitsPerPixel = 8;
    grey.bits = bits.data();
    bits[8 + 3] = 10; // row 1, column 3: dark
    OwnedPage mono;
    MonoSettings s;
    s.threshold = 100;
    ASSERT_TRUE(ConvertToMono(grey, s, mono));
    EXPECT_TRUE(Ink(mono.page, 3, 1));
    EXPECT_EQ(InkCount(mono.page), 1u);

    // Nothing but the depth changes, so the refusal comes from the depth alone.
    grey.bitsPerPixel = 1;
    EXPECT_FALSE(ConvertToMono(grey, s, mono));
}

TEST(ConvertToMono, DumpMonoSavesACopyInTheTempFolder)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    const char* oldTmp = std::getenv("TMP");
    // Copied before setenv, which may invalidate the text getenv returned; afterwards oldTmp
    // serves only to tell whether TMP was set.
    const std::string saved = oldTmp ? oldTmp : "";
    setenv("TMP", dir.c_str(), 1);
    setenv("DUMP_MONO", "1", 1);
    ColourPage c(16, 4);
    c.Set(1, 1, 0, 0, 0);
    OwnedPage mono;
    tq::gfx::log::LogCapture capture;
    EXPECT_TRUE(ConvertToMono(c.page, MonoSettings{}, mono));
    // Unset at once, or conversions in later tests would run with the dump still asked for.
    unsetenv("DUMP_MONO");
    oldTmp ? setenv("TMP", saved.c_str(), 1) : unsetenv("TMP");
    const auto file = dir / "ConvertColorToMono-2.png";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(capture.contains("save_temp_image: "));
}

TEST(TurnHalf, PixelsMoveToTheOppositeCorner)
{
    // Width 13 ends inside a byte, so reversing bytes and bits alone would leave the ink three
    // columns off. With height 3 the middle row turns onto itself: at width 13, (2, 1) goes to
    // (10, 1).
    for (std::uint32_t width : {13u, 16u}) {
        for (std::uint32_t height : {3u, 4u}) {
            OwnedPage m = BlankMono([&] {
                PageImage p;
                p.width = width;
                p.height = height;
                return p;
            }());
            auto set = [&](std::uint32_t x, std::uint32_t y) { m.page.Row(y)[x / 8] |= std::uint8_t(0x80 >> (x % 8)); };
            set(0, 0);
            set(2, 1);
            TurnHalf(m.page);
            EXPECT_TRUE(Ink(m.page, width - 1, height - 1));
            EXPECT_TRUE(Ink(m.page, width - 3, height - 2));
            EXPECT_EQ(InkCount(m.page), 2u) << width << "x" << height;
        }
    }
}

TEST(SplitBlackRed, RedToTheRightHalfEverythingElseLeft)
{
    struct Case {
        std::uint8_t b, g, r;
        bool red;
    };
    const Case cases[] = {
        {0, 0, 255, true},      {30, 10, 200, true}, // clear reds
        {0, 0, 160, false},                          // not bright enough
        {0, 50, 255, false},                         // blue and green too far apart
        {100, 100, 130, false},                      // red not far enough above
        {0, 0, 0, false},       {255, 255, 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRed(c.b, c.g, c.r), c.red) << int(c.b) << "," << int(c.g) << "," << int(c.r);

    // Column x of the source becomes columns x and 5 + x of the split page. The red pixel (1, 0)
    // moves to (6, 0) and leaves white behind; the black one stays at (3, 1), with white at (8,
    // 1).
    ColourPage page(5, 2);
    page.Set(1, 0, 0, 0, 255); // red
    page.Set(3, 1, 0, 0, 0);   // black
    const OwnedPage split = SplitBlackRed(page.page);
    ASSERT_EQ(split.page.width, 10u);
    ASSERT_EQ(split.page.height, 2u);
    auto px = [&](std::uint32_t x, std::uint32_t y) { return split.page.Row(y) + x * 3; };
    EXPECT_EQ(px(5 + 1, 0)[2], 255);
    // Red and white both have 255 in the red byte; the green byte tells them apart.
    EXPECT_EQ(px(5 + 1, 0)[1], 0);
    EXPECT_EQ(px(1, 0)[1], 255); // white where the red was
    EXPECT_EQ(px(3, 1)[0], 0);
    EXPECT_EQ(px(5 + 3, 1)[0], 255);
}
