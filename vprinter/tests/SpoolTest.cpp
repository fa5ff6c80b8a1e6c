// Print data becomes job files and PNG pages.
#include "TestSupport.h"

#include "print/JobSpool.h"
#include "print/PngWriter.h"
#include "print/PrintQueue.h"

#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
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

bool startsWith(std::span<const std::uint8_t> job, std::string_view tag)
{
    return job.size() >= tag.size() && std::equal(tag.begin(), tag.end(), job.begin());
}

// A 2 x 2 page of one grey value.
PageImage greyPage(std::uint8_t value)
{
    PageImage page;
    page.width = page.height = 2;
    page.pixels.assign(4, value);
    return page;
}

// Reads streams that start with "FAKE"; every following byte is one grey page.
class FakeEngine : public PrintEngine {
public:
    std::string_view name() const override { return "fake"; }
    bool recognises(std::span<const std::uint8_t> job) const override { return startsWith(job, "FAKE"); }
    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        int pages = 0;
        for (std::size_t i = 4; i < job.size(); ++i) {
            if (!sink.addPage(greyPage(job[i])))
                return -1;
            ++pages;
        }
        return pages;
    }
};

TEST(JobSpoolTest, EngineTurnsTheJobIntoPages)
{
    TempDir dir;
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
    TempDir dir;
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
    TempDir dir;
    const mode_t old = ::umask(0);
    std::filesystem::create_directory(dir.file("out"));
    ::chmod(dir.file("out").c_str(), 0777);
    {
        std::ofstream(dir.file("target")) << "precious";
    }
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
    TempDir dir;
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

// Reads streams that start with "GATE", one grey page per following byte, each page once the
// test lets it through (or the printer stops).
class GatedEngine : public PrintEngine {
public:
    std::string_view name() const override { return "gated"; }
    bool recognises(std::span<const std::uint8_t> job) const override { return startsWith(job, "GATE"); }
    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        int pages = 0;
        for (std::size_t i = 4; i < job.size(); ++i) {
            std::unique_lock<std::mutex> lock(m_lock);
            // Polls for the stop: the printer does not wake the engine.
            while (m_printed >= m_allowed && !sink.stopped())
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
            if (sink.stopped())
                return pages;
            if (!sink.addPage(greyPage(job[i])))
                return -1;
            ++pages;
            ++m_printed;
            m_changed.notify_all();
        }
        return pages;
    }
    void allow(int pages)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_allowed = pages;
        m_changed.notify_all();
    }
    // Waits (bounded, a guard against a hang) until this many pages have printed in all.
    bool waitPrinted(int pages)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_printed >= pages; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_allowed = 0;
    int m_printed = 0;
};

TEST(PrintQueueTest, JobsPrintInTurnOnTheirOwnThreadAndAStopEndsTheOneInPrint)
{
    TempDir dir;
    EngineRegistry engines;
    auto gated = std::make_unique<GatedEngine>();
    GatedEngine& engine = *gated;
    engines.add(std::move(gated));
    std::mutex lock;
    std::vector<std::pair<std::uint32_t, int>> printed;
    PrintQueue queue(dir.path(), engines, [&](std::uint32_t job, int pages) {
        std::lock_guard<std::mutex> l(lock);
        printed.emplace_back(job, pages);
    });
    const std::vector<std::uint8_t> jobs[] = {
        {'G', 'A', 'T', 'E', 1, 2}, {'G', 'A', 'T', 'E', 3, 4, 5}, {'G', 'A', 'T', 'E', 6}};
    // The link hands over every job at once: none waits for the one before to print.
    for (std::uint32_t n = 1; n <= 3; ++n) {
        queue.printData(jobs[n - 1]);
        EXPECT_EQ(queue.endJob(n), PrintDataSink::kPrintsLater);
    }
    EXPECT_EQ(queue.endJob(4), 0) << "no data, no job";
    engine.allow(3); // the first job and one page of the second
    ASSERT_TRUE(engine.waitPrinted(3));
    queue.stop();

    const std::vector<std::pair<std::uint32_t, int>> expected{{1, 2}, {2, 1}, {3, 0}};
    EXPECT_EQ(printed, expected);
    for (std::uint32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(readFile(dir.file(JobSpool::jobFileName(n))), jobs[n - 1]) << "job " << n;
    for (const auto& [job, page, exists] : {std::tuple{1u, 2, true}, {2u, 1, true}, {2u, 2, false}, {3u, 1, false}})
        EXPECT_EQ(std::filesystem::exists(dir.file(JobSpool::pageFileName(job, page))), exists)
            << "job " << job << " page " << page;
}

} // namespace
} // namespace tq::vprinter::test
