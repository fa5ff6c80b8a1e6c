// Whole jobs through the entry points, as the engine runs them: device resets inside a
// document, landscape pages, the shared module, and two devices on two threads.
#include "TestSupport.h"
#include "support/TempDir.h"

#include "entry/DriverEntry.h"
#include "common/GfxLog.h"
#include "entry/ThreadProcessorTable.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tq::gfx {
namespace {
using namespace tq::engine;

std::vector<std::uint8_t> devmodeFor(short duplex, short copies, const std::string& privateOptions = "",
                                     short orientation = DMORIENT_PORTRAIT)
{
    DEVMODEW dm = test::publicDevmode();
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = 254; // 600 x 300 pixels at 600 dpi
    dm.dmPaperLength = 127;
    dm.dmDuplex = duplex;
    dm.dmCopies = copies;
    dm.dmOrientation = orientation;
    test::PrivatePart part;
    part.options = privateOptions;
    return makeDevmode(dm, test::privateBytes(part));
}

bool printPage(DriverHost& host, std::uint8_t shade)
{
    return host.StartPage() && host.DrawRows([&](std::uint32_t, std::uint8_t* row, std::uint32_t width) {
        std::fill(row, row + width * 3, shade);
        return true;
    }) && host.SendPage();
}

TEST(HostTest, DeviceResetKeepsStoredPagesAndNumbering)
{
    log::LogCapture log;
    test::MemoryChannel channel;
    DriverHost host;
    ASSERT_TRUE(host.LoadEnable(&EnableDriver)) << host.Error();
    const auto devmode = devmodeFor(DMDUP_HORIZONTAL, 1);
    ASSERT_TRUE(host.Open(devmode, channel)) << host.Error();
    EXPECT_EQ(host.PageSize().cx, 600);
    EXPECT_EQ(host.PageSize().cy, 300);
    ASSERT_TRUE(host.StartDoc("doc", 7));
    ASSERT_TRUE(printPage(host, 1));
    ASSERT_TRUE(host.Reset(devmode)) << host.Error();
    EXPECT_EQ(ThreadProcessorTable::Size(), 0u); // taken back by the new device
    ASSERT_TRUE(printPage(host, 2));
    ASSERT_TRUE(host.Reset(devmode));
    ASSERT_TRUE(printPage(host, 3));
    const std::string beforeEnd = log.text();
    ASSERT_TRUE(host.EndDoc());
    host.Close();
    EXPECT_EQ(ThreadProcessorTable::Size(), 0u);

    // Page 3 arrived as the third page, and the stored sheet (1, 2) was printed then.
    const auto third = beforeEnd.find("getting page 3");
    ASSERT_NE(third, std::string::npos);
    EXPECT_NE(beforeEnd.find("page 1, 1/1 copies", third), std::string::npos);
    EXPECT_NE(beforeEnd.find("page 2, 1/1 copies", third), std::string::npos);
    EXPECT_NE(log.text().find("page 3, 1/1 copies", beforeEnd.size()), std::string::npos);
    // The prologue and the duplex command went out once, before anything else.
    const std::vector<std::uint8_t> start{0x1B, 0x40, 0x1B, 0x26, 0x6C, 0x53, 0x02};
    ASSERT_GE(channel.bytes.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), channel.bytes.begin()));
    EXPECT_EQ(std::search(channel.bytes.begin() + 1, channel.bytes.end(), start.begin(), start.begin() + 2),
              channel.bytes.end());
}

// A page-image page stays in the surface, uncopied, until the next page is drawn; a page that
// follows prints it first, and a device reset takes a copy of it. Either way the stream is the
// one of pages copied when they arrive.
TEST(HostTest, PagesStayInTheSurfaceUntilItIsDrawnAgain)
{
    struct Case {
        const char* name;
        short copies;
        bool reset;     // between the two pages
        bool copyTaken; // a page's rows were copied out of the surface
    };
    const Case cases[] = {
        {"one copy", 1, false, false},
        {"three copies", 3, false, false},
        {"reset between pages", 1, true, true},
        {"reset, three copies", 3, true, true},
    };
    std::vector<std::uint8_t> oneCopy, threeCopies;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log::LogCapture log;
        test::MemoryChannel channel;
        DriverHost host;
        ASSERT_TRUE(host.LoadEnable(&EnableDriver)) << host.Error();
        test::PrivatePart part;
        part.kind = 101;
        DEVMODEW dm = test::publicDevmode();
        dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperWidth = 254;
        dm.dmPaperLength = 127;
        dm.dmCopies = c.copies;
        const auto devmode = makeDevmode(dm, test::privateBytes(part));
        ASSERT_TRUE(host.Open(devmode, channel)) << host.Error();
        ASSERT_TRUE(host.StartDoc("doc", 7));
        ASSERT_TRUE(printPage(host, 40));
        if (c.reset) {
            ASSERT_TRUE(host.Reset(devmode));
        }
        ASSERT_TRUE(printPage(host, 200));
        ASSERT_TRUE(host.EndDoc());
        host.Close();
        EXPECT_EQ(log.text().find("store page without compressing") != std::string::npos ||
                      log.text().find("page compressed to") != std::string::npos,
                  c.copyTaken)
            << log.text();
        auto& same = c.copies == 1 ? oneCopy : threeCopies;
        if (same.empty()) {
            same = channel.bytes;
        } else {
            EXPECT_EQ(channel.bytes, same);
        }
    }
    EXPECT_GT(threeCopies.size(), 2 * oneCopy.size());
}

TEST(HostTest, EveryPageStartsWhiteAllOver)
{
    // A page of some 28 MB, which the page start erases in bands of rows on several threads.
    DEVMODEW dm = test::publicDevmode();
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = 1700;
    dm.dmPaperLength = 1000;
    test::MemoryChannel channel;
    DriverHost host;
    ASSERT_TRUE(host.LoadEnable(&EnableDriver));
    ASSERT_TRUE(host.Open(makeDevmode(dm, test::privateBytes(test::PrivatePart{})), channel)) << host.Error();
    ASSERT_TRUE(host.StartDoc("doc", 1));
    const SURFOBJ& surface = *host.Surface();
    const auto width = std::size_t(surface.sizlBitmap.cx), height = std::size_t(surface.sizlBitmap.cy);
    ASSERT_GT(width * height * 3, std::size_t(8) << 20);
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(host.StartPage());
        const auto* scan0 = static_cast<const std::uint8_t*>(surface.pvScan0);
        std::size_t dark = 0;
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* row = scan0 + std::int64_t(y) * surface.lDelta;
            dark += std::size_t(std::count_if(row, row + width * 3, [](std::uint8_t v) { return v != 0xFF; }));
        }
        EXPECT_EQ(dark, 0u) << "page " << page;
        // Ink in rows all down the page for the next page start to erase.
        ASSERT_TRUE(host.DrawRows([](std::uint32_t y, std::uint8_t* row, std::uint32_t w) {
            if (y % 97 == 0)
                std::fill(row, row + std::size_t(w) * 3, 0);
            return true;
        }));
        ASSERT_TRUE(host.SendPage());
    }
    ASSERT_TRUE(host.EndDoc());
    host.Close();
}

TEST(HostTest, LandscapePagesAreTurned)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path folder = tmp.path();
    setenv("TMP", folder.c_str(), 1);
    test::MemoryChannel channel;
    DriverHost host;
    ASSERT_TRUE(host.LoadEnable(&EnableDriver));
    ASSERT_TRUE(host.Open(devmodeFor(DMDUP_SIMPLEX, 1, "dump_name=land%d.png", DMORIENT_LANDSCAPE), channel));
    EXPECT_EQ(host.PageSize().cx, 300);
    EXPECT_EQ(host.PageSize().cy, 600);
    ASSERT_TRUE(host.StartDoc("doc", 1));
    ASSERT_TRUE(host.StartPage());
    // A dark mark in the first rows of the landscape surface.
    auto* scan0 = static_cast<std::uint8_t*>(host.Surface()->pvScan0);
    std::fill(scan0, scan0 + host.Surface()->lDelta * 10, 0);
    ASSERT_TRUE(host.SendPage());
    ASSERT_TRUE(host.EndDoc());
    host.Close();
    unsetenv("TMP");

    FIBITMAP* image = FreeImage_Load(FIF_PNG, (folder / "land1.png").c_str(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetWidth(image), 600u);
    EXPECT_EQ(FreeImage_GetHeight(image), 300u);
    // The mark now runs down one side of the page, from top to bottom.
    int darkColumns = 0;
    for (unsigned x = 0; x < 600; ++x) {
        RGBQUAD top{}, bottom{};
        FreeImage_GetPixelColor(image, x, 0, &top);
        FreeImage_GetPixelColor(image, x, 299, &bottom);
        if (top.rgbRed == 0 && bottom.rgbRed == 0)
            ++darkColumns;
    }
    EXPECT_EQ(darkColumns, 10);
    FreeImage_Unload(image);
}

TEST(HostTest, SharedModuleRunsAJob)
{
    const char* bin = std::getenv("TQ_BIN_DIR");
    ASSERT_TRUE(bin) << "TQ_BIN_DIR not set";
    DriverHost missing;
    EXPECT_FALSE(missing.Load(std::string(bin) + "/no-such-driver.so"));
    EXPECT_FALSE(missing.Error().empty());

    test::MemoryChannel channel;
    DriverHost host;
    ASSERT_TRUE(host.Load(std::string(bin) + "/libtqinkgfx.so")) << host.Error();
    ASSERT_TRUE(host.Open(devmodeFor(DMDUP_SIMPLEX, 1, "end_doc=EE"), channel)) << host.Error();
    EXPECT_EQ(host.GdiInfo().ulHorzRes, 600u);
    ASSERT_TRUE(host.StartDoc("doc", 1));
    ASSERT_TRUE(printPage(host, 0x80));
    ASSERT_TRUE(host.EndDoc());
    host.Close();
    ASSERT_GE(channel.bytes.size(), 3u);
    EXPECT_EQ(channel.bytes[0], 0x1B);
    EXPECT_EQ(channel.bytes[1], 0x40);
    EXPECT_EQ(channel.bytes.back(), 0xEE);
}

// Two devices on two threads, each with a device reset inside its document.
TEST(HostTest, TwoDevicesOnTwoThreads)
{
    auto job = [](short copies, std::string& logLines, bool& ok) {
        test::MemoryChannel channel;
        DriverHost host;
        const auto devmode = devmodeFor(DMDUP_SIMPLEX, copies, "end_doc=EE");
        ok = host.LoadEnable(&EnableDriver) && host.Open(devmode, channel) && host.StartDoc("doc", 1) &&
             printPage(host, 1) && host.Reset(devmode) && printPage(host, 2) && printPage(host, 3) && host.EndDoc();
        host.Close();
        ok = ok && channel.bytes.size() >= 3 && channel.bytes[0] == 0x1B && channel.bytes.back() == 0xEE;
        logLines = ok ? "done" : host.Error();
    };
    std::string first, second;
    bool ok1 = false, ok2 = false;
    std::thread a(job, 2, std::ref(first), std::ref(ok1));
    std::thread b(job, 3, std::ref(second), std::ref(ok2));
    a.join();
    b.join();
    EXPECT_TRUE(ok1) << first;
    EXPECT_TRUE(ok2) << second;
    EXPECT_EQ(ThreadProcessorTable::Size(), 0u);
}

} // namespace
} // namespace tq::gfx
