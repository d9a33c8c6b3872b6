// Directions, the strict index conversion and the symmetry expansion of a pole.
#include <gtest/gtest.h>

#include <cmath>

#include "texture/directions.hpp"
#include "texture/strictnumber.hpp"
#include "texture/symexp.hpp"

namespace velmor::texture {
namespace {

TEST(Directions, AngleAndGridPoints) {
  EXPECT_NEAR(angleBetween({1, 0, 0}, {0, 1, 0}), M_PI / 2, 1e-6);
  EXPECT_FLOAT_EQ(angleBetween({0, 0, 1}, {0, 0, -1}), 3.14159265f);
  EXPECT_EQ(angleBetween({0, 0, 1}, {0, 0, 1}), 0);
  // Cell (70, 70) at R = 280: azimuth 90°, polar angle 90°.
  const Vec3 p = sphpnt(70, 70, 2, 280);
  EXPECT_NEAR(p.x, 2, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, 0, 1e-6);
}

TEST(StrictNumber, WholeTextMustBeANumber) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {{"1", 1},
                        {" -2 ", -2},
                        {"+.5", 0.5},
                        {"1E2", 100},
                        {"2d-1", 0.2},
                        {"x", std::nullopt},
                        {"", std::nullopt},
                        {"1 2", std::nullopt},
                        {"1a", std::nullopt},
                        {".", std::nullopt},
                        {"1E", std::nullopt},
                        {"--1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(strictNumber(c.text), c.value) << '"' << c.text << '"';
}

crystal::Generators operators(std::initializer_list<std::array<float, 12>> list) {
  crystal::Generators ops;
  for (const auto& op : list) {
    ops.symmat.push_back({{{op[0], op[1], op[2]}, {op[3], op[4], op[5]}, {op[6], op[7], op[8]}}});
    ops.symvec.push_back({op[9], op[10], op[11]});
  }
  return ops;
}

TEST(Symexp, KeepsTheFirstOfNearCopiesInOperatorOrder) {
  const crystal::Generators ops = operators({
      {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},        // identity
      {0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},        // swaps u and v
      {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0},     // inversion
      {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.0004f, 0, 0},  // identity shifted within the tolerance
      {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0, 0},     // translation added, never folded
  });
  const std::vector<FracVec3> eq = symexp(ops, {1, 1.0003f, 0.5f});
  ASSERT_EQ(eq.size(), 3u);
  EXPECT_FLOAT_EQ(eq[0].x, 1);
  EXPECT_FLOAT_EQ(eq[1].x, -1);
  EXPECT_FLOAT_EQ(eq[2].x, 1.5f);
}

}  // namespace
}  // namespace velmor::texture
