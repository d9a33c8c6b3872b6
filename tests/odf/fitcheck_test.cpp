// Input the fit refuses, each with one message naming what is wrong, and the warning with
// its value for pole figures the images barely cover.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "common/error.hpp"
#include "odf/odffit.hpp"
#include "tests/odf/synthetic.hpp"

namespace velmor::odf {
namespace {

const CellParameters cubic{3.615, 3.615, 3.615, 90, 90, 90};

// Two reflections seen in one image at a tilt, a uniform distribution.
FitInput smallInput() {
  const KernelOdf uniform(crystalRotations(test::spaceGroup(225), cubic),
                          sampleRotations(SampleSymmetry::triclinic), radians(10), {}, {}, 1);
  test::Series series;
  series.omegaDeg = {0, 40};
  series.chiBins = 36;
  return test::syntheticInput(uniform, cubic, 225, SampleSymmetry::triclinic,
                              {{1, 1, 1}, {2, 0, 0}}, series);
}

TEST(FitInput, RefusedWithOneMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* message;
    std::function<void(FitInput&)> spoil;
  };
  const Case cases[] = {
      {"No reflection to fit", [](FitInput& in) { in.groups.clear(); }},
      {"Reflection group 2 holds no reflection",
       [](FitInput& in) { in.groups[1].reflections.clear(); }},
      {"Reflection group 1 (0 0 0) holds the indices 0 0 0",
       [](FitInput& in) {
         in.groups[0].reflections[0] = {0, 0, 0, 1};
       }},
      {"has a weight that is not above 0",
       [](FitInput& in) { in.groups[0].reflections[0].weight = 0; }},
      {"No observation to fit", [](FitInput& in) { in.observations.clear(); }},
      {"Observation 3 (image 1, window 1) names reflection group 7, of 2",
       [](FitInput& in) { in.observations[2].group = 6; }},
      {"Observation 1 (image 1, window 1) has 2 directions for a group of 1 reflections",
       [](FitInput& in) { in.observations[0].directions.push_back(Vector3::UnitZ()); }},
      {"has a direction that is not a unit vector",
       [](FitInput& in) { in.observations[5].directions[0] *= 2; }},
      {"has an intensity that is not a number",
       [nan](FitInput& in) { in.observations[5].intensity = nan; }},
      {"Observation 6 (image 1, window 1) has a variance that is not above 0",
       [](FitInput& in) { in.observations[5].variance = 0; }},
      {"Background observation 2 (image 1, window 1) has a variance that is not above 0",
       [](FitInput& in) { in.backgrounds[1].variance = -1; }},
      {"Reflection group 3 (2 2 0) has no observation in any image",
       [](FitInput& in) {
         in.groups.push_back({{{2, 2, 0, 1}}});
       }},
      {"leave the pole figure of reflection 1 1 1 almost uncovered (0.",
       [](FitInput& in) {
         for (Observation& o : in.observations)
           if (o.group == 0) o.directions = {Vector3::UnitZ()};
       }},
      {"The cell does not have the symmetry of its space group",
       [](FitInput& in) { in.cell = {2.95, 2.95, 4.68, 90, 90, 120}; }},
  };
  FitSettings quick;
  quick.resolution = radians(15);
  quick.maxIterations = 5;
  quick.coverageRadius = radians(3);
  for (const Case& c : cases) {
    FitInput input = smallInput();
    c.spoil(input);
    try {
      fitOdf(input, quick);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << e.what() << "\nexpected: " << c.message;
    }
  }
}

TEST(FitInput, BarelyCoveredPoleFiguresEarnAWarningWithTheirCoverage) {
  FitSettings quick;
  quick.resolution = radians(15);
  quick.maxIterations = 5;
  quick.coverageRadius = radians(3);
  const OdfFit fit = fitOdf(smallInput(), quick);
  ASSERT_EQ(fit.coverage.size(), 2u);
  for (const GroupCoverage& c : fit.coverage) {
    EXPECT_GT(c.fraction, 0.05);
    EXPECT_LT(c.fraction, 0.3);
  }
  ASSERT_GE(fit.warnings.size(), 2u);
  EXPECT_NE(fit.warnings[0].find("of the pole figure of reflection 1 1 1"), std::string::npos)
      << fit.warnings[0];
  EXPECT_NE(fit.warnings[0].find('%'), std::string::npos);
}

}  // namespace
}  // namespace velmor::odf
