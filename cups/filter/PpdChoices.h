#pragma once
// The job's choices from the queue's PPD: the marked choice of every option (the PPD's
// defaults, then the job's options over them) and the model's own attributes become the
// driver's private DEVMODE part, its option text, and the copy and collation counts.
#include <RasterPage.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tq::cups {

// PPD keywords of the options and attributes this driver reads.
inline constexpr const char* kKindOption = "TqKind";
inline constexpr const char* kPassModeOption = "TqPassMode";
inline constexpr const char* kDitherOption = "TqDither";
inline constexpr const char* kDarknessOption = "TqDarkness";
inline constexpr const char* kQualityOption = "cupsPrintQuality";
inline constexpr const char* kColorModelOption = "ColorModel";
inline constexpr const char* kCollateOption = "Collate";
inline constexpr const char* kHeadResolutionAttr = "TqHeadResolution";
inline constexpr const char* kPinsAttr = "TqPins";
inline constexpr const char* kOptionTextAttr = "TqOptionText";

// Marked choices by option keyword and attribute values by attribute name.
using PpdValues = std::map<std::string, std::string>;

// The choices of a job; nothing when a value is not one this driver knows (error says which).
std::optional<engine::JobChoices> jobChoicesFrom(const PpdValues& values, int copies, std::string& error);

// Reads the marked choices and the attributes above from a PPD file, the job's options
// (CUPS option text, "name=value name=value") marked over its defaults.
std::optional<PpdValues> readPpd(const std::string& path, const std::string& jobOptions, std::string& error);

} // namespace tq::cups
