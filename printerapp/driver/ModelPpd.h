#pragma once
// A printer model as its PPD describes it: the driver name and device id the application
// matches printers by, the media, resolutions, colour and duplex it offers, and the driver's own
// options, which become vendor attributes. The PPDs are the one source of model data for the
// CUPS road and the printer application alike.
#include <optional>
#include <string>
#include <vector>

namespace tq::printerapp {

// Sizes in hundredths of millimetres, as IPP media collections give them.
struct MediaSize {
    std::string ppdName; // "A4", "Invoice241x93"
    std::string pwgName; // "iso_a4_210x297mm", "om_invoice241x93_241x93.1mm"
    int width = 0, length = 0;
    int left = 0, bottom = 0, right = 0, top = 0; // margins the head cannot reach
};

// One of the driver's options offered as a vendor attribute ("tq-kind" for TqKind).
struct VendorOption {
    std::string ppdKeyword;
    std::string ippName;
    bool numeric = false;             // choices are numbers: an integer attribute
    std::vector<std::string> choices; // PPD choice names
    std::string defaultChoice;

    // The IPP value of a choice ("TwoPhasePage" -> "two-phase-page", "101" stays "101").
    std::string ippValue(const std::string& choice) const;
    // The choice of an IPP value; empty when the value is none of this option's.
    std::string choiceOf(const std::string& ippValue) const;
};

struct Model {
    std::string ppdPath;
    std::string driverName;   // "ostravel-zt-408", the PPD's file name
    std::string makeAndModel; // "Ostravel ZT-408"
    std::string deviceId;     // "MFG:Ostravel;MDL:ZT-408;CMD:ESCP;"
    std::string modelName;    // "ZT-408", the device id's model: its menu files are named so
    std::vector<MediaSize> media;
    std::string defaultMedia; // PWG name
    // Paper of any size between these (hundredths of millimetres), when the model takes it.
    std::optional<std::pair<int, int>> customMin, customMax;
    std::vector<int> resolutions; // dots per inch, both directions
    int defaultResolution = 0;
    bool color = false;        // offers colour pages
    bool colorDefault = false; // prints in colour unless told otherwise
    bool duplex = false;
    std::vector<VendorOption> vendor;
};

// The PPD keywords of the driver's own options that become vendor attributes.
inline constexpr const char* kVendorKeywords[] = {"TqKind", "TqPassMode", "TqDither", "TqDarkness"};

std::optional<Model> readModel(const std::string& ppdPath, std::string& error);
// Every "ostravel-*.ppd" of the folder, by file name; empty with error set when none reads.
std::vector<Model> readModels(const std::string& folder, std::string& error);

} // namespace tq::printerapp
