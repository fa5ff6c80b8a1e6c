/*
 * Turns a job request into CUPS option text, has the model's PPD evaluated with it, and converts
 * the resulting values into the engine's choices.
 */
#include "JobRequest.h"

#include "filter/PpdChoices.h"

namespace tq::printerapp {
namespace {

const char* qualityChoice(Quality quality)
{
    switch (quality) {
    case Quality::Draft:
        return "Draft";
    case Quality::High:
        return "High";
    case Quality::Normal:
        break;
    }
    return "Normal";
}

} // namespace

std::string ppdOptionText(const Model& model, const JobRequest& request)
{
    // RGB needs both a colour request and a colour model; a colour request to a monochrome model
    // quietly becomes Gray.
    std::string text = std::string(cups::kQualityOption) + "=" + qualityChoice(request.quality) + " " +
                       cups::kColorModelOption + "=" + (request.color && model.color ? "RGB" : "Gray");
    for (const VendorOption& option : model.vendor) {
        const auto it = request.vendor.find(option.ippName);
        if (it == request.vendor.end())
            continue;
        const std::string choice = option.choiceOf(it->second);
        if (!choice.empty())
            text += " " + option.ppdKeyword + "=" + choice;
    }
    return text;
}

std::optional<engine::JobChoices> jobChoicesFor(const Model& model, const JobRequest& request, std::string& error)
{
    const auto values = cups::readPpd(model.ppdPath, ppdOptionText(model, request), error);
    if (!values)
        return std::nullopt;
    auto choices = cups::jobChoicesFrom(*values, 1, error);
    // The name is set from the model, replacing whatever jobChoicesFrom put there. A failed
    // conversion passes through as nothing, with error left to the callee.
    if (choices)
        choices->deviceName = model.makeAndModel;
    return choices;
}

} // namespace tq::printerapp
