#include "spooler/Forms.h"

#include "system/System.h"

#include <array>

namespace tq::spooler {

namespace {

FormInfo1 form(const char* name, std::int32_t width, std::int32_t height)
{
    return FormInfo1{FORM_BUILTIN, name, width, height, 0, 0, width, height};
}

// Office sizes, then the continuous invoice and receipt forms of the models (241 mm wide
// fan-fold at a third, a half and the whole of 11 inches, and the 210 x 140 mm invoice).
const std::array<FormInfo1, 9> kForms = {
    form("A4", 210000, 297000),
    form("A5", 148000, 210000),
    form("B5 (JIS)", 182000, 257000),
    form("Letter", 215900, 279400),
    form("Legal", 215900, 355600),
    form("Invoice 241 x 93.1 mm", 241000, 93100),
    form("Invoice 241 x 139.7 mm", 241000, 139700),
    form("Invoice 241 x 279.4 mm", 241000, 279400),
    form("Invoice 210 x 140 mm", 210000, 140000),
};

} // namespace

std::span<const FormInfo1> builtInForms()
{
    return kForms;
}

const FormInfo1* findBuiltInForm(std::string_view name)
{
    for (const auto& f : kForms)
        if (sys::equalNoCase(f.name, name))
            return &f;
    // The JIS size is also known by its short name.
    if (sys::equalNoCase(name, "B5"))
        return &kForms[2];
    return nullptr;
}

} // namespace tq::spooler
