// The vectors of the three spaces: cross product, the reciprocal basis and the conversions
// between Cartesian and cell coordinates.
#include "common/vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace velmor {
namespace {

TEST(Vectors, CrossProductDotAndLength) {
  struct Case {
    Vec3 a, b, cross;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
      {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y << " " << c.a.z);
    const Vec3 n = crossProduct(c.a, c.b);
    EXPECT_EQ(n, c.cross);
    EXPECT_EQ(dot(n, c.a), 0);
    EXPECT_EQ(dot(n, c.b), 0);
  }
  EXPECT_FLOAT_EQ(length(Vec3{3, 4, 12}), 13);
  EXPECT_EQ(length(RecVec3{}), 0);
}

TEST(Vectors, ReciprocalBasisOfCells) {
  struct Case {
    const char* name;
    Vec3 a, b, c;
    double volume;
  } cases[] = {
      {"cubic", {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, 64},
      {"hexagonal", {3, 0, 0}, {-1.5f, 2.598076f, 0}, {0, 0, 5}, 3 * 2.598076 * 5},
      {"triclinic", {5, 0, 0}, {1, 6, 0.5f}, {-1, 0.7f, 7}, 5 * (6 * 7 - 0.5 * 0.7)},
      {"left-handed", {0, 4, 0}, {4, 0, 0}, {0, 0, 4}, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReciprocalBasis rec = reciprocalBasis(c.a, c.b, c.c, VolumeScaling::quotient);
    EXPECT_NEAR(rec.volume, c.volume, 1e-4 * c.volume);
    // a_i · a*_j = ±δ_ij, the sign that of the handedness.
    const double sign = tripleProduct(c.a, c.b, c.c) > 0 ? 1 : -1;
    const Vec3 direct[] = {c.a, c.b, c.c};
    const RecVec3 recip[] = {rec.astar, rec.bstar, rec.cstar};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(dot(direct[i], directionOf(recip[j])), i == j ? sign : 0, 1e-6) << i << j;
  }
  for (VolumeScaling scaling : {VolumeScaling::quotient, VolumeScaling::inverse64Bits}) {
    // b along a: no volume, and a × b = 0.
    const ReciprocalBasis flat = reciprocalBasis({3, 0, 0}, {6, 0, 0}, {0, 0, 5}, scaling);
    EXPECT_EQ(flat.volume, 1e-6f);
    EXPECT_EQ(flat.cstar, RecVec3{});
  }
}

// Each scaling keeps the bits its users recorded. The references go through volatile
// variables so that every rounding to 32 bits really happens.
TEST(Vectors, ReciprocalBasisKeepsTheBitsOfEachScaling) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> component(-12, 12);
  auto vec = [&] { return Vec3{component(random), component(random), component(random)}; };
  for (int n = 0; n < 20000; ++n) {
    const Vec3 a = vec(), b = vec(), c = vec();
    const ReciprocalBasis quotient = reciprocalBasis(a, b, c, VolumeScaling::quotient);
    const ReciprocalBasis inverse = reciprocalBasis(a, b, c, VolumeScaling::inverse64Bits);
    ASSERT_EQ(quotient.volume, inverse.volume);
    const volatile double v = quotient.volume;
    const Vec3 crosses[] = {crossProduct(b, c), crossProduct(c, a), crossProduct(a, b)};
    const RecVec3 byQuotient[] = {quotient.astar, quotient.bstar, quotient.cstar};
    const RecVec3 byInverse[] = {inverse.astar, inverse.bstar, inverse.cstar};
    // c*y and c*z of the pole-figure model: a × b before rounding.
    const volatile double abY = double(b.x) * a.z - double(b.z) * a.x;
    const volatile double abZ = double(a.x) * b.y - double(a.y) * b.x;
    for (int i = 0; i < 3; ++i) {
      const volatile float parts[] = {crosses[i].x, crosses[i].y, crosses[i].z};
      const float gotQuotient[] = {byQuotient[i].x, byQuotient[i].y, byQuotient[i].z};
      const float gotInverse[] = {byInverse[i].x, byInverse[i].y, byInverse[i].z};
      for (int k = 0; k < 3; ++k) {
        const volatile double exact = parts[k] / v;
        ASSERT_EQ(gotQuotient[k], float(exact)) << n;
        const double x = i == 2 && k == 1 ? abY : i == 2 && k == 2 ? abZ : double(parts[k]);
        const volatile double product = x * (1.0 / v);
        ASSERT_EQ(gotInverse[k], float(product)) << n << " " << i << k;
      }
    }
  }
}

// The hexagonal magnesium cell as the workbench builds it: the two scalings part in the
// last bit of c*z, which is why both are kept.
TEST(Vectors, ScalingsDifferForMagnesium) {
  const Vec3 a{0x1.9acd9ep+1f, 0, 0}, b{-0x1.9acdap+0f, 0x1.63c418p+1f, -0x1.2d43c6p-23f},
      c{-0x1.e9229cp-23f, 0, 0x1.4d7dcp+2f};
  const ReciprocalBasis quotient = reciprocalBasis(a, b, c, VolumeScaling::quotient);
  const ReciprocalBasis inverse = reciprocalBasis(a, b, c, VolumeScaling::inverse64Bits);
  EXPECT_EQ(quotient.cstar.z, 0x1.8907a6p-3f);
  EXPECT_EQ(inverse.cstar.z, 0x1.8907a4p-3f);
}

TEST(Vectors, CellCoordinatesAndBack) {
  const Vec3 a{3, 0, 0}, b{-1.5f, 2.598076f, 0}, c{0, 0, 5};
  FracVec3 uvw;
  ASSERT_TRUE(fractionalFromCartesian(a, b, c, {1.5f, 2.598076f, 10}, uvw));
  EXPECT_NEAR(uvw.x, 1, 1e-6);
  EXPECT_NEAR(uvw.y, 1, 1e-6);
  EXPECT_NEAR(uvw.z, 2, 1e-6);
  const Vec3 back = cartesianFromFractional(a, b, c, uvw);
  EXPECT_NEAR(back.x, 1.5, 1e-5);
  EXPECT_NEAR(back.y, 2.598076, 1e-5);
  EXPECT_NEAR(back.z, 10, 1e-5);
  EXPECT_FALSE(fractionalFromCartesian(a, {6, 0, 0}, c, {1, 1, 1}, uvw));

  // G of (1 1 2) is h a* + k b* + l c*, normal to the plane through a/h, b/k, c/l.
  const RecVec3 g = reciprocalPoint(reciprocalBasis(a, b, c, VolumeScaling::quotient), 1, 1, 2);
  const Vec3 inPlane[] = {{a.x - b.x, a.y - b.y, a.z - b.z}, {a.x - c.x / 2, a.y, -c.z / 2}};
  for (const Vec3& d : inPlane) EXPECT_NEAR(dot(directionOf(g), d), 0, 1e-6);
}

}  // namespace
}  // namespace velmor
