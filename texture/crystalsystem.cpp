#include "texture/crystalsystem.hpp"

#include <array>

namespace velmor::texture {

std::optional<CrystalSystem> crystsys(std::int32_t spaceGroup) {
  struct Row {
    std::int32_t first, last;
    const char* name;
    std::int32_t representative;
  };
  // P-1, P2/m, Pmmm, P4/mmm, P-3m1, P6/mmm, Pm-3m.
  static constexpr std::array<Row, 7> table{{{1, 2, "Triclin", 2},
                                             {3, 15, "Monoclin", 10},
                                             {16, 74, "Ortoromb", 47},
                                             {75, 142, "Tetrag", 123},
                                             {143, 167, "Trigon", 164},
                                             {168, 194, "Hexagn", 191},
                                             {195, 230, "Cubic", 221}}};
  for (const Row& row : table)
    if (spaceGroup >= row.first && spaceGroup <= row.last)
      return CrystalSystem{row.name, row.representative};
  return std::nullopt;
}

}  // namespace velmor::texture
