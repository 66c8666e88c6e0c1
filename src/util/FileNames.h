#pragma once

#include <string>

namespace kestrelmoor {

// The text after the last '/' up to the last '.': "gfx/anim/Plane.json" gives "Plane".
std::string fileBaseName(const std::string& path);

} // namespace kestrelmoor
