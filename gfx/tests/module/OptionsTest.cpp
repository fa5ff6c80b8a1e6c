// Option text: grammar, conversions and the keys the processors read.
#include "processors/DocumentProcessInk2.h"
#include "processors/DocumentProcessInk3.h"
#include "processors/JobOptions.h"
#include "processors/OptionMap.h"

#include <gtest/gtest.h>

namespace tq::gfx {
namespace {

// An item repeated later in the text must not override the earlier one, and it does not count as a
// second key.
TEST(OptionMapTest, FirstOccurrenceOfAKeyWins)
{
    // Seven items go in, but "copies" occurs twice, so the size is 6 and the integer read is 2,
    // not 5.
    const auto map = OptionMap::Parse("scale=100:copies=2:duplex=1:collate=1:mono=1:time_stamp=1:copies=5");
    EXPECT_EQ(map.Size(), 6u);
    EXPECT_EQ(map.Integer("copies"), 2);
    EXPECT_TRUE(OptionMap::Parse("").Size() == 0 && OptionMap::Parse(static_cast<const char*>(nullptr)).Size() == 0);
    // A value may hold "="; keys match case-sensitively.
    const auto eq = OptionMap::Parse("dump_name=a=b:Copies=3");
    // The item is split at its first "=", so "a=b" stays whole as the value.
    EXPECT_EQ(eq.Text("dump_name"), "a=b");
    EXPECT_FALSE(eq.Has("copies"));
    // An item without "=" does not swallow its neighbour.
    const auto bare = OptionMap::Parse("mono:copies=4");
    EXPECT_EQ(bare.Integer("copies"), 4);
    // A key without "=" reads as 0, not as a switch that is on.
    EXPECT_EQ(bare.Integer("mono"), 0);
}

TEST(OptionMapTest, Conversions)
{
    struct Case {
        const char* value;
        std::int64_t integer;
        double real;
        std::vector<std::uint8_t> bytes;
    };
    // Numbers are read as a decimal prefix, so "1B40" gives 1. Bytes are read as pairs of hex
    // digits: an odd last digit is dropped ("1B4" gives 1B), and a character that is no hex digit
    // counts as 0. "  -12abc" splits into two blanks, "-1", "2a" and "bc", which give 00, 01, 2A
    // and BC.
    const Case cases[] = {
        {"1B40", 1, 1.0, {0x1B, 0x40}},
        {"1B4", 1, 1.0, {0x1B}},
        {"zz", 0, 0.0, {0x00}},
        {"", 0, 0.0, {}},
        {"  -12abc", -12, -12.0, {0x00, 0x01, 0x2A, 0xBC}},
        {"+7", 7, 7.0, {0x07}},
        {"2.5x", 2, 2.5, {0x20, 0x50}},
        {"abc", 0, 0.0, {0xAB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(OptionMap::ToInteger(c.value), c.integer);
        EXPECT_DOUBLE_EQ(OptionMap::ToReal(c.value), c.real);
        EXPECT_EQ(OptionMap::ToBytes(c.value), c.bytes);
    }
}

TEST(JobOptionsTest, CommonKeys)
{
    struct Case {
        const char* text;
        std::uint16_t copies;
        bool collate;
        std::uint8_t duplex;
        double gamma;
    };
    // Values are narrowed to the field's width without clamping: 258 - 256 leaves duplex 2, and
    // 65537 - 65536 leaves one copy. Gamma text that is no number gives 0.0, while an absent key
    // keeps the default 1.0. Collation stays off until there are two copies.
    const Case cases[] = {
        {"", 1, false, 0, 1.0},
        {"copies=2:copies=3", 2, false, 0, 1.0},
        {"collate=1:copies=1", 1, false, 0, 1.0},
        {"collate=1:copies=2", 2, true, 0, 1.0},
        {"duplex=258:gamma=abc", 1, false, 2, 0.0},
        {"gamma=2.2:copies=65537", 1, false, 0, 2.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JobOptions options;
        options.Read(OptionMap::Parse(c.text));
        EXPECT_EQ(options.copies, c.copies);
        EXPECT_EQ(options.collate, c.collate);
        EXPECT_EQ(options.duplex, c.duplex);
        EXPECT_DOUBLE_EQ(options.gamma, c.gamma);
    }
}

JobParams paramsWith(const char* options)
{
    JobParams params;
    params.options = options;
    return params;
}

TEST(ProcessorOptionsTest, ClassKeys)
{
    DocumentProcessInk1 ink1(paramsWith("threshold=300:time_stamp=900000001:use_locpos=1:band_hint="));
    // The threshold keeps only its low eight bits: 300 - 256 = 44.
    EXPECT_EQ(ink1.Ink1().threshold, 44);
    EXPECT_EQ(ink1.Ink1().timeStamp, 900000001u);
    EXPECT_TRUE(ink1.Ink1().useLocpos);
    EXPECT_FALSE(ink1.Ink1().bandHint);

    struct Case {
        const char* text;
        bool dupRed;
    };
    // The value is narrowed to eight bits before it is tested, so 256 becomes 0 and reads as off,
    // while 257 becomes 1.
    for (const Case& c : {Case{"dup_red=256", false}, Case{"dup_red=1", true}, Case{"dup_red=257", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DocumentProcessInk3(paramsWith(c.text)).DupRed(), c.dupRed);
    }

    DocumentProcessInk2 ink2(paramsWith("quality=3:grey=1:threshold=9"));
    EXPECT_EQ(ink2.Quality(), 3);
    EXPECT_TRUE(ink2.Grey());
    EXPECT_EQ(ink2.Ink1().threshold, 9); // read at construction
}

TEST(ProcessorOptionsTest, ReinitialisingKeepsAbsentClassKeysAndResetsCommonOnes)
{
    DocumentProcessInk2 ink2(paramsWith("copies=3:quality=4:grey=1:threshold=9"));
    ink2.Init(paramsWith("grey=0:threshold=20"), true);
    EXPECT_EQ(ink2.Options().copies, 1); // common keys start from their defaults
    EXPECT_EQ(ink2.Quality(), 4);        // absent class key keeps its value
    EXPECT_FALSE(ink2.Grey());
    EXPECT_EQ(ink2.Ink1().threshold, 9); // Ink1 keys are not read again by this class

    DocumentProcessInk3 ink3(paramsWith("dup_red=1:threshold=9"));
    // This class does read the Ink1 keys again in Init, so the threshold moves from 9 to 20, while
    // the absent dup_red keeps its value.
    ink3.Init(paramsWith("threshold=20"), true);
    EXPECT_TRUE(ink3.DupRed());
    EXPECT_EQ(ink3.Ink1().threshold, 20);
}

} // namespace
} // namespace tq::gfx
