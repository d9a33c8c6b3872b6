/*
 * Looks up a space group's crystal system and turns it into the name and representative group the
 * window shows, through a seven-entry table; a group that crystal::crystalSystem does not
 * recognise gives nothing.
 */
#include "texture/crystalsystem.hpp"

#include <array>

#include "crystal/crystalsystem.hpp"

namespace velmor::texture {

std::optional<CrystalSystem> crystsys(std::int32_t spaceGroup) {
  const auto system = crystal::crystalSystem(spaceGroup);
  if (!system) return std::nullopt;
  // Names as "Cryst Syst" shows them; P-1, P2/m, Pmmm, P4/mmm, P-3m1, P6/mmm, Pm-3m.
  static const std::array<CrystalSystem, 7> bySystem{{{"Triclin", 2},
                                                      {"Monoclin", 10},
                                                      {"Ortoromb", 47},
                                                      {"Tetrag", 123},
                                                      {"Trigon", 164},
                                                      {"Hexagn", 191},
                                                      {"Cubic", 221}}};
  // The system's numeric value indexes the table, so entry k must belong to the system whose value
  // is k.
  return bySystem[static_cast<std::size_t>(*system)];
}

}  // namespace velmor::texture
