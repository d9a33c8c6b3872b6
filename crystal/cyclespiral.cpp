#include "crystal/cyclespiral.hpp"

namespace velmor::crystal {

AxisMoves axisMoves(CycleAxis axis) {
  using enum RotationStep;
  switch (axis) {
    case CycleAxis::z:
      return {clockwise, {right, up, left, down}};
    case CycleAxis::y:
      return {left, {up, clockwise, down, counterClockwise}};
    case CycleAxis::x:
      break;
  }
  return {down, {clockwise, right, counterClockwise, left}};
}

std::vector<SpiralStep> spiralSteps(const AxisMoves& moves, float s) {
  std::vector<SpiralStep> steps;
  float weight = 1;
  const auto leg = [&](int which, int times) {
    for (int t = 0; t < times; ++t) steps.push_back({moves.sub[which], weight});
  };
  float c = static_cast<float>(s / 2.0 + 2.0);
  const float d = c;
  for (int k = 0; k <= s; k += 2) {
    leg(0, k + 1);
    c = c - 1.0f;
    weight = static_cast<float>(static_cast<double>(c) / d);
    leg(1, k + 1);
    leg(2, k + 2);
    leg(3, k + 2);
  }
  return steps;
}

}  // namespace velmor::crystal
