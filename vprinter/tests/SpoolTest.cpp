// Print data becomes job files and PNG pages.
#include "TestSupport.h"

#include "print/JobSpool.h"
#include "print/PngWriter.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace tq::vprinter::test {
namespace {

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// Walks the chunks, checks every CRC, and returns the inflated image data.
std::vector<std::uint8_t> pngRows(const std::vector<std::uint8_t>& png, std::uint32_t& w, std::uint32_t& h,
                                  std::uint8_t& colour)
{
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t n = be32(png, at);
        std::string type(png.begin() + std::ptrdiff_t(at + 4), png.begin() + std::ptrdiff_t(at + 8));
        EXPECT_EQ(crc32(crc32(0, Z_NULL, 0), png.data() + at + 4, n + 4), be32(png, at + 8 + n)) << type;
        if (type == "IHDR") {
            w = be32(png, at + 8);
            h = be32(png, at + 12);
            colour = png[at + 17];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), png.begin() + std::ptrdiff_t(at + 8), png.begin() + std::ptrdiff_t(at + 8 + n));
        }
        at += 12 + n;
    }
    std::vector<std::uint8_t> rows(1 << 16);
    uLongf size = uLongf(rows.size());
    EXPECT_EQ(uncompress(rows.data(), &size, idat.data(), uLong(idat.size())), Z_OK);
    rows.resize(size);
    return rows;
}

TEST(PngWriterTest, RowsArriveFilteredAndUnchanged)
{
    PageImage page;
    page.width = 3;
    page.height = 2;
    page.format = PixelFormat::Rgb24;
    page.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::uint8_t> png = encodePng(page);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(formatHexBytes({png.begin(), png.begin() + 8}), "89 50 4E 47 0D 0A 1A 0A");
    std::uint32_t w = 0, h = 0;
    std::uint8_t colour = 9;
    std::vector<std::uint8_t> rows = pngRows(png, w, h, colour);
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(colour, 2);
    std::vector<std::uint8_t> expected{0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(rows, expected);
}

TEST(PngWriterTest, InvalidImageWritesNothing)
{
    PageImage page;
    page.width = 4;
    page.height = 4;
    page.pixels.resize(15); // one byte short
    EXPECT_TRUE(encodePng(page).empty());
    EXPECT_TRUE(encodePng(PageImage{}).empty());
}

// Reads streams that start with "FAKE"; every following byte is one grey page.
class FakeEngine : public PrintEngine {
public:
    std::string_view name() const override { return "fake"; }
    bool recognises(std::span<const std::uint8_t> job) const override
    {
        return job.size() >= 4 && std::string(job.begin(), job.begin() + 4) == "FAKE";
    }
    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        int pages = 0;
        for (std::size_t i = 4; i < job.size(); ++i) {
            PageImage page;
            page.width = page.height = 2;
            page.pixels.assign(4, job[i]);
            if (!sink.addPage(page))
                return -1;
            ++pages;
        }
        return pages;
    }
};

TEST(JobSpoolTest, EngineTurnsTheJobIntoPages)
{
    TempFolder dir;
    EngineRegistry engines;
    engines.add(std::make_unique<FakeEngine>());
    JobSpool spool(dir.file("out"), engines);
    std::vector<std::uint8_t> job{'F', 'A', 'K', 'E', 10, 20, 30};
    spool.printData(std::span(job).first(5));
    spool.printData(std::span(job).subspan(5));
    EXPECT_EQ(spool.endJob(7), 3);
    EXPECT_EQ(readFile(dir.file("out/job-0007.prn")), job);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(std::filesystem::exists(dir.file("out/" + JobSpool::pageFileName(7, p)))) << p;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/" + JobSpool::pageFileName(7, 4))));
}

TEST(JobSpoolTest, UnknownStreamIsKeptAndCountsOneSheet)
{
    TempFolder dir;
    EngineRegistry engines;
    engines.add(std::make_unique<FakeEngine>());
    JobSpool spool(dir.path(), engines);
    EXPECT_EQ(spool.endJob(1), 0) << "no data, no job";
    std::vector<std::uint8_t> job{0x1B, 0x40, 0x0C};
    spool.printData(job);
    EXPECT_EQ(spool.endJob(2), 1);
    EXPECT_EQ(readFile(dir.file("job-0002.prn")), job);
}

// Outputs are written by temporary file and rename under umask 000: links planted under their
// names are replaced, never written through, and every file and the folder are the user's.
TEST(JobSpoolTest, OutputsReplacePlantedLinksAndAreTheUsersAlone)
{
    TempFolder dir;
    const mode_t old = ::umask(0);
    std::filesystem::create_directory(dir.file("out"));
    ::chmod(dir.file("out").c_str(), 0777);
    { std::ofstream(dir.file("target")) << "precious"; }
    for (const std::string& name : {JobSpool::jobFileName(7), JobSpool::pageFileName(7, 1)})
        std::filesystem::create_symlink(dir.file("target"), dir.file("out/" + name));
    EngineRegistry engines;
    engines.add(std::make_unique<FakeEngine>());
    JobSpool spool(dir.file("out"), engines);
    std::vector<std::uint8_t> job{'F', 'A', 'K', 'E', 10};
    spool.printData(job);
    EXPECT_EQ(spool.endJob(7), 1);
    ::umask(old);
    EXPECT_EQ(readFile(dir.file("target")), std::vector<std::uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_EQ(readFile(dir.file("out/job-0007.prn")), job);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) {
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << entry.path();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << entry.path();
    }
}

// A job is spooled to disk as it comes and one over the cap is dropped whole: no pages, no
// raw file, no spool file left behind; the next job prints again.
TEST(JobSpoolTest, JobOverTheCapIsDropped)
{
    TempFolder dir;
    EngineRegistry engines;
    engines.add(std::make_unique<FakeEngine>());
    JobSpool spool(dir.path(), engines, 8);
    const std::vector<std::uint8_t> piece{'F', 'A', 'K', 'E', 1};
    spool.printData(piece);
    spool.printData(piece);
    EXPECT_EQ(spool.endJob(1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    spool.printData(piece);
    EXPECT_EQ(spool.endJob(2), 1);
    EXPECT_EQ(readFile(dir.file(JobSpool::jobFileName(2))), piece);
}

} // namespace
} // namespace tq::vprinter::test
