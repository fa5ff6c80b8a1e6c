// Copies of the head-pass processors: a page's passes are made once and sent again for its
// copies, and the stream is the one that making every copy anew gives.
#include "TestSupport.h"

#include "processors/DocumentProcessInk3.h"
#include "common/GfxLog.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tq::gfx {
namespace {

// A processor whose passes kept for copies may take budget bytes in all; 0 makes every copy anew.
template <class Processor> class Budgeted : public Processor {
public:
    Budgeted(const JobParams& params, std::size_t budget)
        : Processor(params)
        , m_budget(budget)
    {
    }

protected:
    std::size_t KeptPassesBudget() const override { return m_budget; }

private:
    std::size_t m_budget;
};

// A colour page with black and red dots placed by its number, so that no two pages are alike.
struct ColourPage {
    explicit ColourPage(int number)
        : pixels(std::size_t(pitch) * height, 0xFF)
    {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) {
                std::uint8_t* p = &pixels[std::size_t(y) * pitch + x * 3]; // blue, green, red
                if ((x * 7 + y * 3 + unsigned(number)) % 11 == 0)
                    p[0] = p[1] = p[2] = 0;
                else if ((x + y * 5 + unsigned(number)) % 13 == 0)
                    p[0] = p[1] = 0;
            }
        image.bits = pixels.data();
        image.width = width;
        image.height = height;
        image.pitch = pitch;
        image.xdpi = image.ydpi = 600;
        image.bitsPerPixel = 24;
    }
    static constexpr std::uint32_t width = 40, height = 70;
    static constexpr std::int32_t pitch = 120;
    std::vector<std::uint8_t> pixels;
    PageImage image;
};

struct Job {
    int kind;
    std::uint16_t passMode;
    int copies;
    bool collate;
    std::string options;
    int pages;
};

struct Printed {
    std::vector<std::uint8_t> bytes;
    std::string log;
};

Printed print(const Job& job, std::size_t budget)
{
    log::LogCapture log;
    test::MemoryChannel channel;
    JobParams params;
    params.write = &WriteToPrinter;
    params.writeContext = &channel;
    params.pins = 64; // bands of 32 rows: several passes a page
    params.pageLengthRows = 1000;
    params.passMode = job.passMode;
    const std::string options =
        "copies=" + std::to_string(job.copies) + (job.collate ? ":collate=1" : "") + job.options;
    params.options = options.c_str();
    std::unique_ptr<DocumentProcess> processor;
    if (job.kind == 103)
        processor = std::make_unique<Budgeted<DocumentProcessInk3>>(params, budget);
    else
        processor = std::make_unique<Budgeted<DocumentProcessInk1>>(params, budget);
    processor->StartDoc();
    for (int i = 1; i <= job.pages; ++i)
        processor->ProcessPage(ColourPage(i).image);
    processor->EndDoc();
    return {channel.bytes, log.text()};
}

int count(const std::string& text, const std::string& line)
{
    int n = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

TEST(CopiesTest, KeptPassesGiveTheStreamOfCopiesMadeAnew)
{
    const Job jobs[] = {
        {100, 0, 3, false, "", 3},
        {100, 2, 3, true, ":use_locpos=1:start_page=AA01:end_page=BB", 3},
        {100, 4, 2, false, ":duplex=1", 3},
        {100, 1, 2, false, ":duplex=2:nouse_eject=1", 4},
        {100, 5, 2, true, ":duplex=2:time_stamp=900000005:band_hint=1:prefer_unidir=1", 3},
        {103, 0, 3, false, "", 2},
        {103, 3, 2, true, ":dup_red=1:use_locpos=1:band_hint=1", 3},
        {103, 0, 2, false, ":duplex=2", 3},
        {103, 2, 2, true, ":duplex=2:dup_red=1", 3},
        {103, 4, 4, true, ":duplex=1:threshold=128", 2},
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(::testing::Message() << "kind " << job.kind << ", mode " << job.passMode << ", " << job.copies
                                          << (job.collate ? " collated" : "") << job.options);
        const Printed anew = print(job, 0);
        ASSERT_FALSE(anew.bytes.empty());
        EXPECT_EQ(count(anew.log, "passes sent again"), 0);

        const Printed kept = print(job, 1 << 20);
        EXPECT_TRUE(kept.bytes == anew.bytes);
        EXPECT_EQ(count(kept.log, "passes sent again"), (job.copies - 1) * job.pages);

        // Room for the first page's passes alone: the pages that do not fit are made anew for
        // every copy; in a collated job, where every page stays stored, that is all the others.
        unsigned long long first = 0;
        const auto at = kept.log.find("passes kept for the copies: ");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(kept.log.c_str() + at, "passes kept for the copies: %llu", &first), 1);
        const Printed one = print(job, std::size_t(first));
        EXPECT_TRUE(one.bytes == anew.bytes);
        if (job.collate) {
            EXPECT_EQ(count(one.log, "passes sent again"), job.copies - 1);
        }
    }
}

} // namespace
} // namespace tq::gfx
