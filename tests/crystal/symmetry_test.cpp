#include "crystal/symmetry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "common/error.hpp"

namespace velmor::crystal {
namespace {

std::string fixture(const std::string& name) {
  return std::string(VELMOR_SOURCE_DIR) + "/tests/crystal/fixtures/" + name;
}

Generators translations(std::initializer_list<std::array<float, 3>> vectors) {
  Generators g;
  for (const auto& t : vectors) {
    g.symmat.push_back({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    g.symvec.push_back(t);
  }
  return g;
}

Crystal crystalOf(std::initializer_list<AsuAtom> atoms) {
  Crystal c;
  for (const auto& a : atoms) c.addAtom(a);
  return c;
}

TEST(Sympath, FolderSeparatorNumber) {
  EXPECT_EQ(sympath("/data", "225"), "/data/g225.sym");
}

TEST(ReadGenerators, HeaderRuleSelectsTheBlock) {
  // "(num)=225" with no separator reads as 25; "(num)= 22" is not group 225.
  struct Case {
    std::int32_t group;
    std::int32_t nop;
    std::array<float, 9> first;
    std::array<float, 3> firstT;
  } cases[] = {
      {2, 2, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
      {25, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.25f, 0, 0}},
      {22, 1, {0, 1, 0, 1, 0, 0, 0, 0, -1}, {0, 0.5f, 0.5f}},
      {225, 8, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    Generators g = readGenerators(fixture("blocks.sym"), c.group);
    ASSERT_EQ(g.nop(), c.nop);
    for (int n = 0; n < 9; ++n) EXPECT_EQ(g.symmat[0][n / 3][n % 3], c.first[n]) << n;
    EXPECT_EQ(g.symvec[0], c.firstT);
  }
  Generators two = readGenerators(fixture("blocks.sym"), 2);
  EXPECT_EQ(two.symmat[1][2][2], -1.0f);
}

TEST(ReadGenerators, MalformedFilesNameFileAndLine) {
  struct Case {
    const char* file;
    std::int32_t group;
    int line;
  } cases[] = {
      {"blocks.sym", 7, 0},           // no block of the group
      {"no_end.sym", 5, 1},           // block never closed
      {"empty_block.sym", 5, 1},      // no generator
      {"bad_matrix.sym", 5, 6},       // seven commas
      {"bad_translation.sym", 5, 4},  // three commas
      {"no_bracket.sym", 5, 3},       // matrix line without "["
      {"overflow.sym", 5, 6},         // -1e39, beyond 32 bits
      {"missing.sym", 5, 0},          // unreadable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      readGenerators(fixture(c.file), c.group);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), fixture(c.file));
      EXPECT_EQ(e.line(), c.line);
    }
  }
}

TEST(ExpandCell, FoldingKeepsOneButFoldsBeyondTolerance) {
  struct Case {
    const char* name;
    AsuAtom atom;
    std::array<float, 3> t;
    std::array<float, 3> expected;
  } cases[] = {
      {"lands on 1.0 and stays", {1, "X", 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {1, 1, 0}},
      {"folded both ways", {1, "X", 1.2f, -0.25f, 0.3f}, {0, 0, 0}, {1.2f - 1.0f, 0.75f, 0.3f}},
      {"small negative stays", {1, "X", -0.0003f, 0, 0}, {0, 0, 0}, {-0.0003f, 0, 0}},
      {"above tolerance folds", {1, "X", 1.001f, 0, 0}, {0, 0, 0}, {1.001f - 1.0f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FullCell cell = expandCell(crystalOf({c.atom}), translations({c.t}));
    ASSERT_EQ(cell.nall(), 1);
    EXPECT_EQ(cell.allx[0], c.expected[0]);
    EXPECT_EQ(cell.ally[0], c.expected[1]);
    EXPECT_EQ(cell.allz[0], c.expected[2]);
  }
}

TEST(ExpandCell, CoincidenceNeedsSameZAndCountsZeroAsOne) {
  struct Case {
    const char* name;
    AsuAtom a, b;
    std::int32_t nall;
  } cases[] = {
      {"closer than tolerance, same Z",
       {8, "O", 0.1f, 0.2f, 0.3f},
       {8, "O", 0.1004f, 0.2f, 0.3f},
       1},
      {"closer, symbols differ", {8, "O", 0.1f, 0.2f, 0.3f}, {8, "Q", 0.1f, 0.2f, 0.3f}, 1},
      {"closer, Z differs", {8, "O", 0.1f, 0.2f, 0.3f}, {9, "O", 0.1f, 0.2f, 0.3f}, 2},
      {"just beyond tolerance", {8, "O", 0.1f, 0.2f, 0.3f}, {8, "O", 0.1006f, 0.2f, 0.3f}, 2},
      {"0 and 1 are one position", {8, "O", 0.5f, 0, 0}, {8, "O", 0.5f, 1, 1}, 1},
      {"-0.0003 and 1.0001", {8, "O", -0.0003f, 0, 0}, {8, "O", 1.0001f, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FullCell cell = expandCell(crystalOf({c.a, c.b}), translations({{0, 0, 0}}));
    EXPECT_EQ(cell.nall(), c.nall);
    EXPECT_EQ(cell.allsym[0], c.a.sym);
  }
}

TEST(ExpandCell, FaceCentredBlockCountsBoundaryAtomsOnce) {
  // Rock salt: Cl images at (0.5, 1, 1) and (0.5, 0, 0) are the same site.
  Generators g = readGenerators(fixture("blocks.sym"), 225);
  Crystal nacl = crystalOf({{11, "Na", 0, 0, 0}, {17, "Cl", 0.5f, 0.5f, 0.5f}});
  FullCell cell = expandCell(nacl, g);
  ASSERT_EQ(cell.nall(), 8);
  std::vector<std::array<float, 4>> got;
  for (int i = 0; i < cell.nall(); ++i)
    got.push_back({float(cell.allzn[i]), cell.allx[i], cell.ally[i], cell.allz[i]});
  std::vector<std::array<float, 4>> expected = {
      {11, 0, 0, 0},       {17, 0.5f, 0.5f, 0.5f}, {11, 0, 0.5f, 0.5f}, {17, 0.5f, 1, 1},
      {11, 0.5f, 0, 0.5f}, {17, 1, 0.5f, 1},       {11, 0.5f, 0.5f, 0}, {17, 1, 1, 0.5f},
  };
  EXPECT_EQ(got, expected);
}

TEST(ExpandCell, RadiiFromTableOrDefault) {
  RadiiTable table;
  table.radzn = {78, 11, 78};
  table.radval = {10, 40, 56};
  table.radsym = table.radname = {"", "", ""};
  table.radloaded = true;
  Crystal c = crystalOf({{78, "Pt", 0, 0, 0}, {11, "Na", 0.5f, 0, 0}, {3, "Li", 0, 0.5f, 0}});
  Generators id = translations({{0, 0, 0}});
  EXPECT_EQ(expandCell(c, id).allrad, (std::vector<float>{0.15f, 0.15f, 0.15f}));
  EXPECT_EQ(expandCell(c, id, table).allrad, (std::vector<float>{0.14f, 0.1f, 0.0f}));
}

TEST(ExpandCell, RefusesEmptyInput) {
  EXPECT_THROW(expandCell(crystalOf({{1, "H", 0, 0, 0}}), Generators{}), Error);
  EXPECT_THROW(expandCell(Crystal{}, translations({{0, 0, 0}})), Error);
}

}  // namespace
}  // namespace velmor::crystal
