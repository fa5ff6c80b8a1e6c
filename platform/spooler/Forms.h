#pragma once
// The built-in form table, sizes in thousandths of a millimetre.
#include "spooler/Spooler.h"

#include <span>
#include <string_view>

namespace tq::spooler {

std::span<const FormInfo1> builtInForms();
// Names match without regard to case.
const FormInfo1* findBuiltInForm(std::string_view name);

} // namespace tq::spooler
