// The job's choices from the PPD: marked choices into the driver's private part and option
// text, and the PPDs of the shipped models as CUPS checks them.
#include "filter/PpdChoices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tq::cups {
namespace {

namespace fs = std::filesystem;

// Checks two steps on the way from a PPD to the driver. Hand-written key and value maps go
// straight into jobChoicesFrom, which gives the choices or an error text, and real PPD files go
// through readPpd together with a job's option string. The tests on real files find them through
// two environment variables; when those are unset, the paths are relative to the folder the tests
// run in. The tests share no state, so they can run in any order.
fs::path ppdDir()
{
    return std::getenv("TQ_PPD_DIR") ? std::getenv("TQ_PPD_DIR") : ".";
}
fs::path sourceDir()
{
    return std::getenv("TQ_TEST_SOURCE_DIR") ? std::getenv("TQ_TEST_SOURCE_DIR") : "..";
}

TEST(PpdChoicesTest, MarkedChoicesBecomePrivatePartAndOptionText)
{
    // The text is compared as one exact string, so the order in which jobChoicesFrom appends its
    // keys is part of what is fixed here, as well as their values.
    struct Case {
        const char* name;
        PpdValues values;
        int copies;
        std::uint16_t kind;
        std::uint8_t passMode;
        std::string text;
        bool collate;
    };
    // Unmarked options add nothing to the text: the empty map gives kind 100, pass mode 0 and "".
    // Gray gives two keys, grey=1 and mono=1, while RGB gives grey=0 alone. Threshold becomes
    // threshold=128 and ErrorDiffusion threshold=0; Dark adds gamma=0.7, but Normal adds no key.
    const Case cases[] = {
        {"nothing marked", {}, 1, 100, 0, "", false},
        {"page image in grey, drafted",
         {{"TqKind", "101"}, {"ColorModel", "Gray"}, {"cupsPrintQuality", "Draft"}},
         1,
         101,
         0,
         "quality=0:grey=1:mono=1",
         false},
        {"black and red, interlaced, threshold, dark, collated",
         {{"TqKind", "103"},
          {"TqPassMode", "FourPhaseTall"},
          {"ColorModel", "RGB"},
          {"TqDither", "Threshold"},
          {"TqDarkness", "Dark"},
          {"Collate", "True"}},
         3,
         103,
         5,
         "grey=0:threshold=128:gamma=0.7",
         true},
        // The job's choices come before the model's text, so the first key wins for them.
        {"model text last",
         {{"TqDither", "ErrorDiffusion"}, {"TqDarkness", "Normal"}, {"TqOptionText", "threshold=200:band_hint=1"}},
         2,
         100,
         0,
         "threshold=0:threshold=200:band_hint=1",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto choices = jobChoicesFrom(c.values, c.copies, error);
        // The assertion guards the dereferences below. It ends the whole test, so cases after a
        // refused one do not run.
        ASSERT_TRUE(choices) << error;
        EXPECT_EQ(choices->kind, c.kind);
        EXPECT_EQ(choices->passMode, c.passMode);
        EXPECT_EQ(choices->optionText, c.text);
        EXPECT_EQ(choices->collate, c.collate);
        EXPECT_EQ(choices->copies, c.copies);
    }
}

TEST(PpdChoicesTest, ModelAttributesGiveTheHead)
{
    std::string error;
    // The horizontal value comes first: "600x1200" gives 600 for X and 1200 for Y.
    auto c = jobChoicesFrom({{"TqHeadResolution", "600x1200"}, {"TqPins", "320"}}, 1, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->headXRes, 600);
    EXPECT_EQ(c->headYRes, 1200);
    EXPECT_EQ(c->pins, 320);
    // A single number stands for both directions.
    c = jobChoicesFrom({{"TqHeadResolution", "300"}}, 1, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->headXRes, 300);
    EXPECT_EQ(c->headYRes, 300);
}

TEST(PpdChoicesTest, ValuesTheDriverDoesNotKnowAreRefusedByName)
{
    // Each map holds one wrong value. Kind 102 lies between the accepted 101 and 103, so a plain
    // range check would not do; "1O1" has a letter in the middle, "1200xx" has the separator but
    // no second number, and "0x0" is well formed but zero. The 1100 characters are more than the
    // option text may have.
    const PpdValues bad[] = {
        {{"TqKind", "102"}},           {{"TqKind", "1O1"}},      {{"TqPassMode", "Six"}},
        {{"TqDither", "Ordered"}},     {{"ColorModel", "CMYK"}}, {{"TqHeadResolution", "1200xx"}},
        {{"TqHeadResolution", "0x0"}}, {{"TqPins", "many"}},     {{"TqOptionText", std::string(1100, 'k')}},
    };
    for (const PpdValues& values : bad) {
        // The maps have one entry, so begin() names the case; the cut to 20 characters keeps the
        // long option text out of the trace.
        SCOPED_TRACE(values.begin()->first + "=" + values.begin()->second.substr(0, 20));
        std::string error;
        EXPECT_FALSE(jobChoicesFrom(values, 1, error));
        EXPECT_NE(error, "");
    }
}

TEST(PpdChoicesTest, EveryShippedModelHasAPpdThatCupsAccepts)
{
    int models = 0;
    for (const auto& entry : fs::directory_iterator(sourceDir() / "settings" / "resources" / "models")) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = "_Settings.Dat";
        // The length test must come first, since the subtraction would wrap round for a name
        // shorter than the suffix. Its "<=" also drops a file named just like the suffix, which
        // would leave an empty model name.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string model = name.substr(0, name.size() - suffix.size());
        for (char& ch : model)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // PPD names are in lower case, so ZT-408_Settings.Dat is looked up as ostravel-zt-408.ppd.
        const fs::path ppd = ppdDir() / ("ostravel-" + model + ".ppd");
        SCOPED_TRACE(ppd.string());
        ++models;
        ASSERT_TRUE(fs::exists(ppd));
        // The filter is not installed in the build tree; the install test checks it with one.
        const std::string command = "cupstestppd -q -I filters '" + ppd.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // Without this floor, a folder with no matching file would pass with nothing checked.
    EXPECT_GE(models, 2);
}

TEST(PpdChoicesTest, TheModelsDefaultsAndTheJobsOptionsAreMarked)
{
    struct Case {
        const char* model;
        const char* options;
        PpdValues expected;
    };
    // Only the listed keys are compared; a PPD may mark others. Empty options show the model's own
    // defaults, which differ between the two models: kind 100 in grey against kind 103 in RGB.
    const Case cases[] = {
        {"zt-408", "", {{"TqKind", "100"}, {"ColorModel", "Gray"}, {"Collate", "True"}, {"TqPins", "416"}}},
        {"zt-560", "", {{"TqKind", "103"}, {"ColorModel", "RGB"}, {"TqHeadResolution", "1200x1200"}}},
        // IPP attributes map to the PPD's own options.
        {"zt-560", "print-color-mode=monochrome collate=false", {{"ColorModel", "Gray"}, {"Collate", "False"}}},
        {"zt-408",
         "TqKind=101 TqPassMode=TwoPhaseTall cupsPrintQuality=High",
         {{"TqKind", "101"}, {"TqPassMode", "TwoPhaseTall"}, {"cupsPrintQuality", "High"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " [" + c.options + "]");
        std::string error;
        const auto values =
            readPpd((ppdDir() / ("ostravel-" + std::string(c.model) + ".ppd")).string(), c.options, error);
        ASSERT_TRUE(values) << error;
        for (const auto& [key, value] : c.expected) {
            const auto it = values->find(key);
            ASSERT_NE(it, values->end()) << key;
            EXPECT_EQ(it->second, value) << key;
        }
    }
    std::string error;
    // A PPD that cannot be opened gives no values and a reason, not an empty map.
    EXPECT_FALSE(readPpd((ppdDir() / "no-such.ppd").string(), "", error));
    EXPECT_NE(error, "");
}

} // namespace
} // namespace tq::cups
