// The crystal system of a space group and its representative group.
#include <gtest/gtest.h>

#include "texture/crystalsystem.hpp"

namespace velmor::texture {
namespace {

TEST(Crystsys, RangesAndRepresentatives) {
  struct Case {
    int group;
    const char* name;
    int representative;
  };
  const Case cases[] = {{1, "Triclin", 2},    {2, "Triclin", 2},    {3, "Monoclin", 10},
                        {15, "Monoclin", 10}, {16, "Ortoromb", 47}, {74, "Ortoromb", 47},
                        {75, "Tetrag", 123},  {142, "Tetrag", 123}, {143, "Trigon", 164},
                        {167, "Trigon", 164}, {168, "Hexagn", 191}, {194, "Hexagn", 191},
                        {195, "Cubic", 221},  {225, "Cubic", 221},  {230, "Cubic", 221}};
  for (const Case& c : cases) {
    const auto system = crystsys(c.group);
    ASSERT_TRUE(system) << c.group;
    EXPECT_EQ(system->name, c.name) << c.group;
    EXPECT_EQ(system->representative, c.representative) << c.group;
  }
  EXPECT_FALSE(crystsys(0));
  EXPECT_FALSE(crystsys(231));
}

}  // namespace
}  // namespace velmor::texture
