// The crystal system of a space group and the group whose operators stand for it: the
// primitive centrosymmetric group of the system's highest point symmetry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmor::texture {

struct CrystalSystem {
  std::string name;                 // as the field "Cryst Syst" shows it
  std::int32_t representative = 0;  // space-group number
};

// Nothing for a number outside 1..230.
std::optional<CrystalSystem> crystsys(std::int32_t spaceGroup);

}  // namespace velmor::texture
