/*
 * Works in two steps joined by a plain map: readPpd marks the defaults and the job's options in
 * the PPD and copies out the results, then jobChoicesFrom checks them and fills the engine's
 * choices. Kind, pass mode and head values go to fields of their own, while quality, colour,
 * dither and darkness are gathered into one option text. A missing kind, pass mode or head value
 * leaves the engine's default, but an unknown one ends the conversion with an error text.
 */
#include "filter/PpdChoices.h"

#include <cups/ppd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tq::cups {
namespace {

// A PPD choice and the driver option text it stands for.
struct ChoiceText {
    const char* choice;
    // Empty when the choice needs no option text; a colon separates two settings.
    const char* text;
};

// Error diffusion or a fixed threshold for the reduction to one bit.
constexpr ChoiceText kDither[] = {{"ErrorDiffusion", "threshold=0"}, {"Threshold", "threshold=128"}};
// Gamma before the reduction: above 1 lightens, below 1 darkens.
constexpr ChoiceText kDarkness[] = {
    {"Light", "gamma=1.5"}, {"Normal", ""}, {"Dark", "gamma=0.7"}, {"Darker", "gamma=0.5"}};
// The page-image printers' quality value.
constexpr ChoiceText kQuality[] = {{"Draft", "quality=0"}, {"Normal", "quality=1"}, {"High", "quality=2"}};
// Grey pages: one grey channel for page images, the black head only for black-and-red heads.
constexpr ChoiceText kColorModel[] = {{"Gray", "grey=1:mono=1"}, {"RGB", "grey=0"}};

// The position is the pass mode number, so the order must stay: "TwoPhaseContent" is 2.
constexpr const char* kPassModes[] = {"Single",       "TwoPhasePage",     "TwoPhaseContent",
                                      "TwoPhaseTall", "FourPhaseContent", "FourPhaseTall"};
constexpr std::uint16_t kKinds[] = {100, 101, 103};

// An absent key and an empty value look the same to the callers, which treat both as not set.
std::string valueOf(const PpdValues& values, const char* key)
{
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// The whole text must be the number: "203dpi" fails on its tail, and a value too large for T fails
// too. An empty text is not a number either.
template <typename T> bool toNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// Appends the text of the marked choice; an unmarked option adds nothing.
bool appendChoice(const PpdValues& values, const char* option, const auto& table, std::string& text, std::string& error)
{
    const std::string choice = valueOf(values, option);
    if (choice.empty())
        return true;
    for (const ChoiceText& entry : table) {
        if (choice != entry.choice)
            continue;
        // A known choice with no text, such as "Normal" darkness, is accepted without adding a
        // stray colon.
        if (*entry.text) {
            if (!text.empty())
                text += ':';
            text += entry.text;
        }
        return true;
    }
    error = std::string(option) + "=" + choice + " is not a choice of this driver";
    return false;
}

bool readKind(const PpdValues& values, engine::JobChoices& c, std::string& error)
{
    const std::string choice = valueOf(values, kKindOption);
    if (choice.empty())
        return true;
    // Read into a local first, so c.kind changes only when the number is one of kKinds.
    std::uint16_t kind = 0;
    if (toNumber(choice, kind))
        for (const std::uint16_t known : kKinds)
            if (kind == known)
                return c.kind = kind, true;
    error = std::string(kKindOption) + "=" + choice + " is not a print data kind of this driver";
    return false;
}

bool readPassMode(const PpdValues& values, engine::JobChoices& c, std::string& error)
{
    const std::string choice = valueOf(values, kPassModeOption);
    if (choice.empty())
        return true;
    for (std::uint8_t mode = 0; mode < std::size(kPassModes); ++mode)
        if (choice == kPassModes[mode])
            return c.passMode = mode, true;
    error = std::string(kPassModeOption) + "=" + choice + " is not a pass mode of this driver";
    return false;
}

bool readHead(const PpdValues& values, engine::JobChoices& c, std::string& error)
{
    const std::string head = valueOf(values, kHeadResolutionAttr);
    if (!head.empty()) {
        const auto x = head.find('x');
        // "203x300" gives 203 for X and 300 for Y; a lone "203" serves for both.
        const bool ok = x == std::string::npos
                            ? toNumber(head, c.headXRes) && toNumber(head, c.headYRes)
                            : toNumber(head.substr(0, x), c.headXRes) && toNumber(head.substr(x + 1), c.headYRes);
        if (!ok || c.headXRes == 0 || c.headYRes == 0)
            return error = std::string(kHeadResolutionAttr) + " \"" + head + "\" is not XxY dots per inch", false;
    }
    const std::string pins = valueOf(values, kPinsAttr);
    // Zero parses as a number, so it has to be refused separately.
    if (!pins.empty() && (!toNumber(pins, c.pins) || c.pins == 0))
        return error = std::string(kPinsAttr) + " \"" + pins + "\" is not a number of nozzle rows", false;
    return true;
}

} // namespace

std::optional<engine::JobChoices> jobChoicesFrom(const PpdValues& values, int copies, std::string& error)
{
    engine::JobChoices c;
    if (!readKind(values, c, error) || !readPassMode(values, c, error) || !readHead(values, c, error))
        return std::nullopt;
    // High quality and "Gray", with "Normal" darkness and no dither marked, give
    // "quality=2:grey=1:mono=1".
    std::string text;
    if (!appendChoice(values, kQualityOption, kQuality, text, error) ||
        !appendChoice(values, kColorModelOption, kColorModel, text, error) ||
        !appendChoice(values, kDitherOption, kDither, text, error) ||
        !appendChoice(values, kDarknessOption, kDarkness, text, error))
        return std::nullopt;
    // The model's own text comes last: the driver keeps the first of a key, so the job's
    // choices win over the model's defaults.
    const std::string model = valueOf(values, kOptionTextAttr);
    if (!model.empty())
        text += (text.empty() ? "" : ":") + model;
    // Checked after the model's text is added, since the limit holds for the whole; too long a
    // text is refused, not cut.
    if (text.size() > engine::kPrivateOptionsMax)
        return error = "the driver option text is too long", std::nullopt;
    c.optionText = text;
    // The clamp comes before the cast: 70000 would otherwise wrap to 4464 in 16 bits.
    c.copies = std::uint16_t(std::clamp(copies, 1, 32767));
    c.collate = valueOf(values, kCollateOption) == "True";
    return c;
}

std::optional<PpdValues> readPpd(const std::string& path, const std::string& jobOptions, std::string& error)
{
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        error = path + ": " + ppdErrorString(status) + " on line " + std::to_string(line);
        return std::nullopt;
    }
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(jobOptions.c_str(), 0, &options);
    // The order matters: defaults marked last would overwrite the job's options.
    ppdMarkDefaults(ppd);
    cupsMarkOptions(ppd, count, options);
    cupsFreeOptions(count, options);

    PpdValues values;
    // The strings are copied into the map because the choices and attributes belong to ppd and end
    // with ppdClose.
    for (const char* option : {kKindOption, kPassModeOption, kDitherOption, kDarknessOption, kQualityOption,
                               kColorModelOption, kCollateOption})
        if (const ppd_choice_t* choice = ppdFindMarkedChoice(ppd, option))
            values[option] = choice->choice;
    // An attribute without a value is left out, so it reads as absent later.
    for (const char* attribute : {kHeadResolutionAttr, kPinsAttr, kOptionTextAttr})
        if (const ppd_attr_t* attr = ppdFindAttr(ppd, attribute, nullptr); attr && attr->value)
            values[attribute] = attr->value;
    ppdClose(ppd);
    return values;
}

} // namespace tq::cups
