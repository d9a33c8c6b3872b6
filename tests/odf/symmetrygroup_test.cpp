// The crystal's proper rotations from real space groups (centred, non-symmorphic, all
// seven systems), the Euler box of each with both sample symmetries (every orientation has
// a copy inside it), the poles of a pole figure, and a cell that cannot carry its group.
#include <gtest/gtest.h>

#include <random>

#include "common/error.hpp"
#include "odf/symmetrygroup.hpp"
#include "tests/odf/synthetic.hpp"

namespace velmor::odf {
namespace {

// One space group with a cell that fits it, the number of proper rotations it should yield, and
// the Euler box extents (φ1, Φ, φ2 in degrees) expected with a triclinic sample and with an
// orthorhombic one.
struct GroupCase {
  int spaceGroup;
  CellParameters cell;
  std::size_t order;
  double box[3];         // triclinic sample, degrees
  double rollingBox[3];  // orthorhombic sample
};

// Only proper rotations are counted, so the three cubic groups give 24 each, half of m-3m's 48
// operations. Going from a triclinic to an orthorhombic sample cuts φ1 from 360 to 90 in every
// row.
const GroupCase groupCases[] = {
    {225, {3.615, 3.615, 3.615, 90, 90, 90}, 24, {360, 90, 90}, {90, 90, 90}},    // Fm-3m
    {227, {5.431, 5.431, 5.431, 90, 90, 90}, 24, {360, 90, 90}, {90, 90, 90}},    // Fd-3m
    {229, {2.87, 2.87, 2.87, 90, 90, 90}, 24, {360, 90, 90}, {90, 90, 90}},       // Im-3m
    {194, {2.95, 2.95, 4.68, 90, 90, 120}, 12, {360, 90, 60}, {90, 90, 60}},      // P6_3/mmc
    {166, {4.75, 4.75, 12.99, 90, 90, 120}, 6, {360, 90, 120}, {90, 90, 120}},    // R-3m
    {148, {4.99, 4.99, 17.06, 90, 90, 120}, 3, {360, 180, 120}, {90, 180, 120}},
    {139, {3.23, 3.23, 4.95, 90, 90, 90}, 8, {360, 90, 90}, {90, 90, 90}},        // I4/mmm
    {88, {5.0, 5.0, 11.0, 90, 90, 90}, 4, {360, 180, 90}, {90, 180, 90}},         // I4_1/a
    {62, {5.5, 7.7, 5.4, 90, 90, 90}, 4, {360, 90, 180}, {90, 90, 180}},          // Pnma
    {14, {5.1, 8.3, 7.2, 90, 103.5, 90}, 2, {360, 90, 360}, {90, 90, 360}},       // P2_1/c
    {2, {5.0, 6.0, 7.0, 81, 95, 103}, 1, {360, 180, 360}, {90, 180, 360}},        // P-1
};

// Only upper bounds are tested, so lower bounds rest on eulerFromMatrix, which returns φ1 and φ2
// in [0, 2π). The 1e-9 slack keeps a copy lying on a face, such as Φ computed as 90° plus
// rounding, counted as inside.
bool inBox(const EulerAngles& e, const EulerBox& box) {
  const double slack = 1e-9;
  return e.phi1 <= box.phi1 + slack && e.Phi <= box.Phi + slack && e.phi2 <= box.phi2 + slack;
}

// Seed 3 makes the 300 random orientations per group and sample symmetry the same on every run.
TEST(SymmetryGroups, ProperRotationsAndEulerBoxes) {
  std::mt19937_64 random(3);
  for (const GroupCase& c : groupCases) {
    SCOPED_TRACE(c.spaceGroup);
    const RotationGroup crystal = crystalRotations(test::spaceGroup(c.spaceGroup), c.cell);
    EXPECT_EQ(crystal.order(), c.order);
    for (const Matrix3& m : crystal.matrices) {
      EXPECT_NEAR(m.determinant(), 1, 1e-12);
      EXPECT_LT((m * m.transpose() - Matrix3::Identity()).cwiseAbs().maxCoeff(), 1e-12);
    }
    for (const SampleSymmetry s : {SampleSymmetry::triclinic, SampleSymmetry::orthorhombic}) {
      const RotationGroup sample = sampleRotations(s);
      const EulerBox box = eulerBox(crystal, sample);
      const double* expected = s == SampleSymmetry::triclinic ? c.box : c.rollingBox;
      EXPECT_NEAR(degrees(box.phi1), expected[0], 1e-9);
      EXPECT_NEAR(degrees(box.Phi), expected[1], 1e-9);
      EXPECT_NEAR(degrees(box.phi2), expected[2], 1e-9);
      // For each orientation, some copy a·g·b must land in the box, or the box is too small.
      for (int i = 0; i < 300; ++i) {
        const Quaternion g = Quaternion::UnitRandom();
        bool found = false;
        for (const Quaternion& a : crystal.quaternions)
          for (const Quaternion& b : sample.quaternions)
            found = found || inBox(eulerFromMatrix((a * g * b).toRotationMatrix()), box);
        EXPECT_TRUE(found) << "no copy in the box";
        // Stop after the first miss, so a wrong box reports once rather than up to 300 times.
        if (!found) break;
      }
    }
  }
}

TEST(SymmetryGroups, PolesOfAPoleFigure) {
  const CellParameters cubic{3.615, 3.615, 3.615, 90, 90, 90};
  const CellParameters mono{5.1, 8.3, 7.2, 90, 103.5, 90};
  const RotationGroup m3m = crystalRotations(test::spaceGroup(225), cubic);
  const RotationGroup p21c = crystalRotations(test::spaceGroup(14), mono);
  struct Case {
    const RotationGroup& group;
    const CellParameters& cell;
    double h, k, l;
    std::size_t poles;
  };
  // {123} is expected to give 48 poles from only 24 rotations, so the count must include each
  // pole's opposite as well.
  const Case cases[] = {{m3m, cubic, 1, 1, 1, 8},  {m3m, cubic, 2, 0, 0, 6},
                        {m3m, cubic, 2, 2, 0, 12}, {m3m, cubic, 3, 1, 1, 24},
                        {m3m, cubic, 1, 2, 3, 48}, {p21c, mono, 0, 1, 0, 2},
                        {p21c, mono, 1, 0, 0, 2},  {p21c, mono, 1, 1, 0, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(equivalentDirections(planeNormal(c.cell, c.h, c.k, c.l), c.group).size(), c.poles)
        << c.h << c.k << c.l;
  // The frame: a along x, b* along y.
  EXPECT_LT((cellMatrix(mono).col(0).normalized() - Vector3::UnitX()).norm(), 1e-15);
  // The comparison with a unit vector also requires planeNormal to return a normalised vector.
  EXPECT_LT((planeNormal(mono, 0, 1, 0) - Vector3::UnitY()).norm(), 1e-15);
}

// The three rejected cases are a cubic group on a hexagonal cell, an empty set of generators, and
// γ = 180°, which gives a flat cell.
TEST(SymmetryGroups, RefusesACellWithoutTheGroupsSymmetry) {
  const CellParameters hexagonal{2.95, 2.95, 4.68, 90, 90, 120};
  EXPECT_THROW(crystalRotations(test::spaceGroup(225), hexagonal), Error);
  EXPECT_THROW(crystalRotations(crystal::Generators{}, hexagonal), Error);
  EXPECT_THROW(cellMatrix({1, 1, 1, 90, 90, 180}), Error);
}

}  // namespace
}  // namespace velmor::odf
