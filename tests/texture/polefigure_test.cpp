// The pole-figure model's plain operations: refusals as Error with the texts the window
// shows, the grid untouched by a refused or stopped operation, and the steps reported.
#include <gtest/gtest.h>

#include <string>

#include "common/error.hpp"
#include "crystal/symmetry.hpp"
#include "texture/polefigure.hpp"

namespace velmor::texture {
namespace {

const std::string dataFolder = std::string(VELMOR_SOURCE_DIR) + "/data";

crystal::Generators cubicOperators() {
  return crystal::readGenerators(crystal::sympath(dataFolder, "221"), 221);
}

// A cubic crystal of edge a with the operators of its system.
PoleFigure cubic(float a = 3.9231f) {
  PoleFigure pf;
  pf.takeCrystal({a, 0, 0}, {0, a, 0}, {0, 0, a}, 225, cubicOperators());
  return pf;
}

// The message of the Error the operation throws, empty when it throws none.
template <typename Operation>
std::string refusal(Operation operation) {
  try {
    operation();
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

TEST(PoleFigureModel, TakesACrystalOrRefusesAnUnknownGroup) {
  PoleFigure pf = cubic(4);
  EXPECT_TRUE(pf.hasCrystal());
  EXPECT_EQ(pf.systemName, "Cubic");
  EXPECT_EQ(pf.sgnum, 221);
  EXPECT_EQ(pf.ops.nop(), 48);
  EXPECT_FLOAT_EQ(pf.basis.astar.x, 0.25f);

  // Without operators (no symmetry file) those in use stay.
  pf.takeCrystal({3, 0, 0}, {-1.5f, 2.598f, 0}, {0, 0, 5}, 194, std::nullopt);
  EXPECT_EQ(pf.systemName, "Hexagn");
  EXPECT_EQ(pf.ops.nop(), 48);

  for (int group : {0, 231}) {
    PoleFigure before = cubic(4);
    EXPECT_EQ(refusal([&] {
                before.takeCrystal({3, 0, 0}, {0, 3, 0}, {0, 0, 3}, group, std::nullopt);
              }),
              "Space group " + std::to_string(group) + " is outside 1-230: crystal not taken in");
    EXPECT_EQ(before.systemName, "Cubic");
    EXPECT_FLOAT_EQ(before.pfa.x, 4);
  }
}

TEST(PoleFigureModel, RefusedPolesLeaveTheGridAndTheEquivalentsAlone) {
  struct Case {
    const char* name;
    PoleFigure pf;
    PreferredPole pole;
    float resolution;
    const char* message;
  };
  PoleFigure coplanar;
  coplanar.takeCrystal({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 225, cubicOperators());
  PoleFigure noOperators;
  noOperators.takeCrystal({4, 0, 0}, {0, 4, 0}, {0, 0, 4}, 225, std::nullopt);
  PoleFigure afterProfile = cubic();
  afterProfile.selectedProfile(1, 0, 0);
  const Case cases[] = {
      {"no crystal", PoleFigure{}, {}, 280, "No Cell"},
      {"zero indices",
       cubic(),
       {0, 0, 0, 3, 1},
       280,
       "The indices give no plane (h = k = l = 0, or no cell)"},
      {"coplanar cell", coplanar, {}, 280, "The cell vectors are coplanar"},
      {"no operators",
       noOperators,
       {},
       280,
       "No symmetry operators have been read for this crystal"},
      {"fresh grid too large", afterProfile, {}, 1e6f, "Resolution 1000000 is too large"},
  };
  for (Case c : cases) {
    c.pf.grid.at(3, 4) = 2;
    c.pf.eq.assign(1, FracVec3{1, 2, 3});
    const PoleFigure before = c.pf;
    EXPECT_EQ(refusal([&] { c.pf.addPreferredPole(c.pole, c.resolution); }), c.message) << c.name;
    EXPECT_EQ(c.pf.grid.ipfgrid, before.grid.ipfgrid) << c.name;
    EXPECT_EQ(c.pf.grid.nbin, before.grid.nbin) << c.name;
    EXPECT_EQ(c.pf.eq.size(), 1u) << c.name;
    EXPECT_EQ(c.pf.pfdone, before.pfdone) << c.name;
  }
}

TEST(PoleFigureModel, ResetRefusesAnAbsurdResolutionAndReportsEachAzimuth) {
  PoleFigure pf = cubic();
  pf.grid.at(1, 1) = 5;
  EXPECT_EQ(refusal([&] { pf.resetGrid(1e6f); }), "Resolution 1000000 is too large");
  EXPECT_EQ(pf.grid.nbin, 140);
  EXPECT_EQ(pf.grid.at(1, 1), 5);

  std::vector<double> steps;
  pf.selectedProfile(1, 1, 1);
  pf.resetGrid(10, Progress([&](const ProgressStep& step) {
                 EXPECT_EQ(step.colour, 9);
                 EXPECT_EQ(step.to, 10);
                 steps.push_back(step.done);
                 return true;
               }));
  EXPECT_EQ(steps.size(), 10u);
  EXPECT_EQ(pf.grid.nbin, 5);
  EXPECT_EQ(pf.pfdone, 0);
  for (float p : pf.grid.ipfgrid) EXPECT_EQ(p, 0);
}

TEST(PoleFigureModel, AStoppedPoleChangesNothing) {
  PoleFigure pf = cubic();
  const PreferredPole pole{1, 1, 1, 3, 1};
  pf.addPreferredPole(pole, 280);
  const PoleFigure before = pf;
  int reports = 0;
  const Progress stopAtThird([&](const ProgressStep& step) {
    EXPECT_EQ(step.colour, 1);
    EXPECT_EQ(step.to, 6);  // the six equivalents of (2 0 0)
    return ++reports < 3;
  });
  EXPECT_THROW(pf.addPreferredPole({2, 0, 0, 5, 2}, 280, stopAtThird), Cancelled);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(pf.grid.ipfgrid, before.grid.ipfgrid);
  EXPECT_EQ(pf.eq.size(), before.eq.size());

  // Poles add up; after a profile the next pole starts a fresh grid at the resolution.
  pf.addPreferredPole(pole, 280);
  for (std::size_t c = 0; c < pf.grid.ipfgrid.size(); ++c)
    ASSERT_FLOAT_EQ(pf.grid.ipfgrid[c], 2 * before.grid.ipfgrid[c]);
  pf.selectedProfile(1, 1, 1);
  EXPECT_EQ(pf.pfdone, -1);
  pf.addPreferredPole(pole, 100);
  PoleFigure fresh = cubic();
  fresh.resetGrid(100);
  fresh.addPreferredPole(pole, 280);
  EXPECT_EQ(pf.grid.ipfgrid, fresh.grid.ipfgrid);
  EXPECT_EQ(pf.pfdone, 0);
}

TEST(PoleFigureModel, ProfileOfNoPlaneIsRefusedWithTheGridUnchanged) {
  PoleFigure pf = cubic();
  pf.addPreferredPole({}, 280);
  const DensityGrid before = pf.grid;
  EXPECT_EQ(refusal([&] { pf.selectedProfile(0, 0, 0); }),
            "The indices give no plane (h = k = l = 0, or no cell)");
  EXPECT_EQ(pf.grid.ipfgrid, before.ipfgrid);
  EXPECT_EQ(pf.grid.pfprof, before.pfprof);
  EXPECT_EQ(pf.pfdone, 0);

  pf.selectedProfile(1, 1, 1);
  ASSERT_EQ(pf.grid.pfprof.size(), 140u);
  EXPECT_GT(pf.grid.pfprof[0], 5 * pf.grid.pfprof[70]);  // dense along the pole
}

}  // namespace
}  // namespace velmor::texture
