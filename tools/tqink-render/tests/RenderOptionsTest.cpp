// tqink-render's command line and the DEVMODE it builds.
#include <RenderOptions.h>

#include <Ddi.h>
#include <EngServices.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace tq::render {
namespace {
using namespace tq::engine;
using Args = std::vector<std::string>;

// Completes a command line with an output and an image, so that a case succeeds or fails by its
// extra options alone. Those come first and must bring their own values, since the next word after
// them is -o.
Args with(Args extra)
{
    extra.insert(extra.end(), {"-o", "out.prn", "page.png"});
    return extra;
}

// Each command line is parsed afresh and handed to its own check, which looks at the fields that
// line concerns.
TEST(RenderOptionsTest, EveryOptionReachesItsField)
{
    struct Case {
        Args args;
        std::function<void(const RenderOptions&)> check;
    };
    const Case cases[] = {
        {with({}),
         [](auto& o) {
             // With no options beyond output and image, these are the defaults: kind 100, 600 dpi
             // and A4.
             EXPECT_EQ(o.kind, 100);
             EXPECT_EQ(o.printQuality, 600);
             EXPECT_EQ(o.paperName, "A4");
         }},
        {with({"--kind", "103"}), [](auto& o) { EXPECT_EQ(o.kind, 103); }},
        {with({"--dpi", "300"}),
         [](auto& o) {
             // One number stands for both axes; the next case gives them separately.
             EXPECT_EQ(o.printQuality, 300);
             EXPECT_EQ(o.yResolution, 300);
         }},
        {with({"--dpi", "300x600"}),
         [](auto& o) {
             EXPECT_EQ(o.printQuality, 300);
             EXPECT_EQ(o.yResolution, 600);
         }},
        {with({"--quality", "draft"}),
         [](auto& o) {
             // A named quality is one of the negative DMRES values, which share the field with a
             // resolution in dpi. The vertical resolution stays 0, as no number was given for it.
             EXPECT_EQ(o.printQuality, DMRES_DRAFT);
             EXPECT_EQ(o.yResolution, 0);
         }},
        {with({"--quality", "high"}), [](auto& o) { EXPECT_EQ(o.printQuality, DMRES_HIGH); }},
        {with({"--head-dpi", "600x300", "--pins", "128", "--pass-mode", "3"}),
         [](auto& o) {
             EXPECT_EQ(o.headXRes, 600);
             EXPECT_EQ(o.headYRes, 300);
             EXPECT_EQ(o.pins, 128);
             EXPECT_EQ(o.passMode, 3);
         }},
        {with({"--paper", "50.8x25.4mm"}),
         [](auto& o) {
             EXPECT_DOUBLE_EQ(o.paperWidthMm, 50.8);
             EXPECT_DOUBLE_EQ(o.paperLengthMm, 25.4);
         }},
        {with({"--paper", "Invoice 241 x 93.1 mm"}),
         [](auto& o) {
             // The text ends like a size but starts with a word, so it is kept whole as a form
             // name, and the width stays 0.
             EXPECT_EQ(o.paperName, "Invoice 241 x 93.1 mm");
             EXPECT_EQ(o.paperWidthMm, 0);
         }},
        {with({"--landscape", "--copies", "3", "--collate", "--duplex", "long"}),
         [](auto& o) {
             EXPECT_TRUE(o.landscape);
             EXPECT_EQ(o.copies, 3);
             EXPECT_TRUE(o.collate);
             // Long-edge binding is DMDUP_VERTICAL and short-edge binding DMDUP_HORIZONTAL; the
             // names are easily swapped.
             EXPECT_EQ(o.duplex, DMDUP_VERTICAL);
         }},
        {with({"--duplex", "short"}), [](auto& o) { EXPECT_EQ(o.duplex, DMDUP_HORIZONTAL); }},
        {with({"--duplex", "none", "--options", "mono=1:threshold=9", "--no-page-length", "--fit"}),
         [](auto& o) {
             EXPECT_EQ(o.duplex, DMDUP_SIMPLEX);
             EXPECT_EQ(o.privateOptions, "mono=1:threshold=9");
             EXPECT_TRUE(o.noPageLength);
             EXPECT_TRUE(o.fit);
         }},
        {{"-o", "-", "a.png", "b.tif"},
         [](auto& o) {
             // A lone dash after -o is taken as the output's name, not as an option, and the two
             // words after it are both images.
             EXPECT_EQ(o.output, "-");
             EXPECT_EQ(o.images.size(), 2u);
         }},
        {{"--printer", "ZT-408 Office", "a.png"}, [](auto& o) { EXPECT_EQ(o.printer, "ZT-408 Office"); }},
        {with({"--copies", "9999"}), [](auto& o) { EXPECT_EQ(o.copies, 9999); }},
        // --help and --version need nothing else, and win over what cannot be parsed after them.
        {{"--help", "--frobnicate"}, [](auto& o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](auto& o) { EXPECT_TRUE(o.help); }},
        {{"--version"},
         [](auto& o) {
             EXPECT_TRUE(o.version);
             EXPECT_FALSE(o.help);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        const auto options = ParseArguments(c.args, error);
        // The parse result must be asserted before the check runs, because the next line
        // dereferences it.
        ASSERT_TRUE(options) << error;
        c.check(*options);
    }
}

TEST(RenderOptionsTest, BadCommandLinesAreRefused)
{
    // Some limits come from where the value ends up. A pass mode is stored in one byte, so 256
    // does not fit. The private part has 1072 - 48 = 1024 bytes from the option text on, so 1024
    // characters would leave no room for the closing zero. A form name in a DEVMODE has 32
    // characters, fewer than the 40 given here.
    const Args cases[] = {
        {"-o", "out.prn"},                               // no image
        {"page.png"},                                    // no output
        {"-o", "out.prn", "--printer", "P", "page.png"}, // two outputs
        {"-o"},
        with({"--kind", "x"}),
        with({"--dpi", "0"}),
        with({"--dpi", "300x"}),
        with({"--quality", "best"}),
        with({"--head-dpi", "600"}),
        with({"--pins", "0"}),
        with({"--pass-mode", "256"}),
        with({"--paper", "0x25mm"}),
        with({"--paper", "-5x10mm"}),
        with({"--paper", "50,8x25.4mm"}),
        with({"--paper", std::string(40, 'A')}),
        with({"--copies", "0"}),
        with({"--copies", "10000"}), // more than a spooler takes
        with({"--duplex", "sideways"}),
        with({"--options", std::string(1024, 'x')}),
        with({"--frobnicate"}),
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::string error;
        EXPECT_FALSE(ParseArguments(args, error));
        // A refusal has to bring a message too, as that is what tells the user which argument was
        // wrong.
        EXPECT_FALSE(error.empty());
    }
}

// Sets nearly every option to a value unlike its default, so a field that was left out or written
// at the wrong offset shows up.
TEST(RenderOptionsTest, DevmodeCarriesThePublicAndPrivateParts)
{
    std::string error;
    const auto options = ParseArguments(
        {"--kind",      "103",   "--dpi",     "300x600",     "--head-dpi",       "600x300",   "--pins",  "128",
         "--pass-mode", "4",     "--paper",   "50.8x25.4mm", "--landscape",      "--copies",  "2",       "--collate",
         "--duplex",    "short", "--options", "mono=1",      "--no-page-length", "--printer", "Counter", "a.png"},
        error);
    ASSERT_TRUE(options) << error;
    const auto devmode = BuildDevmode(*options);
    // The block is the 220-byte public DEVMODEW followed directly by 1072 private bytes, the same
    // two numbers that dmSize and dmDriverExtra must report.
    ASSERT_EQ(devmode.size(), 220u + 1072u);
    DEVMODEW dm;
    // The bytes are copied into a real DEVMODEW because a byte vector's storage should not be read
    // through a pointer to another type.
    std::memcpy(&dm, devmode.data(), sizeof dm);
    EXPECT_EQ(dm.dmSize, 220);
    EXPECT_EQ(dm.dmDriverExtra, 1072);
    EXPECT_EQ(narrow(dm.dmDeviceName, CCHDEVICENAME), "Counter");
    EXPECT_EQ(dm.dmPrintQuality, 300);
    EXPECT_EQ(dm.dmYResolution, 600);
    // 50.8 mm becomes 508 and 25.4 mm becomes 254.
    EXPECT_EQ(dm.dmPaperWidth, 508); // tenths of a millimetre
    EXPECT_EQ(dm.dmPaperLength, 254);
    // A reader of a DEVMODE goes by dmFields to know which members are set, so sizes without these
    // two bits could be ignored.
    EXPECT_TRUE((dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH));
    EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(dm.dmCopies, 2);
    EXPECT_EQ(dm.dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(dm.dmDuplex, DMDUP_HORIZONTAL);
    // Offsets below count from the start of the private part, not of the whole block.
    const std::uint8_t* part = devmode.data() + 220;
    // Reads a little-endian 16-bit value byte by byte, whatever its alignment: 600 is stored as
    // 0x58, 0x02, and 88 + 2 * 256 = 600.
    auto at16 = [&](std::size_t offset) { return part[offset] | part[offset + 1] << 8; };
    EXPECT_EQ(at16(32), 103);
    // The head resolution of 600 x 300 is the reverse of the 300 x 600 print resolution above, so
    // mixing up the two pairs would fail here.
    EXPECT_EQ(at16(34), 600);
    EXPECT_EQ(at16(36), 300);
    EXPECT_EQ(at16(38), 128);
    EXPECT_EQ(part[40], 4);
    EXPECT_EQ(part[44], 1);
    // The comparison runs to the closing zero, so it also checks that the option text is
    // terminated.
    EXPECT_STREQ(reinterpret_cast<const char*>(part + 48), "mono=1");
}

} // namespace
} // namespace tq::render
