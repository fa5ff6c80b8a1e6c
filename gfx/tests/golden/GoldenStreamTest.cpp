// The printer streams of the golden cases, rendered by tqink-render through the graphics
// module, equal the stored ones: head-pass streams byte for byte, DCRASTER streams with their
// images inflated. With TQ_GOLDEN_UPDATE=1 (scripts/golden --update) the stored streams are
// rewritten instead, and every case that changed is named with where it first differs.
#include "GoldenStream.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tq::golden;

fs::path sourceDir()
{
    const char* dir = std::getenv("TQ_TEST_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

fs::path goldenDir()
{
    return sourceDir() / "tests" / "data" / "golden";
}

bool updating()
{
    const char* update = std::getenv("TQ_GOLDEN_UPDATE");
    return update && std::string(update) == "1";
}

std::string describe(const std::string& before, const std::string& after)
{
    const auto at = FirstDifference(before, after);
    char line[160];
    std::snprintf(line, sizeof line, "first difference at byte %zu (stored %zu bytes, now %zu bytes)", at,
                  before.size(), after.size());
    return line;
}

class GoldenStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("TQ_BIN_DIR");
        ASSERT_TRUE(bin) << "TQ_BIN_DIR not set";
        m_program = fs::path(bin) / "tqink-render";
        fs::create_directories(m_folder / "tmp");
    }

    // Runs the case with TMP in the test's folder and standard error into err.txt; its exit status.
    int render(const GoldenCase& c, const fs::path& out)
    {
        std::vector<std::string> args = CaseCommand(c, goldenDir(), out);
        args.insert(args.begin(), m_program.string());
        return tq::test::runToEnd(tq::test::Command(args)
                                      .set("TMP", (m_folder / "tmp").string())
                                      .unset("TQINKGFX_TRACE")
                                      .errors((m_folder / "err.txt").string()));
    }

    const tq::test::TempDir m_tmp;
    fs::path m_program, m_folder = m_tmp.path();
};

TEST_F(GoldenStreamTest, EveryCaseRendersItsStoredStream)
{
    std::vector<GoldenCase> cases;
    std::string error;
    ASSERT_TRUE(ReadCases(goldenDir() / "cases.txt", cases, error)) << error;
    ASSERT_FALSE(cases.empty());
    int changed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = m_folder / (c.name + ".prn");
        const int status = render(c, out);
        ASSERT_EQ(status, 0) << ReadFile(m_folder / "err.txt");
        const std::string now = Comparable(ReadFile(out));
        ASSERT_FALSE(now.empty());
        const fs::path stored = goldenDir() / (c.name + ".stream.gz");
        std::string before;
        const bool have = ReadGzip(stored, before);
        if (updating()) {
            if (have && before == now)
                continue;
            ASSERT_TRUE(WriteGzip(stored, now));
            std::printf("golden: %s %s\n", c.name.c_str(), have ? describe(before, now).c_str() : "new");
            ++changed;
            continue;
        }
        ASSERT_TRUE(have) << stored << " missing: run scripts/golden --update";
        EXPECT_TRUE(before == now) << describe(before, now);
    }
    if (updating())
        std::printf("golden: %d of %zu cases written\n", changed, cases.size());
}

// A deflated block of image bytes as one RasterObject.Data record per piece, the last cut
// bytes of the zlib stream left off.
std::string framedImage(const std::string& rows, int level, std::size_t piece, std::size_t cut = 0)
{
    uLongf size = compressBound(uLong(rows.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              uLong(rows.size()), level);
    packed.resize(size - cut);
    const std::string image = "DCRASTER v1.0\nImageBegin\n" + packed + "ImageEnd\n";
    std::string out;
    for (std::size_t at = 0; at < image.size(); at += piece) {
        const std::string data = image.substr(at, piece);
        out += "RasterObject.Data#" + std::to_string(data.size()) + "=" + data + ";";
    }
    return out;
}

// What the comparison forgives and what it does not: the compressor and the record split may
// change, the image rows and the bytes around the records may not.
TEST(GoldenComparable, CompressionAndFramingAreIgnoredImageBytesAreNot)
{
    std::string rows;
    for (int i = 0; i < 5000; ++i)
        rows += char(i * 7 % 251);
    std::string other = rows;
    other[4321] ^= 1;
    const std::string head = "\x1b"
                             "E",
                      tail = "\x1b\x0c";
    const std::string reference = Comparable(head + framedImage(rows, 9, 32768) + tail);

    struct Case {
        const char* what;
        std::string stream;
        bool equal;
    };
    const Case cases[] = {
        {"level 1, small records", head + framedImage(rows, 1, 100) + tail, true},
        {"stored blocks", head + framedImage(rows, 0, 3000) + tail, true},
        {"one row byte changed", head + framedImage(other, 9, 32768) + tail, false},
        {"a byte after the image changed", head + framedImage(rows, 9, 32768) + "\x1b\x0d", false},
        {"a byte before the image changed",
         "\x1b"
         "F" +
             framedImage(rows, 9, 32768) + tail,
         false},
        {"the zlib stream cut short", head + framedImage(rows, 9, 32768, 6) + tail, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Comparable(c.stream) == reference, c.equal) << c.what;
    EXPECT_NE(reference.find(rows), std::string::npos) << "the rows appear inflated";
    EXPECT_EQ(Comparable("\x1b*r plain head-pass bytes"), "\x1b*r plain head-pass bytes");
}

TEST(GoldenComparable, FirstDifferenceNamesTheOffset)
{
    EXPECT_EQ(FirstDifference("abcd", "abcd"), std::string::npos);
    EXPECT_EQ(FirstDifference("abcd", "abXd"), 2u);
    EXPECT_EQ(FirstDifference("abc", "abcd"), 3u);
    EXPECT_EQ(FirstDifference("", "a"), 0u);
}

} // namespace
