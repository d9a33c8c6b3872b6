// The hand-over of a crystal, its reciprocal metric and the atomic data files.
#include <gtest/gtest.h>

#include <cmath>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "crystal/celltrans.hpp"
#include "diffraction/crystalstate.hpp"
#include "diffraction/metric.hpp"
#include "support.hpp"

namespace velmor::diffraction {
namespace {

using testing::Atom;
using testing::DataFolder;
using testing::handOver;

struct MetricCase {
  const char* name;
  float a, b, c, alpha, beta, gamma;
  double s11, s22, s33, s12, s23, s13, vol;
};

class Metric : public ::testing::TestWithParam<MetricCase> {};

TEST_P(Metric, TermsAndVolume) {
  const MetricCase& m = GetParam();
  DataFolder data;
  CrystalState cell;
  CellHandoff handoff(cell, data.rec());
  handOver(handoff, m.a, m.b, m.c, m.alpha, m.beta, m.gamma, {{"Si"}});
  const double tol = 1e-5 * m.s11;
  EXPECT_NEAR(cell.s11, m.s11, tol);
  EXPECT_NEAR(cell.s22, m.s22, tol);
  EXPECT_NEAR(cell.s33, m.s33, tol);
  EXPECT_NEAR(cell.s12, m.s12, tol);
  EXPECT_NEAR(cell.s23, m.s23, tol);
  EXPECT_NEAR(cell.s13, m.s13, tol);
  EXPECT_NEAR(cell.vol, m.vol, 1e-5 * m.vol);
}

// Hexagonal a = 3, c = 5: s12 = 0.5·a·b·c² and vol = a²·c·√3/2.
INSTANTIATE_TEST_SUITE_P(
    Cells, Metric,
    ::testing::Values(MetricCase{"cubic", 4, 4, 4, 90, 90, 90, 256, 256, 256, 0, 0, 0, 64},
                      MetricCase{"hexagonal", 3, 3, 5, 90, 90, 120, 225, 225, 60.75, 112.5, 0, 0,
                                 9 * 5 * std::sqrt(3.0) / 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Handoff, StoresTheCrystalInRadiansAndFlagsIt) {
  DataFolder data;
  CrystalState cell;
  EXPECT_EQ(cell.cellok, 0);
  EXPECT_EQ(cell.natm, 0);
  CellHandoff handoff(cell, data.rec());
  handOver(handoff, 5.43f, 5.43f, 5.43f, 90, 60, 120, {{"Si", 0.25f, 0.5f, 0.75f}, {"Fe"}});
  EXPECT_EQ(cell.cellok, -1);
  EXPECT_EQ(cell.natm, 2);
  EXPECT_FLOAT_EQ(cell.betr, 60 * pi / 180);
  EXPECT_FLOAT_EQ(cell.gamr, 120 * pi / 180);
  EXPECT_EQ(cell.zat[0], 0.75f);
  EXPECT_EQ(cell.atsym[1], "Fe");
  EXPECT_EQ(cell.atnum[1], 2);
}

TEST(AtomData, SymbolsMatchWholeLinesIgnoringCase) {
  DataFolder data;
  CrystalState cell;
  CellHandoff handoff(cell, data.rec());
  // The file holds "SI", "Fe", "Al " (trailing blank), "Cu" and later "cu", no "Xx".
  handOver(handoff, 4, 4, 4, 90, 90, 90, {{"si"}, {"Si"}, {"fe"}, {"Al"}, {"CU"}, {"Xx"}});
  EXPECT_EQ(cell.fa[0][0], 6.2915f);
  EXPECT_EQ(cell.fb[0][3], 81.6937f);
  EXPECT_EQ(cell.fc[0], 1.1407f);
  EXPECT_EQ(cell.fa[1], cell.fa[0]);
  EXPECT_EQ(cell.fb[1], cell.fb[0]);
  EXPECT_EQ(cell.fb[2][1], 0.3072f);
  const std::array<float, 4> none{};
  EXPECT_EQ(cell.fa[3], none) << "\"Al \" is not the symbol Al";
  EXPECT_EQ(cell.fc[3], 0.0f);
  EXPECT_EQ(cell.fa[4][0], 13.338f) << "the later Cu block wins";
  EXPECT_EQ(cell.fa[5], none);
  // Every atom adds its mass once; Xx adds none.
  EXPECT_NEAR(cell.masa, 2 * 28.0855 + 55.845 + 26.9815 + 63.546, 1e-3);
  EXPECT_NEAR(cell.dens, cell.masa / 64.0, 1e-6);
}

// A failed hand-over leaves the previous crystal, flag included, as it was.
struct FailureCase {
  const char* name;
  const char* file;      // data file to replace ("" for none)
  const char* content;   // its content; nullptr removes it
  float alpha;           // cell angles alpha = beta = gamma
  const char* expected;  // part of the message
  int line;              // line named, 0 for none
};

class FailedHandoff : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedHandoff, KeepsThePreviousCrystal) {
  const FailureCase& f = GetParam();
  DataFolder data;
  CrystalState cell;
  CellHandoff handoff(cell, data.rec());
  handOver(handoff, 4, 4, 4, 90, 90, 90, {{"Fe"}});
  const CrystalState before = cell;
  if (*f.file) {
    if (f.content) {
      data.write(f.file, f.content);
    } else {
      std::filesystem::remove(data.file(f.file));
    }
  }
  try {
    handOver(handoff, 3, 3, 3, f.alpha, f.alpha, f.alpha, {{"Si"}, {"Cu"}});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find(f.expected), std::string::npos) << e.message();
    if (*f.file) {
      EXPECT_EQ(e.file(), data.file(f.file));
    }
    EXPECT_EQ(e.line(), f.line);
  }
  EXPECT_EQ(cell.natm, 1);
  EXPECT_EQ(cell.apar, before.apar);
  EXPECT_EQ(cell.atsym, before.atsym);
  EXPECT_EQ(cell.fa, before.fa);
  EXPECT_EQ(cell.vol, before.vol);
  EXPECT_EQ(cell.masa, before.masa);
  EXPECT_EQ(cell.cellok, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedHandoff,
    ::testing::Values(
        FailureCase{"coefficients_missing", "f_d_atm.dat", nullptr, 90, "Cannot open", 0},
        FailureCase{"masses_missing", "mass_atm.dat", nullptr, 90, "Cannot open", 0},
        // The Cu block stops after eight of its nine numbers.
        FailureCase{"block_cut_short", "f_d_atm.dat",
                    "Si\r\n1,2,3,4,5,6,7,8,9\r\nCu\r\n1,2,3,4\r\n5,6,7,8\r\n", 90,
                    "all nine coefficients of Cu", 6},
        FailureCase{"mass_cut_short", "mass_atm.dat", "Si,28.0855\r\nCu", 90, "the mass of Cu", 2},
        FailureCase{"impossible_cell", "", nullptr, 170, "Impossible cell", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Handoff, RefusesAtomsOutsideTheAnnouncedCrystal) {
  DataFolder data;
  CrystalState cell;
  CellHandoff handoff(cell, data.rec());
  handoff.newcell(1, 4, 4, 4, 90, 90, 90);
  EXPECT_THROW(handoff.asgnxyz(0, 0, 0, 2), Error);
  EXPECT_THROW(handoff.asgnatm(1, "Si", 0), Error);
  EXPECT_THROW(handoff.newcell(-1, 4, 4, 4, 90, 90, 90), Error);
  EXPECT_EQ(cell.cellok, 0);
}

// The crystal state built at once from a committed crystal is the one the hand-over
// protocol builds, bit for bit; its data-file faults are the hand-over's.
TEST(CrystalStateFromCrystal, EqualsTheHandedOverOne) {
  DataFolder data;
  crystal::Crystal c;
  c.cellsg = 12;
  c.cella = 5.43f, c.cellb = 6.1f, c.cellc = 7.25f;
  c.cellalpha = 90, c.cellbeta = 101.3f, c.cellgamma = 90;
  c.addAtom({14, "Si", 0.1f, 0.2f, 0.3f});
  crystal::FullCell full;
  full.allx = {0.1f, 0.9f, 0.6f};
  full.ally = {0.2f, 0.8f, 0.7f};
  full.allz = {0.3f, 0.7f, 0.3f};
  full.allzn = {14, 14, 26};
  full.allsym = {"Si", "Si", "Fe"};
  full.allrad = {0.3f, 0.3f, 0.3f};

  CrystalState handed;
  CellHandoff handoff(handed, data.rec());
  struct : crystal::CellVectorReceiver {
    void datain(float, float, float, float, float, float, float, float, float,
                std::int32_t) override {}
  } polefigr;
  const crystal::CellVectors v =
      crystal::cellVectors(c.cella, c.cellb, c.cellc, c.cellalpha, c.cellbeta, c.cellgamma);
  crystal::celltrans(c, full, v, handoff, polefigr);
  ASSERT_EQ(handed.natm, 3);
  EXPECT_TRUE(crystalState(c, full, data.path()) == handed);

  std::filesystem::remove(data.file("mass_atm.dat"));
  try {
    crystalState(c, full, data.path());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), data.file("mass_atm.dat"));
  }
}

TEST(Celmetr, ReadsChangedCoefficientsAtTheNextCall) {
  DataFolder data;
  CrystalState cell;
  CellHandoff handoff(cell, data.rec());
  handOver(handoff, 4, 4, 4, 90, 90, 90, {{"Fe"}});
  data.write("f_d_atm.dat", "Fe\n1,0,0,0,0,0,0,0,2\n");
  celmetr(cell, data.path());
  EXPECT_EQ(cell.fa[0][0], 1.0f);
  EXPECT_EQ(cell.fc[0], 2.0f);
  EXPECT_EQ(cell.fb[0][0], 0.0f);
}

}  // namespace
}  // namespace velmor::diffraction
