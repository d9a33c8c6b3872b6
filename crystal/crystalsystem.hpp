// Crystal systems by space-group number (ranges of the International Tables) and what
// each fixes in the Cell window: the angles set when the group changes and the lengths
// tied when one is typed.
#pragma once

#include <cstdint>
#include <optional>

namespace velmor::crystal {

enum class CrystalSystem {
  triclinic,     // 1-2
  monoclinic,    // 3-15
  orthorhombic,  // 16-74
  tetragonal,    // 75-142
  trigonal,      // 143-167
  hexagonal,     // 168-194
  cubic,         // 195-230
};

// Nothing for a number outside 1..230.
inline constexpr const char* groupRange = "The space group number must be 1 to 230";
std::optional<CrystalSystem> crystalSystem(std::int32_t sg);

// The angles a system fixes, degrees; nothing where it leaves an angle free.
struct FixedAngles {
  std::optional<float> alpha, beta, gamma;
};
FixedAngles fixedAngles(CrystalSystem system);

enum class LengthTie {
  none,  // every length free
  ab,    // a and b equal, c free
  abc,   // all three equal
};
LengthTie lengthTie(std::int32_t sg);

}  // namespace velmor::crystal
