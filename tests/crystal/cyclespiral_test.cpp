// The spiral of the rotation cycle as values: its legs and the weight of each step.
#include "crystal/cyclespiral.hpp"

#include <gtest/gtest.h>

namespace velmor::crystal {
namespace {

// Three sub-cycles give the rings k = 0 and 2: legs of 1, 1, 2, 2 and 3, 3, 4, 4 steps.
// The weight is 1 for the first leg, then 2.5 / 3.5 until the first leg of the second
// ring is done, then 1.5 / 3.5.
TEST(CycleSpiral, LegsAndWeightsOfTwoRings) {
  using enum RotationStep;
  const AxisMoves moves = axisMoves(CycleAxis::z);
  ASSERT_EQ(moves.sub, (std::array{right, up, left, down}));
  const std::vector<SpiralStep> steps = spiralSteps(moves, 3);
  const std::vector<int> legs = {1, 1, 2, 2, 3, 3, 4, 4};
  const float first = static_cast<float>(2.5 / 3.5), second = static_cast<float>(1.5 / 3.5);
  const std::vector<float> weights = {1, first, first, first, first, first, first, first};
  std::size_t at = 0;
  for (std::size_t l = 0; l < legs.size(); ++l) {
    const float weight = l < 5 ? weights[l] : second;
    for (int t = 0; t < legs[l]; ++t, ++at) {
      ASSERT_LT(at, steps.size());
      EXPECT_EQ(steps[at].move, moves.sub[l % 4]) << at;
      EXPECT_EQ(steps[at].weight, weight) << at;
    }
  }
  EXPECT_EQ(at, steps.size());
}

TEST(CycleSpiral, RingsFollowTheNumberOfSubCycles) {
  const AxisMoves moves = axisMoves(CycleAxis::y);
  struct Case {
    float subCycles;
    std::size_t steps;
    float lastWeight;
  } cases[] = {
      {0, 6, static_cast<float>(1.0 / 2.0)},        // one ring: 2 - 1 over 2
      {2, 20, static_cast<float>(1.0 / 3.0)},       // two rings from 3
      {4, 42, static_cast<float>(1.0 / 4.0)},       // three rings from 4
      {2.5f, 20, static_cast<float>(1.25 / 3.25)},  // a fraction keeps its rings
  };
  for (const Case& c : cases) {
    const std::vector<SpiralStep> steps = spiralSteps(moves, c.subCycles);
    EXPECT_EQ(steps.size(), c.steps) << c.subCycles;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().weight, c.lastWeight) << c.subCycles;
    EXPECT_EQ(steps.front().move, RotationStep::up) << c.subCycles;
  }
}

}  // namespace
}  // namespace velmor::crystal
