// Bunge's matrix for angles whose matrices are known by hand, the way back from matrix to
// angles (degenerate Φ included), quaternions that compose as the matrices do, and the
// misorientation angle with and without symmetry.
#include <gtest/gtest.h>

#include <cmath>

#include "odf/rotation.hpp"
#include "odf/symmetrygroup.hpp"
#include "tests/odf/synthetic.hpp"

namespace velmor::odf {
namespace {

EulerAngles deg(double a, double b, double c) {
  return {radians(a), radians(b), radians(c)};
}

TEST(BungeMatrix, SpecialAnglesAsWorkedByHand) {
  const double r = std::sqrt(0.5);
  struct Case {
    EulerAngles angles;
    Matrix3 expected;
  };
  std::vector<Case> cases(5);
  cases[0] = {deg(0, 0, 0), Matrix3::Identity()};
  cases[1].angles = deg(90, 0, 0);
  cases[1].expected << 0, 1, 0, -1, 0, 0, 0, 0, 1;
  cases[2].angles = deg(0, 90, 0);
  cases[2].expected << 1, 0, 0, 0, 0, 1, 0, -1, 0;
  cases[3].angles = deg(0, 45, 0);  // Goss: [011] along sample z, [100] along x
  cases[3].expected << 1, 0, 0, 0, r, r, 0, -r, r;
  cases[4].angles = deg(90, 90, 90);
  cases[4].expected << 0, 0, 1, 0, -1, 0, 1, 0, 0;
  for (const Case& c : cases)
    EXPECT_LT((bungeMatrix(c.angles) - c.expected).cwiseAbs().maxCoeff(), 1e-15)
        << degrees(c.angles.phi1) << " " << degrees(c.angles.Phi) << " " << degrees(c.angles.phi2);
}

TEST(BungeMatrix, IsTheProductOfTheThreeTurns) {
  // Passive turns: g = R_z(φ2)ᵀ·R_x(Φ)ᵀ·R_z(φ1)ᵀ in terms of the active ones.
  const EulerAngles e = deg(31, 47, 112);
  const Matrix3 expected = axisRotation(Vector3::UnitZ(), -e.phi2) *
                           axisRotation(Vector3::UnitX(), -e.Phi) *
                           axisRotation(Vector3::UnitZ(), -e.phi1);
  EXPECT_LT((bungeMatrix(e) - expected).cwiseAbs().maxCoeff(), 1e-15);
}

TEST(BungeMatrix, AnglesComeBackFromTheMatrix) {
  const EulerAngles cases[] = {deg(10, 20, 30),      deg(359, 179, 1), deg(200, 90, 300),
                               deg(45, 0, 30),       deg(45, 180, 30), deg(0, 1e-7, 0),
                               deg(123, 54.7356, 45)};
  for (const EulerAngles& e : cases) {
    const EulerAngles back = eulerFromMatrix(bungeMatrix(e));
    EXPECT_LT((bungeMatrix(back) - bungeMatrix(e)).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_GE(back.phi1, 0);
    EXPECT_LT(back.phi1, 2 * std::numbers::pi);
    EXPECT_GE(back.phi2, 0);
    EXPECT_LT(back.phi2, 2 * std::numbers::pi);
    if (std::sin(e.Phi) > 1e-3) {
      EXPECT_NEAR(back.phi1, e.phi1, 1e-12);
      EXPECT_NEAR(back.Phi, e.Phi, 1e-12);
      EXPECT_NEAR(back.phi2, e.phi2, 1e-12);
    }
  }
}

TEST(Quaternions, ComposeAsTheMatrices) {
  const Matrix3 a = bungeMatrix(deg(10, 70, 200)), b = bungeMatrix(deg(300, 20, 45));
  const Quaternion q = quaternionOf(a) * quaternionOf(b);
  EXPECT_LT((q.toRotationMatrix() - a * b).cwiseAbs().maxCoeff(), 1e-14);
  EXPECT_NEAR(
      misorientationAngle(quaternionOf(a), quaternionOf(a * axisRotation(Vector3(1, 2, 3), 0.3))),
      0.3, 1e-12);
}

TEST(Misorientation, ReducedByTheSymmetries) {
  const CellParameters cubic{3.615, 3.615, 3.615, 90, 90, 90};
  const RotationGroup m3m = crystalRotations(test::spaceGroup(225), cubic);
  const RotationGroup p1 = crystalRotations(test::spaceGroup(1), {3, 4, 5, 80, 95, 100});
  const RotationGroup none = sampleRotations(SampleSymmetry::triclinic);
  const RotationGroup rolling = sampleRotations(SampleSymmetry::orthorhombic);
  struct Case {
    EulerAngles a, b;
    const RotationGroup& crystal;
    const RotationGroup& sample;
    double expectedDeg;
  };
  const Case cases[] = {
      {deg(0, 0, 0), deg(0, 0, 90), m3m, none, 0},          // cube's four-fold
      {deg(0, 0, 0), deg(0, 45, 0), m3m, none, 45},         // cube to Goss
      {deg(0, 0, 0), deg(0, 0, 50), m3m, none, 40},         // 50° about z is 40° the other way
      {deg(0, 0, 0), deg(45, 0, 0), p1, none, 45},          // no symmetry at all
      {deg(10, 20, 30), deg(190, 20, 30), p1, none, 180},   // sample two-fold about z...
      {deg(10, 20, 30), deg(190, 20, 30), p1, rolling, 0},  // ...which rolling symmetry holds
      {deg(90, 35.26, 45), deg(270, 35.26, 45), m3m, rolling, 0},  // copper's two variants
  };
  for (const Case& c : cases)
    EXPECT_NEAR(
        degrees(misorientationAngle(quaternionOf(c.a), quaternionOf(c.b), c.crystal, c.sample)),
        c.expectedDeg, 1e-6)
        << c.expectedDeg;
}

}  // namespace
}  // namespace velmor::odf
