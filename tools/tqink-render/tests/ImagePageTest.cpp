// Images of every depth and pixel type become 24-bit pages; transparent parts are paper.
#include <ImagePage.h>
#include "support/TempDir.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace tq::render {
namespace {

// Channels run red, green, blue here, while page and bitmap bytes run blue first, so the ink
// checks index them in reverse.
struct Colour {
    int r, g, b;
};

// Two pixels: 0 is the ink, 1 the paper (white, or transparent).
FIBITMAP* palettised(int bpp, std::initializer_list<RGBQUAD> colours, BYTE firstByte)
{
    // For one row of two pixels a single byte holds both at 1 or 4 bits: 0x40 is binary 01…,
    // giving indices 0 and 1, and 0x10 gives nibbles 1 and 0. At 8 bits firstByte covers pixel 0
    // alone, so the caller has to write pixel 1 itself.
    FIBITMAP* image = FreeImage_Allocate(2, 1, bpp);
    RGBQUAD* palette = FreeImage_GetPalette(image);
    int i = 0;
    // RGBQUAD lists blue, green, red, reserved, so {0, 0, 255, 0} in the cases is red.
    for (const RGBQUAD& c : colours)
        palette[i++] = c;
    FreeImage_GetScanLine(image, 0)[0] = firstByte;
    return image;
}

// T has to be exactly bpp bits wide, as WORD is for 16 or FIRGBF for 96; otherwise row[1] would
// not land on the second pixel.
template <typename T> FIBITMAP* typed(FREE_IMAGE_TYPE type, int bpp, T ink, T paper)
{
    FIBITMAP* image = FreeImage_AllocateT(type, 2, 1, bpp);
    T* row = reinterpret_cast<T*>(FreeImage_GetScanLine(image, 0));
    row[0] = ink;
    row[1] = paper;
    return image;
}

// The fourth byte of each RGBQUAD is stored as given. Whether it counts as alpha is what the
// alpha.png and rgbx.bmp cases tell apart.
FIBITMAP* thirtyTwo(RGBQUAD ink, RGBQUAD paper)
{
    FIBITMAP* image = FreeImage_Allocate(2, 1, 32);
    auto* row = reinterpret_cast<RGBQUAD*>(FreeImage_GetScanLine(image, 0));
    row[0] = ink;
    row[1] = paper;
    return image;
}

// Grey pixels 0x40 and 0xFF on a grey ramp.
FIBITMAP* greyRamp()
{
    FIBITMAP* image = palettised(8, {}, 0x40);
    RGBQUAD* palette = FreeImage_GetPalette(image);
    // Index and grey level are equal, so the stored byte 0x40 must come out as 0x40 in all three
    // channels.
    for (int i = 0; i < 256; ++i)
        palette[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    FreeImage_GetScanLine(image, 0)[1] = 0xFF;
    return image;
}

FIBITMAP* rgb()
{
    FIBITMAP* image = FreeImage_Allocate(2, 1, 24);
    const BYTE pixels[6] = {0x10, 0x80, 0xF0, 255, 255, 255}; // blue, green, red
    // Only the 6 pixel bytes are copied; the scan line itself is padded to a multiple of 4 bytes.
    std::memcpy(FreeImage_GetScanLine(image, 0), pixels, 6);
    return image;
}

class ImagePageTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so m_tmp has to stay above m_folder,
    // which asks it for its path.
    const tq::test::TempDir m_tmp;
    const std::filesystem::path m_folder = m_tmp.path();
};

// Each case is built in memory, saved by FreeImage in the format its extension names, then read
// back through ImagePage, so the page is checked against a real file of that format.
TEST_F(ImagePageTest, EveryDepthBecomesTwentyFourBits)
{
    struct Case {
        const char* name; // file name; its extension picks the format
        std::function<FIBITMAP*()> make;
        Colour ink;
        int tolerance;
    };
    const Case cases[] = {
        {"bw.png",
         [] {
             return palettised(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, 0x40);
         },
         {0, 0, 0},
         0},
        {"16.bmp",
         [] {
             return palettised(4, {{255, 255, 255, 0}, {0, 0, 255, 0}}, 0x10);
         },
         {255, 0, 0},
         0},
        {"grey.png", greyRamp, {0x40, 0x40, 0x40}, 0},
        {"clear.png",
         [] { // palette entry 1 is transparent
             // Entry 1 is black under its transparency. A page that dropped the transparency table
             // would show 0 there and fail the paper check, which wants 255.
             FIBITMAP* image = palettised(8, {{0, 0, 255, 0}, {0, 0, 0, 0}}, 0);
             FreeImage_GetScanLine(image, 0)[1] = 1;
             BYTE table[2] = {255, 0};
             FreeImage_SetTransparencyTable(image, table, 2);
             return image;
         },
         {255, 0, 0},
         0},
        {"565.bmp",
         [] {
             // The masks make this 5-6-5; 16-bit pixels can also be 5-5-5, and the depth alone
             // does not tell which.
             FIBITMAP* image = FreeImage_Allocate(2, 1, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK);
             auto* row = reinterpret_cast<WORD*>(FreeImage_GetScanLine(image, 0));
             // The low five bits, all set, are full blue. Widening 31 to 8 bits gives 248 by a
             // plain shift or 255 by scaling, and the tolerance of 8 takes either.
             row[0] = 0x001F; // blue
             row[1] = 0xFFFF;
             return image;
         },
         {0, 0, 255},
         8},
        {"rgb.tif", rgb, {0xF0, 0x80, 0x10}, 0},
        // PNM is read a byte at a time, through every path of the in-memory reader.
        {"rgb.ppm", rgb, {0xF0, 0x80, 0x10}, 0},
        {"grey.pgm", greyRamp, {0x40, 0x40, 0x40}, 0},
        {"alpha.png",
         [] {
             // The ink is opaque blue, the paper black with alpha 0, so the second pixel turns
             // white only if alpha is applied.
             return thirtyTwo({255, 0, 0, 255}, {0, 0, 0, 0});
         },
         {0, 0, 255},
         0},
        {"rgbx.bmp",
         [] {
             // Both fourth bytes are 0, yet the ink must stay green: in this bitmap that byte is
             // filler, and reading it as alpha would turn the whole page to paper.
             return thirtyTwo({0, 255, 0, 0}, {255, 255, 255, 0});
         },
         {0, 255, 0},
         0},
        {"grey16.png", [] { return typed<WORD>(FIT_UINT16, 16, 0x4000, 0xFFFF); }, {0x40, 0x40, 0x40}, 1},
        {"rgb16.png",
         [] {
             return typed<FIRGB16>(FIT_RGB16, 48, {0xFFFF, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF});
         },
         {255, 0, 0},
         1},
        {"rgba16.png",
         [] {
             // Sixteen-bit alpha follows the same rule as 8-bit: the paper is black with alpha 0
             // and must come out white.
             return typed<FIRGBA16>(FIT_RGBA16, 64, {0, 0xFFFF, 0, 0xFFFF}, {0, 0, 0, 0});
         },
         {0, 255, 0},
         1},
        {"float.tif", [] { return typed<float>(FIT_FLOAT, 32, 0.0f, 1.0f); }, {0, 0, 0}, 0},
        {"rgbf.tif",
         [] {
             return typed<FIRGBF>(FIT_RGBF, 96, {0, 0, 0}, {1, 1, 1});
         },
         {0, 0, 0},
         32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder / c.name;
        FIBITMAP* source = c.make();
        ASSERT_TRUE(source);
        // The result is kept and asserted only after the unload, as a failed ASSERT returns at
        // once and would leave the bitmap allocated.
        const bool saved = FreeImage_Save(FreeImage_GetFIFFromFilename(c.name), source, path.c_str(), 0);
        FreeImage_Unload(source);
        ASSERT_TRUE(saved);

        ImagePage page;
        std::string error;
        ASSERT_TRUE(page.Load(path, error)) << error;
        const auto rows = page.Rows();
        ASSERT_EQ(rows.width, 2u);
        ASSERT_EQ(rows.height, 1u);
        // The row is 6 bytes: p[0] to p[2] are the ink, p[3] to p[5] the paper.
        const std::uint8_t* p = rows.bits; // blue, green, red
        EXPECT_NEAR(p[2], c.ink.r, c.tolerance);
        EXPECT_NEAR(p[1], c.ink.g, c.tolerance);
        EXPECT_NEAR(p[0], c.ink.b, c.tolerance);
        // A byte cannot exceed 255, so a lower bound is enough: with tolerance 8 the paper must be
        // at least 247.
        for (int k = 3; k < 6; ++k)
            EXPECT_GE(p[k], 255 - c.tolerance) << "paper byte " << k;
    }
}

TEST_F(ImagePageTest, RowsRunTopDownAndFitKeepsProportions)
{
    FIBITMAP* image = FreeImage_Allocate(4, 2, 24);
    // FreeImage's scan line 1 is the top row: make it black.
    std::memset(FreeImage_GetScanLine(image, 1), 0, 12);
    std::memset(FreeImage_GetScanLine(image, 0), 255, 12);
    const std::string path = m_folder / "rows.png";
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, path.c_str(), 0));
    FreeImage_Unload(image);

    ImagePage page;
    std::string error;
    ASSERT_TRUE(page.Load(path, error));
    auto rows = page.Rows();
    EXPECT_EQ(rows.bits[0], 0);
    // The second row is reached by adding pitch to the first, which must therefore be the black
    // top row.
    EXPECT_EQ((rows.bits + rows.pitch)[0], 255);

    // The smaller of 100 / 4 = 25 and 100 / 2 = 50 is the scale, so 4 x 2 becomes 100 x 50 and the
    // height stays short of the box.
    ASSERT_TRUE(page.FitTo(100, 100));
    // The rows are asked for again because the earlier value describes the 4 x 2 image.
    rows = page.Rows();
    EXPECT_EQ(rows.width, 100u);
    EXPECT_EQ(rows.height, 50u);
    EXPECT_FALSE(page.FitTo(0, 10));
}

// Each way a file can fail to give an image is told apart, so the user knows what to fix.
// A PNG chunk that claims more bytes than the file holds is a damaged file, told by its header
// check: the decoder would first allocate what the chunk claims.
TEST_F(ImagePageTest, PngChunkBeyondTheFileIsRefusedBeforeDecoding)
{
    const std::string whole = (m_folder / "whole.png").string();
    FIBITMAP* image = rgb();
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, whole.c_str(), 0));
    FreeImage_Unload(image);
    std::string bytes(std::filesystem::file_size(whole), '\0');
    std::FILE* in = std::fopen(whole.c_str(), "rb");
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    // IEND carries no data: 4 bytes of length, 4 of type and 4 of CRC make 12. Inserting here puts
    // the extra chunk after the pixel data of an otherwise whole file.
    const std::size_t iend = bytes.size() - 12; // the last chunk: length, "IEND", CRC
    struct Case {
        const char* name;
        std::string chunk;
        bool probes;
    };
    // Lengths are big-endian: 0x60000000 is 1.5 GB, and 0x80000000 is one more than the 2^31 - 1
    // that PNG allows. The explicit size of 8 is needed because the literals contain zero bytes,
    // at which a plain string would end.
    const Case cases[] = {
        {"whole", "", true},
        {"a text chunk of 1.5 GB in a file of a few bytes", std::string("\x60\0\0\0tEXt", 8), false},
        {"a length over the format's limit", std::string("\x80\0\0\0tEXt", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (m_folder / "test.png").string();
        std::string file = bytes;
        // The empty chunk leaves the file unchanged, which shows that the refusals come from the
        // inserted bytes and not from the way the file is rewritten.
        file.insert(iend, c.chunk);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
        ImageHeader header;
        std::string error;
        EXPECT_EQ(ImagePage::Probe(path, header, error), c.probes) << error;
        if (!c.probes) {
            EXPECT_EQ(error, path + ": cannot be decoded as PNG (damaged or cut short)");
        }
    }
}

TEST_F(ImagePageTest, UnreadableFilesSayWhy)
{
    // Writes by size rather than up to a zero byte, so the zeros in pngHead survive, and returns
    // the full path, with which the error message must begin.
    auto put = [&](const char* name, const std::string& bytes) {
        std::FILE* f = std::fopen((m_folder / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return (m_folder / name).string();
    };
    std::filesystem::create_directories(m_folder / "scans");
    // A PNG signature and header chunk, then nothing: FreeImage knows the format but cannot decode it.
    const std::string pngHead("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    // pngHead is 8 bytes of signature, 4 of length, 4 of type and 13 of header data, 29 in all, so
    // the file ends before the chunk's CRC. notes.png shows that the extension alone does not make
    // a file an image.
    const std::pair<std::string, std::string> cases[] = {
        {(m_folder / "missing.png").string(), "no such file"},
        {(m_folder / "scans").string(), "is a folder, not an image file"},
        {put("empty.png", ""), "is empty"},
        {put("notes.png", "not an image"), "not an image FreeImage can read"},
        {put("cut.png", pngHead), "cannot be decoded as PNG (damaged or cut short)"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        ImagePage page;
        std::string error;
        EXPECT_FALSE(page.Load(path, error));
        EXPECT_EQ(error, path + ": " + reason);
    }
}

} // namespace
} // namespace tq::render
