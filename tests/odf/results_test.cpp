// Results of a known distribution: the texture index against its closed form, the single
// component found where it is with the volume fraction and peak the kernel gives, the
// grid's text as a generic loader reads it, and the components' JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "odf/components.hpp"
#include "odf/eulergrid.hpp"
#include "tests/odf/synthetic.hpp"

namespace velmor::odf {
namespace {

const CellParameters cubic{3.615, 3.615, 3.615, 90, 90, 90};

// C_κ, ψ's value at its centre.
double peakOf(double halfwidthDeg) {
  return Kernel(radians(halfwidthDeg)).peak();
}

// ∫ψ over the ball of the radius: ∫ C cos^{2κ}(ω/2) (1 − cos ω)/π dω.
double massWithin(double halfwidthDeg, double radiusDeg) {
  const Kernel k(radians(halfwidthDeg));
  const int n = 100000;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const double w = (i + 0.5) * radians(radiusDeg) / n;
    sum += k.value(std::cos(w / 2)) * (1 - std::cos(w)) / std::numbers::pi;
  }
  return sum * radians(radiusDeg) / n;
}

struct SingleCase {
  SampleSymmetry sample;
  EulerAngles angles;  // degrees, inside the box
  double halfwidth;
  std::size_t copies;  // distinct c·g·s
};

const SingleCase singleCases[] = {
    {SampleSymmetry::orthorhombic, {59, 37, 63}, 8, 96},
    {SampleSymmetry::triclinic, {200, 30, 20}, 10, 24},
};

TEST(Results, SingleComponentFoundWithItsPeakAndVolume) {
  const RotationGroup crystal = crystalRotations(test::spaceGroup(225), cubic);
  for (const SingleCase& c : singleCases) {
    const Quaternion g = quaternionOf(
        EulerAngles{radians(c.angles.phi1), radians(c.angles.Phi), radians(c.angles.phi2)});
    const KernelOdf odf =
        singleComponent(crystal, sampleRotations(c.sample), radians(c.halfwidth), g);
    const EulerGrid grid = eulerGrid(odf, radians(2.5));
    // Copies far apart: ∫f² = ∫ψ²/copies, ∫ψ² = C_κ²/C_2κ (cos^{4κ} is the 2κ kernel).
    const double kappa = Kernel(radians(c.halfwidth)).kappa();
    const double c2 =
        std::exp(std::lgamma(1.5) + std::lgamma(0.5) - std::lgamma(2.0) -
                 (std::lgamma(1.5) + std::lgamma(2 * kappa + 0.5) - std::lgamma(2 * kappa + 2)));
    const double expectedIndex = peakOf(c.halfwidth) * peakOf(c.halfwidth) / c2 / double(c.copies);
    EXPECT_NEAR(textureIndex(grid) / expectedIndex, 1, 0.02);

    const std::vector<Component> found = findComponents(odf, grid);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_LT(degrees(misorientationAngle(found[0].orientation, g, crystal, odf.sample())), 0.05);
    EXPECT_NEAR(degrees(found[0].angles.phi1), c.angles.phi1, 0.05);
    EXPECT_NEAR(degrees(found[0].angles.Phi), c.angles.Phi, 0.05);
    EXPECT_NEAR(degrees(found[0].angles.phi2), c.angles.phi2, 0.05);
    EXPECT_NEAR(found[0].peak, peakOf(c.halfwidth) / double(c.copies), 1e-3 * found[0].peak);
    EXPECT_NEAR(found[0].volumeFraction, massWithin(c.halfwidth, 15), 2e-3);
    EXPECT_NEAR(volumeFraction(odf, g, radians(30)), massWithin(c.halfwidth, 30), 2e-3);
  }
}

TEST(Results, VolumeOfAComponentCountsEachDistinctCopyOnce) {
  // A uniform distribution holds the ball's measure, (r − sin r)/π, about each distinct
  // copy c·g·s; orientations on symmetry elements have fewer distinct copies.
  const RotationGroup crystal = crystalRotations(test::spaceGroup(225), cubic);
  struct Case {
    SampleSymmetry sample;
    EulerAngles angles;  // degrees
    double copies;
  };
  const Case cases[] = {{SampleSymmetry::triclinic, {0, 0, 0}, 24},
                        {SampleSymmetry::orthorhombic, {0, 0, 0}, 24},
                        {SampleSymmetry::triclinic, {0, 45, 0}, 24},
                        {SampleSymmetry::orthorhombic, {0, 45, 0}, 24},
                        {SampleSymmetry::orthorhombic, {59, 37, 63}, 96}};
  const double r = radians(15);
  for (const Case& c : cases) {
    const KernelOdf uniform(crystal, sampleRotations(c.sample), radians(5), {}, {}, 1);
    const Quaternion g = quaternionOf(
        EulerAngles{radians(c.angles.phi1), radians(c.angles.Phi), radians(c.angles.phi2)});
    EXPECT_NEAR(volumeFraction(uniform, g, r) / ((r - std::sin(r)) / std::numbers::pi), c.copies,
                1e-9 * c.copies)
        << c.angles.phi1 << " " << c.angles.Phi << " " << c.angles.phi2;
  }
  // Balls of copies that overlap are counted once: 60° about the cube orientation.
  const KernelOdf uniform(crystal, sampleRotations(SampleSymmetry::triclinic), radians(5), {}, {},
                          1);
  EXPECT_LT(volumeFraction(uniform, Quaternion::Identity(), radians(60)), 1.0);
}

TEST(Results, GridTextAsALoaderReadsIt) {
  const RotationGroup crystal = crystalRotations(test::spaceGroup(225), cubic);
  const KernelOdf uniform(crystal, sampleRotations(SampleSymmetry::orthorhombic), radians(5), {},
                          {}, 1);
  const EulerGrid grid = eulerGrid(uniform, radians(5));
  EXPECT_EQ(grid.points.size(), 19u * 19u * 19u);
  EXPECT_NEAR(textureIndex(grid), 1, 1e-12);
  const std::string text = eulerGridText(grid, "uniform");
  std::istringstream in(text);
  std::string line;
  int header = 0;
  while (in.peek() == '%' && std::getline(in, line)) ++header;
  EXPECT_EQ(header, headerLines);
  EXPECT_NE(text.find("phi1 0-90, Phi 0-90, phi2 0-90, step 5"), std::string::npos);
  std::size_t rows = 0;
  double phi1, Phi, phi2, value;
  double last[3] = {0, 0, 0};
  while (in >> phi1 >> Phi >> phi2 >> value) {
    EXPECT_EQ(value, 1);
    last[0] = phi1, last[1] = Phi, last[2] = phi2;
    ++rows;
  }
  EXPECT_EQ(rows, grid.points.size());
  EXPECT_EQ(last[0], 90);
  EXPECT_EQ(last[1], 90);
  EXPECT_EQ(last[2], 90);
}

TEST(Results, ComponentsJson) {
  Component c;
  c.angles = {radians(90), radians(35.25), radians(45)};
  c.volumeFraction = 0.25;
  c.peak = 12.5;
  const std::string json = componentsJson({c}, 0.375, 3.5);
  for (const char* expected : {"\"components\": [", "\"phi1\": 90", "\"Phi\": 35.25",
                               "\"phi2\": 45", "\"volume_fraction\": 0.25", "\"peak\": 12.5",
                               "\"uniform_fraction\": 0.375", "\"texture_index\": 3.5"})
    EXPECT_NE(json.find(expected), std::string::npos) << expected << " in\n" << json;
  EXPECT_NE(componentsJson({}, 1, 1).find("\"components\": []"), std::string::npos);
}

}  // namespace
}  // namespace velmor::odf
