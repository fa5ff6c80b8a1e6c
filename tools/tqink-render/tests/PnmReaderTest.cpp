// PNM files read row by row give the rows FreeImage decodes, on every variant of the format.
#include <ImagePage.h>
#include <PnmReader.h>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tq::render {
namespace {

struct Variant {
    const char* name;
    char kind; // '1' to '6'
    std::uint32_t width, height, maxval;
    const char* header; // text between the magic and the first sample; empty: plain numbers
};

// Samples spread over 0..maxval, both ends included, from a fixed sequence.
std::string anymap(const Variant& v)
{
    std::string text = std::string("P") + v.kind;
    if (*v.header) {
        text += v.header;
    } else {
        text += '\n';
        text += std::to_string(v.width) + " " + std::to_string(v.height) + "\n";
        if (v.kind != '1' && v.kind != '4')
            text += std::to_string(v.maxval) + "\n";
    }
    const unsigned channels = v.kind == '3' || v.kind == '6' ? 3 : 1;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t top) {
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t pick = (seed >> 8) % 5;
        return pick == 0 ? 0 : pick == 1 ? top : (seed >> 12) % (top + 1);
    };
    for (std::uint32_t y = 0; y < v.height; ++y) {
        if (v.kind == '4') {
            for (std::uint32_t b = 0; b < (v.width + 7) / 8; ++b)
                text += char(next(255));
            continue;
        }
        for (std::uint32_t i = 0; i < v.width * channels; ++i) {
            const std::uint32_t level = next(v.maxval);
            if (v.kind <= '3') {
                text += std::to_string(level) + (i % 7 == 6 ? "\n" : " ");
            } else if (v.maxval > 255) {
                text += char(level >> 8);
                text += char(level & 0xFF);
            } else {
                text += char(level);
            }
        }
        if (v.kind <= '3')
            text += "\n";
    }
    return text;
}

class PnmReaderTest : public ::testing::Test {
protected:
    std::string put(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    test::TempDir m_folder;
};

TEST_F(PnmReaderTest, RowsEqualFreeImagesDecode)
{
    const Variant variants[] = {
        {"ascii bitmap with comments", '1', 13, 4, 1, "\n# a comment\n13 # width\n# another\n4\n"},
        {"ascii grey, 4 bits", '2', 9, 5, 15, ""},
        {"ascii grey, 8 bits", '2', 9, 5, 255, ""},
        {"ascii grey, 16 bits", '2', 9, 5, 1000, ""},
        {"ascii colour, 3 bits", '3', 7, 3, 7, ""},
        {"ascii colour, 8 bits", '3', 7, 3, 255, "#c\n7 3 255\n"},
        {"ascii colour, 16 bits", '3', 7, 3, 65535, ""},
        {"bitmap, part of a byte", '4', 13, 6, 1, ""},
        {"bitmap, whole bytes", '4', 16, 3, 1, " 16\t3 "},
        {"grey, 8 bits", '5', 11, 4, 255, ""},
        {"grey, maxval 100", '5', 11, 4, 100, ""},
        {"grey, 12 bits", '5', 11, 4, 4095, "\n11 4\n# deep\n4095\n"},
        {"grey, 16 bits", '5', 11, 4, 65535, ""},
        {"colour, 8 bits", '6', 10, 5, 255, ""},
        {"colour, 5 bits", '6', 10, 5, 31, ""},
        {"colour, 10 bits", '6', 10, 5, 1023, ""},
        {"colour, 16 bits", '6', 10, 5, 65535, "\n# sixteen\n10 5 65535\n"},
        // Rows converted many pixels at a time, with a tail of single pixels.
        {"grey, 8 bits, wide rows", '5', 53, 3, 255, ""},
        {"colour, 8 bits, wide rows", '6', 53, 3, 255, ""},
        {"colour, 8 bits, one pixel", '6', 1, 1, 255, ""},
        // More than the read buffer holds: rows cross its end.
        {"grey, 8 bits, rows across reads", '5', 1531, 700, 255, ""},
        {"colour, 8 bits, rows across reads", '6', 1021, 350, 255, ""},
        {"colour, 16 bits, rows across reads", '6', 509, 350, 65535, ""},
        {"bitmap, rows across reads", '4', 3001, 700, 1, ""},
        {"grey, 16 bits, rows across reads", '5', 1021, 350, 65535, ""},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string path = put("image.pnm", anymap(v));
        ImagePage reference;
        std::string error;
        ASSERT_TRUE(reference.Load(path, error)) << error;
        const engine::HostImage expected = reference.Rows();
        ASSERT_EQ(expected.width, v.width);
        ASSERT_EQ(expected.height, v.height);

        PnmReader reader;
        ASSERT_TRUE(reader.Open(path, error)) << error;
        EXPECT_EQ(reader.Header().width, v.width);
        EXPECT_EQ(reader.Header().height, v.height);
        // Full rows, then rows cut short of the width (the rest of each row is read and dropped).
        PnmReader cut;
        ASSERT_TRUE(cut.Open(path, error)) << error;
        const std::uint32_t columns = v.width / 2;
        for (std::uint32_t y = 0; y < v.height; ++y) {
            SCOPED_TRACE(y);
            std::vector<std::uint8_t> row(std::size_t(v.width) * 3, 0xA5), part(std::size_t(v.width) * 3, 0xA5);
            ASSERT_TRUE(reader.NextRow(row.data(), v.width, error)) << error;
            ASSERT_TRUE(cut.NextRow(part.data(), columns, error)) << error;
            const std::uint8_t* want = expected.bits + std::int64_t(y) * expected.pitch;
            EXPECT_EQ(std::memcmp(row.data(), want, row.size()), 0);
            EXPECT_EQ(std::memcmp(part.data(), want, std::size_t(columns) * 3), 0);
            EXPECT_EQ(part[std::size_t(columns) * 3], 0xA5);
        }
        // The rows read at once, in bands on several threads (on the short images one row a band
        // and more threads than rows): into a page a row and two pixels larger than the image, and
        // into one half as wide whose last row is then read on its own.
        const std::size_t pitch = (std::size_t(v.width) + 2) * 3;
        const auto sameRow = [&](const std::uint8_t* got, std::uint32_t y, std::uint32_t pixels) {
            const std::uint8_t* want = expected.bits + std::int64_t(y) * expected.pitch;
            EXPECT_EQ(std::memcmp(got, want, std::size_t(pixels) * 3), 0) << "row " << y;
            EXPECT_TRUE(std::all_of(got + std::size_t(pixels) * 3, got + pitch, [](auto b) { return b == 0xA5; }))
                << "past row " << y;
        };
        const bool isShort = v.height < 10;
        for (const unsigned threads : {1u, 2u, 3u, isShort ? v.height : 5u, isShort ? v.height + 2 : 8u}) {
            SCOPED_TRACE(threads);
            std::vector<std::uint8_t> page(pitch * (v.height + 1), 0xA5), half(pitch * v.height, 0xA5);
            PnmReader whole, cutRows;
            ASSERT_TRUE(whole.Open(path, error) && cutRows.Open(path, error)) << error;
            ASSERT_TRUE(whole.ReadRows(page.data(), std::int64_t(pitch), v.height + 1, v.width + 2, threads, error))
                << error;
            ASSERT_TRUE(cutRows.ReadRows(half.data(), std::int64_t(pitch), v.height - 1, columns, threads, error))
                << error;
            ASSERT_TRUE(cutRows.NextRow(half.data() + pitch * (v.height - 1), columns, error)) << error;
            for (std::uint32_t y = 0; y < v.height; ++y) {
                sameRow(page.data() + pitch * y, y, v.width);
                sameRow(half.data() + pitch * y, y, columns);
            }
            EXPECT_TRUE(std::all_of(page.end() - std::ptrdiff_t(pitch), page.end(), [](auto b) { return b == 0xA5; }));
        }
    }
}

TEST_F(PnmReaderTest, DamagedFilesAreToldBeforeTheirRowsOrWhereTheyEnd)
{
    const std::string damaged = ": cannot be decoded as PNM (damaged or cut short)";
    struct Case {
        const char* name;
        std::string bytes;
        bool opens; // the header reads; the rows are found short later
        std::string says;
    };
    const Case cases[] = {
        {"no magic", "P7\n1 1\n255\n\0", false, ": not a PNM image"},
        {"no header", "P6\n12", false, damaged},
        {"maxval 0", std::string("P5 1 1 0\n\0", 10), false, damaged},
        {"maxval over 16 bits", "P5 1 1 65536\n\0\0", false, damaged},
        {"binary rows cut short", "P6 4 4 255\n" + std::string(40, 'x'), false, damaged},
        {"ascii rows cut short", "P2 3 2 255\n1 2 3\n4 5", true, damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = put("bad.pnm", c.bytes);
        PnmReader reader;
        std::string error;
        ASSERT_EQ(reader.Open(path, error), c.opens) << error;
        if (c.opens) {
            std::uint8_t row[9];
            EXPECT_TRUE(reader.NextRow(row, 3, error)) << error;
            EXPECT_FALSE(reader.NextRow(row, 3, error));
        }
        EXPECT_EQ(error, path + c.says);
    }
}

// A file cut short after its header was checked (changed while it is read) fails with the same
// message whichever band the cut falls in and however many threads read it. The file is larger
// than what checking the header reads ahead.
TEST_F(PnmReaderTest, FilesCutWhileReadFailOnAnyThreadCount)
{
    const Variant v{"colour", '6', 200, 400, 255, ""};
    const std::string bytes = anymap(v);
    const std::size_t row = std::size_t(v.width) * 3, header = bytes.size() - row * v.height;
    for (const unsigned threads : {1u, 3u, 8u})
        for (const std::size_t rows : {std::size_t(330), std::size_t(399)})
            for (const std::size_t extra : {std::size_t(0), row / 2}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, cut after " + std::to_string(rows) + " rows and " +
                             std::to_string(extra) + " bytes");
                const std::string path = put("cut.ppm", bytes);
                PnmReader reader;
                std::string error;
                ASSERT_TRUE(reader.Open(path, error)) << error;
                std::filesystem::resize_file(path, header + rows * row + extra);
                std::vector<std::uint8_t> page(row * v.height);
                EXPECT_FALSE(reader.ReadRows(page.data(), std::int64_t(row), v.height, v.width, threads, error));
                EXPECT_EQ(error, path + ": cannot be decoded as PNM (damaged or cut short)");
            }
}

} // namespace
} // namespace tq::render
