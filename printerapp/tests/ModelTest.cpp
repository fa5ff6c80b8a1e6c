// The models as the application reads them from the shipped PPDs, the job options it hands the
// driver, and the tqusb addresses.
#include "JobRequest.h"
#include "ModelPpd.h"
#include "TqusbScheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tq::printerapp {
namespace {

// The PPDs are looked for in the folder TQ_PPD_DIR names. Without the variable it is the working
// directory, so the tests must then be started where the PPDs are.
std::string ppdFolder()
{
    const char* folder = std::getenv("TQ_PPD_DIR");
    return folder ? folder : ".";
}

bool hasMedia(const Model& model, const std::string& pwgName)
{
    return std::any_of(model.media.begin(), model.media.end(),
                       [&](const MediaSize& m) { return m.pwgName == pwgName; });
}

// The pointer reaches into model.vendor, so it is good only while that model lives unchanged. Null
// means that no option has the name, which callers assert before they follow it.
const VendorOption* vendorOption(const Model& model, const std::string& name)
{
    for (const VendorOption& option : model.vendor)
        if (option.ippName == name)
            return &option;
    return nullptr;
}

// A PPD that cannot be read is recorded as a failure here, with the reader's own message. The
// empty Model returned then lets the calling test go on to its own checks instead of following an
// empty optional.
Model loaded(const std::string& driver)
{
    std::string error;
    auto model = readModel(ppdFolder() + "/" + driver + ".ppd", error);
    EXPECT_TRUE(model) << error;
    return model ? *model : Model{};
}

TEST(Models, EveryShippedPpdIsADriver)
{
    std::string error;
    const auto models = readModels(ppdFolder(), error);
    // An assertion that ends the test, because the loop below indexes models by row. The order
    // counts too: the ZT-408 has to come before the ZT-560.
    ASSERT_EQ(models.size(), 2u) << error;
    struct Row {
        const char* driver;
        const char* makeAndModel;
        bool color, duplex;
        const char* kindDefault;
    };
    const Row rows[] = {{"ostravel-zt-408", "Ostravel ZT-408", false, false, "100"},
                        {"ostravel-zt-560", "Ostravel ZT-560", true, true, "103"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Model& m = models[i];
        SCOPED_TRACE(rows[i].driver);
        EXPECT_EQ(m.driverName, rows[i].driver);
        EXPECT_EQ(m.makeAndModel, rows[i].makeAndModel);
        // "Ostravel " is nine characters long, so makeAndModel + 9 is "ZT-408" and the text looked
        // for is "MDL:ZT-408;". The closing semicolon keeps a longer model name from matching.
        EXPECT_NE(m.deviceId.find(std::string("MDL:") + (rows[i].makeAndModel + 9) + ";"), std::string::npos);
        EXPECT_EQ(m.color, rows[i].color);
        EXPECT_EQ(m.colorDefault, rows[i].color);
        EXPECT_EQ(m.duplex, rows[i].duplex);
        EXPECT_EQ(m.resolutions, (std::vector<int>{300, 600}));
        EXPECT_EQ(m.defaultResolution, 600);
        EXPECT_EQ(m.defaultMedia, "iso_a4_210x297mm");
        EXPECT_TRUE(hasMedia(m, "na_letter_8.5x11in"));
        EXPECT_TRUE(hasMedia(m, "om_invoice241x93_241x93.1mm"));
        EXPECT_TRUE(hasMedia(m, "om_receipt80x200_80x200mm"));
        ASSERT_TRUE(m.customMax);
        // Sizes are in hundredths of a millimetre: 24100 is 241 mm, the width of the invoice form
        // above.
        EXPECT_EQ(m.customMax->first, 24100);
        const VendorOption* kind = vendorOption(m, "tq-kind");
        ASSERT_TRUE(kind);
        EXPECT_TRUE(kind->numeric);
        EXPECT_EQ(kind->choices, (std::vector<std::string>{"100", "101", "103"}));
        EXPECT_EQ(kind->defaultChoice, rows[i].kindDefault);
        for (const char* name : {"tq-pass-mode", "tq-dither", "tq-darkness"})
            EXPECT_TRUE(vendorOption(m, name)) << name;
    }
}

TEST(Models, MediaCarryTheHeadMargins)
{
    const Model m = loaded("ostravel-zt-408");
    const auto a4 = std::find_if(m.media.begin(), m.media.end(), [](const MediaSize& s) { return s.ppdName == "A4"; });
    ASSERT_NE(a4, m.media.end());
    EXPECT_EQ(a4->width, 21000);
    EXPECT_EQ(a4->length, 29700);
    // 8.5 points are 8.5 / 72 inch, and 8.5 / 72 * 2540 = 299.86 hundredths of a millimetre, which
    // has to come out rounded to 300 on all four sides.
    for (int margin : {a4->left, a4->right, a4->top, a4->bottom})
        EXPECT_EQ(margin, 300); // 8.5 points
}

TEST(Models, VendorValuesAreIppKeywordsAndBack)
{
    const Model m = loaded("ostravel-zt-560");
    const VendorOption* passes = vendorOption(m, "tq-pass-mode");
    ASSERT_TRUE(passes);
    // A capital inside the PPD choice starts a new word in the IPP value: TwoPhasePage becomes
    // two-phase-page. Each row is checked in both directions, since a job brings the value and the
    // driver needs the choice.
    const struct {
        const char* choice;
        const char* value;
    } rows[] = {{"Single", "single"}, {"TwoPhasePage", "two-phase-page"}, {"FourPhaseTall", "four-phase-tall"}};
    for (const auto& row : rows) {
        EXPECT_EQ(passes->ippValue(row.choice), row.value);
        EXPECT_EQ(passes->choiceOf(row.value), row.choice);
    }
    // The way back takes IPP values only. The PPD's own spelling gives an empty string, just as an
    // unknown value does.
    EXPECT_EQ(passes->choiceOf("TwoPhasePage"), "");
    EXPECT_EQ(passes->choiceOf("three-phase"), "");
}

TEST(Models, JobRequestsBecomeTheDriversChoices)
{
    const Model zt408 = loaded("ostravel-zt-408");
    const Model zt560 = loaded("ostravel-zt-560");
    // Each row follows one request through both steps: the option text made from it, then the
    // numbers the driver works with. The rows point at the two models above, which therefore have
    // to outlive them.
    struct Row {
        const Model* model;
        JobRequest request;
        const char* text;
        std::uint16_t kind;
        std::uint8_t passMode;
    };
    // An option the request does not name stays out of the text, and its number comes from the
    // model: the first row names no kind and still gets 100, the ZT-408's default, where the
    // ZT-560 rows get 103. Pass mode is 0 unless named; two-phase-page makes it 1.
    const Row rows[] = {
        {&zt408, {}, "cupsPrintQuality=Normal ColorModel=Gray", 100, 0},
        // A colour request on a black-only model stays grey.
        {&zt408, {Quality::High, true, {}}, "cupsPrintQuality=High ColorModel=Gray", 100, 0},
        {&zt560,
         {Quality::Draft, true, {{"tq-kind", "101"}}},
         "cupsPrintQuality=Draft ColorModel=RGB TqKind=101",
         101,
         0},
        {&zt560,
         {Quality::Normal, false, {{"tq-pass-mode", "two-phase-page"}, {"tq-dither", "threshold"}}},
         "cupsPrintQuality=Normal ColorModel=Gray TqPassMode=TwoPhasePage TqDither=Threshold",
         103,
         1},
        // Values the model does not know leave its default.
        {&zt560,
         {Quality::Normal, true, {{"tq-kind", "7"}, {"tq-other", "x"}}},
         "cupsPrintQuality=Normal ColorModel=RGB",
         103,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ppdOptionText(*row.model, row.request), row.text);
        std::string error;
        const auto choices = jobChoicesFor(*row.model, row.request, error);
        ASSERT_TRUE(choices) << error;
        EXPECT_EQ(choices->kind, row.kind);
        EXPECT_EQ(choices->passMode, row.passMode);
        EXPECT_EQ(choices->copies, 1);
    }
}

TEST(Models, AFolderWithoutModelsSaysSo)
{
    std::string error;
    // A folder that does not exist gives an empty list and a message, so a caller can tell the
    // user why there are no printers.
    EXPECT_TRUE(readModels("/nonexistent-folder", error).empty());
    EXPECT_NE(error.find("no printer models"), std::string::npos);
}

TEST(TqusbAddress, NamesThePrinterByModelAndSerial)
{
    // Make and model come from the device ID, the serial from the third part of the device path
    // between the # signs. The second row shows it: its ID has no SN, yet the address carries VP12
    // 34, with the space as %20. An empty ID gives Unknown/Printer, and a path without such parts
    // gives no address.
    const struct {
        const char* deviceId;
        const char* devicePath;
        const char* uri;
    } rows[] = {
        {"MFG:Ostravel;MDL:ZT-408;SN:A1B2;", "usb#vid_1234&pid_0001#A1B2#/dev/usb/lp0",
         "tqusb://Ostravel/ZT-408?serial=A1B2"},
        {"MFG:Ostravel;MDL:ZT 560;", "usb#vid_1234&pid_0002#VP12 34#/tmp/sock",
         "tqusb://Ostravel/ZT%20560?serial=VP12%2034"},
        {"", "usb#vid_1234&pid_0002#SN01#/dev/usb/lp1", "tqusb://Unknown/Printer?serial=SN01"},
        {"MFG:Ostravel;MDL:ZT-408;", "not a device path", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(tqusbUri(row.deviceId, row.devicePath), row.uri) << row.devicePath;
}

TEST(TqusbAddress, SerialOfAnAddress)
{
    // The serial is found wherever it stands in the query and is percent-decoded, so AB%2F reads
    // as AB/. An empty serial counts as none, and so does an address of another scheme, even with
    // a serial in it.
    const struct {
        const char* uri;
        std::optional<std::string> serial;
    } rows[] = {
        {"tqusb://Ostravel/ZT-408?serial=A1B2", "A1B2"},     {"tqusb://Ostravel/ZT%20560?serial=VP12%2034", "VP12 34"},
        {"tqusb://Ostravel/ZT-408?x=1&serial=AB%2F", "AB/"}, {"tqusb://Ostravel/ZT-408?serial=", std::nullopt},
        {"tqusb://Ostravel/ZT-408", std::nullopt},           {"usb://Ostravel/ZT-408?serial=A1B2", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(serialOfTqusbUri(row.uri), row.serial) << row.uri;
}

} // namespace
} // namespace tq::printerapp
