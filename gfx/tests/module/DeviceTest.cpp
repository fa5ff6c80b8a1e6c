// The device built from a DEVMODE: private part, resolutions, paper size, capabilities,
// surface and processor choice.
#include "TestSupport.h"

#include "processors/DocumentProcessInk2.h"
#include "processors/DocumentProcessInk3.h"
#include "entry/DriverEntry.h"
#include "entry/PrinterDevice.h"

#include <gtest/gtest.h>

namespace tq::gfx {
namespace {
using namespace tq::engine;
using test::MemoryChannel;

// Builds devices from a public DEVMODE and optional private bytes, all on one device handle and
// one memory channel. GoogleTest makes a new fixture for each test, so neither is carried over
// from one test to the next.
class DeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<PrinterDevice> make(const DEVMODEW& pub, const std::vector<std::uint8_t>& extra = {})
    {
        // Kept in a member so that the DEVMODE bytes outlive this call; the next make replaces
        // them, so a test should not go on using an earlier device's DEVMODE.
        m_buffer = makeDevmode(pub, extra);
        return PrinterDevice::Create(reinterpret_cast<DEVMODEW*>(m_buffer.data()), nullptr, m_hdev, nullptr,
                                     &m_channel);
    }
    // Runs after the test body, when the devices held in its local variables are already gone, so
    // the handle outlasts them.
    void TearDown() override { EngDeleteDeviceHandle(m_hdev); }

    MemoryChannel m_channel;
    HDEV m_hdev = EngCreateDeviceHandle();
    std::vector<std::uint8_t> m_buffer;
};

TEST_F(DeviceTest, PrivatePartOnlyAtItsExactSize)
{
    // Each value differs from what a device without a private part shows, so every check below can
    // tell whether the part was taken.
    test::PrivatePart part;
    part.kind = 101;
    part.xres = 600;
    part.yres = 300;
    part.pins = 128;
    part.passMode = 4;
    part.noPageLength = 1;
    part.options = "quality=3";
    struct Case {
        std::size_t size;
        bool taken;
    };
    // One byte less and one byte more than 1072 must both be refused as a whole, leaving the
    // defaults; size 0 stands for no private part at all.
    for (const Case c : {Case{0, false}, Case{1071, false}, Case{1072, true}, Case{1073, false}}) {
        SCOPED_TRACE(c.size);
        auto device =
            make(test::publicDevmode(), c.size ? test::privateBytes(part, c.size) : std::vector<std::uint8_t>{});
        ASSERT_TRUE(device);
        EXPECT_EQ(device->kind, c.taken ? 101 : 100);
        EXPECT_EQ(device->deviceXRes, c.taken ? 600 : 1200);
        EXPECT_EQ(device->deviceYRes, c.taken ? 300 : 1200);
        EXPECT_EQ(device->pins, c.taken ? 128 : 416);
        EXPECT_EQ(device->passMode, c.taken ? 4 : 0);
        EXPECT_EQ(device->noPageLength, c.taken);
        EXPECT_EQ(device->options.find("quality=3") != std::string::npos, c.taken);
        // The private text goes between the entries made from the public part and the time stamp,
        // and nothing is left in its place when the part is refused.
        EXPECT_EQ(device->options, c.taken ? "scale=100:copies=1:duplex=0:quality=3:time_stamp=1"
                                           : "scale=100:copies=1:duplex=0:time_stamp=1");
    }
}

TEST_F(DeviceTest, OptionTextWithoutItsNulIsCutAtItsField)
{
    test::PrivatePart part;
    // Fills the field to its last character, leaving no room for a terminator. Exactly 1024
    // characters must come back, with the time stamp still added after them.
    part.options = std::string(1024, 'x');
    auto device = make(test::publicDevmode(), test::privateBytes(part));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->options, "scale=100:copies=1:duplex=0:" + std::string(1024, 'x') + ":time_stamp=1");
}

TEST_F(DeviceTest, DevmodeOptionText)
{
    struct Case {
        short duplex;
        short collate;
        short copies;
        const char* text;
    };
    // The duplex numbers are not those of the DEVMODE: vertical gives 2 and horizontal gives 1.
    // Collate is written only for the value 1; a value of 2 leaves the entry out just as 0 does.
    const Case cases[] = {
        {DMDUP_SIMPLEX, 0, 1, "scale=100:copies=1:duplex=0:time_stamp=1"},
        {DMDUP_VERTICAL, 1, 2, "scale=100:copies=2:duplex=2:collate=1:time_stamp=1"},
        {DMDUP_HORIZONTAL, 2, 3, "scale=100:copies=3:duplex=1:time_stamp=1"},
    };
    for (const auto& c : cases) {
        DEVMODEW dm = test::publicDevmode();
        dm.dmDuplex = c.duplex;
        dm.dmCollate = c.collate;
        dm.dmCopies = c.copies;
        auto device = make(dm);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->options, c.text);
    }
}

TEST_F(DeviceTest, ResolutionRules)
{
    struct Case {
        short quality;
        short yres;
        std::uint16_t kind;
        std::uint16_t xdpi, ydpi, passMode;
    };
    // The named qualities are negative numbers, and -5 is none of them, so it falls back to 600
    // dpi. A positive y resolution beside a named quality replaces it: DMRES_HIGH with 300 gives
    // 300 x 300 and pass mode 0 instead of 2. A positive quality with no y resolution counts for
    // both directions, as 150 does. Kind 0 means that no private part is attached.
    const Case cases[] = {
        {DMRES_HIGH, 0, 0, 600, 600, 2},
        {DMRES_HIGH, 300, 0, 300, 300, 0},
        {DMRES_MEDIUM, 0, 0, 600, 600, 3},
        {DMRES_LOW, 0, 0, 300, 600, 0},
        {DMRES_DRAFT, 0, 0, 300, 600, 0},
        {0, 0, 0, 600, 600, 0},
        {-5, 0, 0, 600, 600, 0},
        {150, 0, 0, 150, 150, 0},
        {500, 0, 0, 600, 600, 0},   // head-pass printers: 1200 / 500 is no whole divisor
        {500, 0, 101, 500, 500, 0}, // page-image printers take any resolution
        // Black and red print through the same head passes: 100 and 60 dpi would go out as
        // columns a printer reads at 600 dpi.
        {100, 0, 103, 600, 600, 0},
        {60, 0, 103, 600, 600, 0},
        {300, 0, 103, 300, 300, 0},
        {1200, 150, 103, 1200, 150, 0},
        {1200, 600, 0, 1200, 600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality << "/" << c.yres << " kind " << c.kind);
        DEVMODEW dm = test::publicDevmode();
        dm.dmPrintQuality = c.quality;
        dm.dmYResolution = c.yres;
        test::PrivatePart part;
        part.kind = c.kind;
        part.passMode = 0;
        auto device = make(dm, c.kind ? test::privateBytes(part) : std::vector<std::uint8_t>{});
        ASSERT_TRUE(device);
        EXPECT_EQ(device->xdpi, c.xdpi);
        EXPECT_EQ(device->ydpi, c.ydpi);
        // With a private part the pass mode is set there by the test itself, so it says nothing
        // about the quality.
        if (!c.kind) {
            EXPECT_EQ(device->passMode, c.passMode);
        }
    }
}

TEST_F(DeviceTest, PaperFromTheFormAndPageSizes)
{
    DEVMODEW dm = test::publicDevmode(); // no paper width or length: the A4 form
    auto device = make(dm);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Devmode().dmPaperWidth, 2100);
    EXPECT_EQ(device->Devmode().dmPaperLength, 2970);
    // Sizes are in tenths of a millimetre and are rounded to the nearest pixel: 2100 / 254 * 600
    // is 4960.6, so 4961, and 2970 / 254 * 600 is 7015.7, so 7016.
    EXPECT_EQ(device->width, 4961u);
    EXPECT_EQ(device->height, 7016u);
    // The page length is in rows of 1200 to the inch, not in image rows: 2970 / 254 * 1200 is
    // 14031.5, so 14032. Landscape below leaves it unchanged, as the sheet is still fed the same
    // way.
    EXPECT_EQ(device->MakeJobParams().pageLengthRows, 14032u);

    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmPrintQuality = DMRES_LOW; // 300 x 600
    dm.dmYResolution = 0;
    dm.dmScale = 50;
    device = make(dm);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->width, 7016u); // long side across at ydpi
    // The short side now runs down the image at the x resolution: 2100 / 254 * 300 is 2480.3.
    EXPECT_EQ(device->height, 2480u);
    EXPECT_EQ(device->MakeJobParams().pageLengthRows, 14032u);
    const GDIINFO gdi = device->MakeGdiInfo();
    // At 50 % the page seems twice as large to the application, 594 mm instead of 297, while its
    // pixel count stays the same; the logical resolution is halved to match.
    EXPECT_EQ(gdi.ulHorzSize, 2970u * 10 / 50);
    EXPECT_EQ(gdi.ulVertSize, 2100u * 10 / 50);
    EXPECT_EQ(gdi.ulLogPixelsX, 300u); // 50 % of 600, the x and y resolutions exchanged
    EXPECT_EQ(gdi.ulLogPixelsY, 150u);
    EXPECT_EQ(gdi.ulHorzRes, 7016u);
    EXPECT_EQ(gdi.ulHTOutputFormat, HT_FORMAT_24BPP);
    EXPECT_EQ(gdi.ulNumColors, ULONG(-1));
    EXPECT_EQ(device->MakeDevInfo().iDitherFormat, BMF_24BPP);

    // Explicit sizes win over the form; no page length when the printer has none.
    dm = test::publicDevmode();
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmPaperWidth = 800;
    dm.dmPaperLength = 1000;
    test::PrivatePart part;
    part.noPageLength = 1;
    device = make(dm, test::privateBytes(part));
    // 800 / 254 * 600 is 1889.8; the A4 form would have given 4961.
    EXPECT_EQ(device->width, 1890u);
    EXPECT_EQ(device->MakeJobParams().pageLengthRows, 0u);
}

TEST_F(DeviceTest, BadDevmodesFailCleanly)
{
    // A zero scale counts as 100 % in the capabilities.
    DEVMODEW dm = test::publicDevmode();
    // Taken literally, it would be a divisor of zero in the page size; the 210 mm expected is the
    // unscaled A4 width.
    dm.dmScale = 0;
    auto device = make(dm);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->MakeGdiInfo().ulHorzSize, 210u); // millimetres

    // Too short to say what it holds.
    dm = test::publicDevmode();
    // 40 bytes end inside the device name, before the size fields themselves.
    dm.dmSize = 40;
    EXPECT_FALSE(PrinterDevice::Create(&dm, nullptr, m_hdev, nullptr, &m_channel));
    EXPECT_FALSE(PrinterDevice::Create(nullptr, nullptr, m_hdev, nullptr, &m_channel));

    // An older, shorter public part: the private part follows it.
    test::PrivatePart part;
    part.kind = 101;
    auto full = makeDevmode(test::publicDevmode(), test::privateBytes(part));
    // Cuts the last 64 of the 220 public bytes, so the private part now begins at 156. dmSize has
    // to say so, since the start of the private part is found from it.
    std::vector<std::uint8_t> shorter(full.begin(), full.begin() + 156);
    shorter.insert(shorter.end(), full.begin() + 220, full.end());
    reinterpret_cast<DEVMODEW*>(shorter.data())->dmSize = 156;
    auto old = PrinterDevice::Create(reinterpret_cast<DEVMODEW*>(shorter.data()), nullptr, m_hdev, nullptr, &m_channel);
    ASSERT_TRUE(old);
    // Without a private part the kind would be 100, so 101 shows that it was found at its new
    // place.
    EXPECT_EQ(old->kind, 101);

    // Paper too large for a surface, an unknown form, a negative size: no surface.
    for (auto [w, l] : {std::pair<short, short>{32000, 32000}, {0, 0}, {-2100, 2970}}) {
        dm = test::publicDevmode();
        // With a form name that is not known, the size 0 x 0 cannot be filled in from a form.
        engine::widen("No such form", dm.dmFormName, CCHFORMNAME);
        dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperWidth = w;
        dm.dmPaperLength = l;
        // At 1200 dpi a side of 32000 is about 151181 pixels, so the surface would take some 68 GB
        // at three bytes a pixel.
        dm.dmPrintQuality = 1200;
        dm.dmYResolution = 1200;
        auto huge = make(dm);
        // Creating the device still succeeds; the bad size is refused only when the surface is
        // asked for.
        ASSERT_TRUE(huge);
        EXPECT_EQ(huge->EnableSurface(), nullptr);
    }
}

TEST_F(DeviceTest, ProcessorByKind)
{
    struct Case {
        std::uint16_t kind;
        const char* options;
        char expected;
    };
    // Kind 0 in a private part is handled like 100. Of the texts for kind 103, only "mono=1" moves
    // it to the Ink1 processor; 0 or a missing value keeps Ink3.
    const Case cases[] = {
        {100, "", '1'},       {0, "", '1'},         {101, "", '2'},      {103, "", '3'},
        {103, "mono=0", '3'}, {103, "mono=1", '1'}, {103, "mono=", '3'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.options);
        test::PrivatePart part;
        part.kind = c.kind;
        part.options = c.options;
        auto device = make(test::publicDevmode(), test::privateBytes(part));
        ASSERT_TRUE(device);
        // Comes before the look at the processor, so the choice is checked as it stands once the
        // surface is enabled.
        ASSERT_NE(device->EnableSurface(), nullptr);
        DocumentProcess* p = device->processor.get();
        // Ink1 is asked last, so an object that also passes as Ink2 or Ink3 is reported as that
        // class.
        const char kind = dynamic_cast<DocumentProcessInk2*>(p)   ? '2'
                          : dynamic_cast<DocumentProcessInk3*>(p) ? '3'
                          : dynamic_cast<DocumentProcessInk1*>(p) ? '1'
                                                                  : '?';
        EXPECT_EQ(kind, c.expected);
        SURFOBJ* so = EngLockSurface(device->hsurf);
        // Rows are padded to a multiple of four bytes: 4961 * 3 is 14883, which becomes 14884.
        EXPECT_EQ(so->lDelta, LONG((4961 * 3 + 3) & ~3));
        EXPECT_EQ(so->dhpdev, nullptr); // the host records the device on its handle
        device->DisableSurface();
    }
}

TEST(DriverEntryTest, EnableDriverAndQuery)
{
    DRVENABLEDATA data{};
    // Cleared first, so that the error read below can only come from the refused call.
    EngSetLastError(0);
    // Eight bytes cannot hold the two counts and the table pointer, so the structure is refused.
    EXPECT_EQ(EnableDriver(0, 8, &data), FALSE);
    EXPECT_EQ(EngGetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(EnableDriver(0, sizeof data, &data), TRUE);
    EXPECT_EQ(data.iDriverVersion, 0x30000u);
    EXPECT_EQ(data.c, 9u);

    DWORD value = 0, needed = 0;
    EXPECT_EQ(QueryDriverInfo(1, &value, 4, &needed), TRUE);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(needed, 4u);
    // A null buffer of size 0 is a valid way to ask for the needed size alone.
    EXPECT_EQ(QueryDriverInfo(1, nullptr, 0, &needed), TRUE);
    // Query 1 is answered and 2 is not; FALSE tells the caller so.
    EXPECT_EQ(QueryDriverInfo(2, &value, 4, &needed), FALSE);
}

} // namespace
} // namespace tq::gfx
