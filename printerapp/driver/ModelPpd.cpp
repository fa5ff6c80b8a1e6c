/*
 * Reads printer descriptions from PPD files into Model values. readModels picks the files of a
 * folder and readModel parses each one: defaults are marked first, then sizes, resolutions,
 * colour, duplex and vendor options are copied out, so that nothing in the Model points into the
 * PPD once it is closed. Lengths change from points to hundredths of a millimetre on the way.
 * VendorOption later translates between PPD choices and IPP values in both directions.
 */
#include "ModelPpd.h"

#include <cups/cups.h>
#include <cups/ppd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

namespace tq::printerapp {
namespace {

// An inch is 72 points or 2540 hundredths of a millimetre, so a width of 612 points becomes 21590.
constexpr double kHundredthsMmPerPoint = 2540.0 / 72.0;
constexpr const char* kIppPrefix = "tq-";
constexpr const char* kResolutionOption = "Resolution";
constexpr const char* kColorModelOption = "ColorModel";
constexpr const char* kDuplexOption = "Duplex";
constexpr const char* kColorChoice = "RGB";

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};
using PpdFile = std::unique_ptr<ppd_file_t, PpdCloser>;

int hundredths(double points)
{
    return int(std::lround(points * kHundredthsMmPerPoint));
}

// "TqPassMode" -> "pass-mode", "TwoPhasePage" -> "two-phase-page".
std::string keywordOf(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Only a capital after a character that is not a capital starts a new word, so a run of
        // capitals stays together: "USBPort" gives "usbport".
        if (std::isupper(c) && i > 0 && !std::isupper(static_cast<unsigned char>(name[i - 1])))
            out += '-';
        out += char(std::tolower(c));
    }
    return out;
}

// Digits only: an empty text, a sign or a decimal point makes it no number.
bool isNumber(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string pwgNameOf(const ppd_size_t& size)
{
    if (const pwg_media_t* known = pwgMediaForPPD(size.name))
        return known->pwg;
    char name[128];
    // Sizes without a standard PWG name get a self-describing one made of the PPD name and the
    // dimensions; such names are written in lower case.
    std::string lower = size.name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    pwgFormatSizeName(name, sizeof name, "om", lower.c_str(), hundredths(size.width), hundredths(size.length), nullptr);
    return name;
}

MediaSize mediaOf(const ppd_size_t& size)
{
    MediaSize m;
    m.ppdName = size.name;
    m.pwgName = pwgNameOf(size);
    m.width = hundredths(size.width);
    m.length = hundredths(size.length);
    m.left = hundredths(size.left);
    m.bottom = hundredths(size.bottom);
    // A PPD gives right and top as coordinates from the lower left corner, not as margins. On a
    // page 612 points wide, right = 594 leaves 18 points, stored as 635.
    m.right = hundredths(size.width - size.right);
    m.top = hundredths(size.length - size.top);
    return m;
}

// Relies on ppdMarkDefaults having run; the PPD's declared default serves only when no choice is
// marked.
std::string defaultOf(const ppd_option_t& option)
{
    for (int i = 0; i < option.num_choices; ++i)
        if (option.choices[i].marked)
            return option.choices[i].choice;
    return option.defchoice;
}

bool readResolutions(ppd_file_t& ppd, Model& model, std::string& error)
{
    ppd_option_t* option = ppdFindOption(&ppd, kResolutionOption);
    if (!option || option->num_choices == 0)
        return error = model.ppdPath + ": no resolutions", false;
    const std::string chosen = defaultOf(*option);
    for (int i = 0; i < option->num_choices; ++i) {
        // atoi stops at the first character that is not a digit, so "203dpi" gives 203. A choice
        // without a leading positive number makes the whole model unreadable.
        const int dpi = std::atoi(option->choices[i].choice);
        if (dpi <= 0)
            return error = model.ppdPath + ": resolution " + option->choices[i].choice + " unreadable", false;
        model.resolutions.push_back(dpi);
        if (chosen == option->choices[i].choice)
            model.defaultResolution = dpi;
    }
    // Zero can only mean that no choice matched, since zero is refused above; the first resolution
    // listed then becomes the default.
    if (!model.defaultResolution)
        model.defaultResolution = model.resolutions.front();
    return true;
}

void readVendorOptions(ppd_file_t& ppd, Model& model)
{
    for (const char* keyword : kVendorKeywords) {
        ppd_option_t* option = ppdFindOption(&ppd, keyword);
        if (!option)
            continue;
        VendorOption v;
        v.ppdKeyword = keyword;
        // Drops the two-letter head of the keyword before the IPP prefix goes on: "TqPassMode"
        // becomes "PassMode", then "tq-pass-mode". A keyword must therefore have at least two
        // characters.
        v.ippName = kIppPrefix + keywordOf(std::string(keyword).substr(2));
        v.numeric = true;
        for (int i = 0; i < option->num_choices; ++i) {
            v.choices.push_back(option->choices[i].choice);
            // One choice that is not all digits makes the whole option non-numeric, and ippValue
            // then turns every choice into a keyword.
            v.numeric = v.numeric && isNumber(v.choices.back());
        }
        v.defaultChoice = defaultOf(*option);
        model.vendor.push_back(std::move(v));
    }
}

// The value of a "KEY:value;" field of a device id.
std::string deviceIdField(const std::string& deviceId, const std::string& key)
{
    const std::string head = key + ":";
    for (std::size_t at = 0; at < deviceId.size();) {
        // The last field may lack its semicolon: find then returns npos and min brings it back to
        // the end of the text. The key is compared only at the start of a field, so in
        // "MFG:Ostravel;MDL:ZT-408;" MDL is found at 13, and the same letters inside a value do
        // not count.
        const std::size_t end = std::min(deviceId.find(';', at), deviceId.size());
        if (deviceId.compare(at, head.size(), head) == 0)
            return deviceId.substr(at + head.size(), end - at - head.size());
        at = end + 1;
    }
    return {};
}

} // namespace

std::string VendorOption::ippValue(const std::string& choice) const
{
    return numeric ? choice : keywordOf(choice);
}

// Compares by converting each choice forwards, because lowering the case cannot be undone. If two
// choices give the same IPP value, the first wins; an unknown value gives an empty text.
std::string VendorOption::choiceOf(const std::string& value) const
{
    for (const std::string& choice : choices)
        if (ippValue(choice) == value)
            return choice;
    return {};
}

std::optional<Model> readModel(const std::string& ppdPath, std::string& error)
{
    PpdFile ppd(ppdOpenFile(ppdPath.c_str()));
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        error = ppdPath + ": " + ppdErrorString(status) + " on line " + std::to_string(line);
        return std::nullopt;
    }
    // Must come before the sizes and options are read: both the marked test below and defaultOf
    // look at these marks.
    ppdMarkDefaults(ppd.get());
    Model model;
    model.ppdPath = ppdPath;
    model.driverName = std::filesystem::path(ppdPath).stem().string();
    model.makeAndModel = ppd->nickname ? ppd->nickname : model.driverName;
    if (ppd_attr_t* id = ppdFindAttr(ppd.get(), "1284DeviceID", nullptr); id && id->value)
        model.deviceId = id->value;
    model.modelName = deviceIdField(model.deviceId, "MDL");
    for (int i = 0; i < ppd->num_sizes; ++i) {
        // "Custom" is a placeholder without fixed dimensions; its range is taken from custom_min
        // and custom_max below.
        if (std::string(ppd->sizes[i].name) == "Custom")
            continue;
        model.media.push_back(mediaOf(ppd->sizes[i]));
        if (ppd->sizes[i].marked)
            model.defaultMedia = model.media.back().pwgName;
    }
    if (model.media.empty())
        return error = ppdPath + ": no media sizes", std::nullopt;
    if (model.defaultMedia.empty())
        model.defaultMedia = model.media.front().pwgName;
    if (ppd->variable_sizes) {
        model.customMin = {hundredths(ppd->custom_min[0]), hundredths(ppd->custom_min[1])};
        model.customMax = {hundredths(ppd->custom_max[0]), hundredths(ppd->custom_max[1])};
    }
    if (!readResolutions(*ppd, model, error))
        return std::nullopt;
    model.color = ppd->color_device != 0;
    // Colour is the default only if the device has it and the PPD's default choice is RGB.
    if (ppd_option_t* colorModel = ppdFindOption(ppd.get(), kColorModelOption))
        model.colorDefault = model.color && defaultOf(*colorModel) == kColorChoice;
    model.duplex = ppdFindOption(ppd.get(), kDuplexOption) != nullptr;
    readVendorOptions(*ppd, model);
    return model;
}

std::vector<Model> readModels(const std::string& folder, std::string& error)
{
    std::vector<std::string> paths;
    std::error_code ec;
    // With ec a folder that cannot be opened yields no entries instead of throwing, and so ends in
    // the "no printer models" error below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ostravel-", 0) == 0 && entry.path().extension() == ".ppd")
            paths.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting keeps the order of the models the same from run to
    // run.
    std::sort(paths.begin(), paths.end());
    std::vector<Model> models;
    for (const std::string& path : paths) {
        auto model = readModel(path, error);
        // One unreadable PPD discards the models already read, with the error readModel set. An
        // empty result thus comes with error filled in.
        if (!model)
            return {};
        models.push_back(std::move(*model));
    }
    if (models.empty())
        error = "no printer models (ostravel-*.ppd) in " + folder;
    return models;
}

} // namespace tq::printerapp
