#include "PrinterChannel.h"

#include <cstring>
#include <strings.h>

namespace tq::engine {
namespace {

struct NamedForm {
    const char* name;
    FormSize size;
};

// Thousandths of a millimetre.
constexpr NamedForm kForms[] = {
    {"A4", {210000, 297000}},
    {"A5", {148000, 210000}},
    {"B5", {182000, 257000}},  // JIS B5
    {"Letter", {215900, 279400}},
    {"Legal", {215900, 355600}},
    {"Invoice 241x93", {241000, 93100}},
    {"Invoice 241x140", {241000, 139700}},
    {"Invoice 241x280", {241000, 279400}},
    {"Receipt 80x200", {80000, 200000}},
};

} // namespace

std::optional<FormSize> standardForm(const std::string& name) {
    for (const auto& form : kForms)
        if (strcasecmp(form.name, name.c_str()) == 0) return form.size;
    return std::nullopt;
}

std::optional<FormSize> PrinterChannel::form(const std::string& name) const {
    return standardForm(name);
}

} // namespace tq::engine
