#pragma once
// Where a host finds the graphics module libtqinkgfx.so: beside the running program (a build
// tree, a folder of its own), else in the library folder the package was installed into.
#include <string>

namespace tq::engine {

std::string graphicsModulePath();

} // namespace tq::engine
