// The moves of the Cell window's rotation cycle as values: the main step and the square
// spiral of sub-steps about the two other axes (legs of 1, 1, 2, 2, then 3, 3, 4, 4 ...
// steps), with the weight intspos each orientation of the spiral is recorded with.
#pragma once

#include <array>
#include <vector>

#include "crystal/orientation.hpp"

namespace velmor::crystal {

enum class CycleAxis { z, y, x };

// The main step and the four sub-steps of the spiral for one axis option.
struct AxisMoves {
  RotationStep main;
  std::array<RotationStep, 4> sub;
};
AxisMoves axisMoves(CycleAxis axis);

struct SpiralStep {
  RotationStep move;
  float weight;  // intspos while the orientation after the move is recorded
};

// The spiral around one main step for `subCycles` sub-cycles: rings k = 0, 2, ... up to
// subCycles, each of legs k + 1, k + 1, k + 2, k + 2 steps. The weight starts at 1 and
// falls after the first leg of each ring to c / d, where d = subCycles / 2 + 2 and c
// counts down from d by 1 per ring.
std::vector<SpiralStep> spiralSteps(const AxisMoves& moves, float subCycles);

}  // namespace velmor::crystal
