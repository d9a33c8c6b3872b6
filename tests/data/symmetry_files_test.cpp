// The bundled symmetry files read with the workbench's own reader: each group's file lists
// its whole general position, and expanding real structures with it gives the atoms of
// their unit cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crystal/symmetry.hpp"

namespace velmor::crystal {
namespace {

const std::string dataDir = std::string(VELMOR_SOURCE_DIR) + "/data";

Generators groupOperations(int group) {
  return readGenerators(sympath(dataDir, std::to_string(group)), group);
}

TEST(SymmetryFiles, ListTheWholeGeneralPositionOfEachGroup) {
  struct Case {
    int group;
    int order;
  };
  const Case cases[] = {{1, 1},    {2, 2},    {14, 4},    {62, 8},    {136, 16}, {167, 36},
                        {194, 24}, {221, 48}, {225, 192}, {227, 192}, {230, 96}, {10, 4},
                        {47, 8},   {123, 16}, {164, 12},  {191, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group));
    EXPECT_EQ(groupOperations(c.group).nop(), c.order);
  }
}

// Every file reads, starts with the identity, and holds only proper operations: integer
// matrices of determinant +-1 and translations in [0, 1).
TEST(SymmetryFiles, EveryGroupReadsAsOperationsOfItsGroup) {
  for (int group = 1; group <= 230; ++group) {
    SCOPED_TRACE("group " + std::to_string(group));
    const Generators g = groupOperations(group);
    ASSERT_GE(g.nop(), 1);
    const auto& identity = g.symmat[0];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(identity[i][j], i == j ? 1.0f : 0.0f);
      EXPECT_EQ(g.symvec[0][i], 0.0f);
    }
    for (int op = 0; op < g.nop(); ++op) {
      const auto& m = g.symmat[op];
      for (const auto& row : m)
        for (float v : row) EXPECT_EQ(v, std::round(v));
      const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
      EXPECT_EQ(std::abs(det), 1.0);
      for (float t : g.symvec[op]) {
        EXPECT_GE(t, 0.0f);
        EXPECT_LT(t, 1.0f);
      }
    }
  }
}

// The pole-figure model applies the operators of its representative groups to directions
// and adds their translations, so those groups' files must carry none.
TEST(SymmetryFiles, RepresentativeGroupsOfTheCrystalSystemsHaveNoTranslations) {
  for (int group : {2, 10, 47, 123, 164, 191, 221}) {
    SCOPED_TRACE("group " + std::to_string(group));
    for (const auto& t : groupOperations(group).symvec)
      EXPECT_EQ(t, (std::array<float, 3>{0, 0, 0}));
  }
}

// Thirds are written to 7 significant digits, so 1/3 + 2/3 lands within the reader's
// coincidence tolerance of a whole cell step.
TEST(SymmetryFiles, ThirdsCarrySevenDigits) {
  const Generators g = groupOperations(167);
  bool sawThird = false;
  for (const auto& t : g.symvec)
    for (float v : t)
      if (std::abs(v - 1.0f / 3.0f) < 1e-3f) {
        EXPECT_NEAR(v, 1.0 / 3.0, 1e-7);
        sawThird = true;
      }
  EXPECT_TRUE(sawThird);
}

// Only the atoms and the group matter to the expansion; cell lengths do not.
struct Structure {
  const char* name;
  int group;
  std::vector<AsuAtom> atoms;
  int atomsInCell;
};

TEST(SymmetryFiles, ExpandRealStructuresToTheirFullCells) {
  const Structure structures[] = {
      {"Pt", 225, {{78, "Pt", 0, 0, 0}}, 4},
      {"NaCl", 225, {{11, "Na", 0, 0, 0}, {17, "Cl", 0.5f, 0.5f, 0.5f}}, 8},
      {"CsCl", 221, {{55, "Cs", 0, 0, 0}, {17, "Cl", 0.5f, 0.5f, 0.5f}}, 2},
      {"Si", 227, {{14, "Si", 0.125f, 0.125f, 0.125f}}, 8},
      {"Mg", 194, {{12, "Mg", 0.3333333f, 0.6666667f, 0.25f}}, 2},
      {"rutile", 136, {{22, "Ti", 0, 0, 0}, {8, "O", 0.3053f, 0.3053f, 0}}, 6},
      {"corundum (hexagonal axes)",
       167,
       {{13, "Al", 0, 0, 0.35216f}, {8, "O", 0.30624f, 0, 0.25f}},
       30},
  };
  for (const Structure& s : structures) {
    SCOPED_TRACE(s.name);
    Crystal crystal;
    crystal.cellsg = s.group;
    for (const AsuAtom& atom : s.atoms) crystal.addAtom(atom);
    EXPECT_EQ(expandCell(crystal, groupOperations(s.group)).nall(), s.atomsInCell);
  }
}

}  // namespace
}  // namespace velmor::crystal
