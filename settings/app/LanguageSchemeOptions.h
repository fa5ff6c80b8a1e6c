#pragma once
// The menu model of the settings program, reading the texts of the program's language.
#include <memory>

namespace tq::menu {
class TSchemeOptions2;
}

namespace tq {

std::unique_ptr<menu::TSchemeOptions2> NewSchemeOptions();

} // namespace tq
