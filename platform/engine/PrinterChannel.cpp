#include "PrinterChannel.h"

#include <cstring>
#include <strings.h>

namespace tq::engine {
namespace {

struct NamedForm {
    const char* name;
    FormSize size;
};

// Thousandths of a millimetre. The names are the spooler's built-in forms, so that a job
// printed to a file and one printed to a spooler printer find the same sizes.
constexpr NamedForm kForms[] = {
    {"A4", {210000, 297000}},
    {"A5", {148000, 210000}},
    {"B5 (JIS)", {182000, 257000}},
    {"B5", {182000, 257000}}, // the JIS size by its short name
    {"Letter", {215900, 279400}},
    {"Legal", {215900, 355600}},
    {"Invoice 241 x 93.1 mm", {241000, 93100}},
    {"Invoice 241 x 139.7 mm", {241000, 139700}},
    {"Invoice 241 x 279.4 mm", {241000, 279400}},
    {"Invoice 210 x 140 mm", {210000, 140000}},
};

} // namespace

std::optional<FormSize> standardForm(const std::string& name)
{
    for (const auto& form : kForms)
        if (strcasecmp(form.name, name.c_str()) == 0)
            return form.size;
    return std::nullopt;
}

std::vector<std::string> standardFormNames()
{
    std::vector<std::string> names;
    for (const auto& form : kForms)
        names.emplace_back(form.name);
    return names;
}

std::optional<FormSize> PrinterChannel::form(const std::string& name) const
{
    return standardForm(name);
}

} // namespace tq::engine
