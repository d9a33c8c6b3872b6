#include "crystal/controls/celledit.hpp"

#include <gtest/gtest.h>

#include "common/numbers.hpp"
#include "crystal/crystalsystem.hpp"

namespace velmor::crystal {
namespace {

using Texts = std::vector<std::string>;

Texts lattice(const CellEditor& e) {
  const auto& f = e.fields();
  return {f.atxt, f.btxt, f.ctxt, f.txtalpha, f.txtbetha, f.txtganma};
}

TEST(CellEditor, InitialWorkingCopyIsPlatinum) {
  CellEditor e;
  const WorkingCopy& w = e.edit();
  EXPECT_EQ(w.editsg, 225);
  EXPECT_EQ(w.edita, 3.91f);
  EXPECT_EQ(w.editgamma, 90.0f);
  EXPECT_EQ(w.editcap(), 10);
  EXPECT_EQ(w.atomCount(), 1);
  EXPECT_EQ(w.editsym[0], "Pt");
  EXPECT_EQ(w.editzn[0], 78);
}

TEST(CellEditor, RowIsEmptyOnlyWithoutCoordinatesSymbolAndZ) {
  WorkingCopy w;
  w.clearRows(3);
  EXPECT_EQ(w.editcap(), 10);
  EXPECT_TRUE(w.rowEmpty(0));
  w.editsym[0] = "Pt";
  EXPECT_FALSE(w.rowEmpty(0));
  w.editzn[1] = 1;
  w.editz[2] = 0.5f;
  EXPECT_EQ(w.atomCount(), 3);
}

TEST(CellEditor, SpaceGroupFieldSetsAnglesOfItsSystem) {
  struct Case {
    const char* typed;
    Texts angles;  // after starting from 100, 110, 130
    int noSym;
  } cases[] = {
      {"2", {"100", "110", "130"}, 0},  {"14", {"90", "110", "90"}, 0},
      {"62", {"90", "90", "90"}, 0},    {"139", {"90", "90", "90"}, 0},
      {"160", {"90", "90", "120"}, 0},  {"194", {"90", "90", "120"}, 0},
      {"230", {"90", "90", "90"}, 0},   {"231", {"100", "110", "130"}, 1},
      {"", {"100", "110", "130"}, 1},   {"0", {"100", "110", "130"}, 1},
      {"-5", {"100", "110", "130"}, 1}, {"2.5", {"100", "110", "130"}, 0},  // rounds to 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CellEditor e;
    e.setAngle(Angle::alpha, "100");
    e.setAngle(Angle::beta, "110");
    e.setAngle(Angle::gamma, "130");
    EXPECT_EQ(e.setSpgrtxt(c.typed), c.noSym == 0);
    Texts got = lattice(e);
    EXPECT_EQ(Texts(got.begin() + 3, got.end()), c.angles);
    EXPECT_EQ(e.edit().editalpha, static_cast<float>(numericValue(c.angles[0])));
    EXPECT_EQ(e.edit().editgamma, static_cast<float>(numericValue(c.angles[2])));
  }
}

TEST(CellEditor, TypingTwoHundredTwentyFiveDigitByDigit) {
  CellEditor e;
  e.setSpgrtxt("194");
  EXPECT_EQ(lattice(e), (Texts{"3.91", "3.91", "3.91", "90", "90", "120"}));
  EXPECT_FALSE(e.setSpgrtxt(""));  // emptied: No Sym, angles kept
  EXPECT_TRUE(e.setSpgrtxt("2"));  // triclinic: nothing set
  EXPECT_EQ(e.fields().txtganma, "120");
  e.setSpgrtxt("22");  // orthorhombic
  EXPECT_EQ(e.fields().txtganma, "90");
  EXPECT_TRUE(e.setSpgrtxt("225"));
  EXPECT_EQ(e.edit().editsg, 225);
  EXPECT_TRUE(e.setSpgrtxt("225"));  // unchanged text: no rule runs
}

TEST(CellEditor, LengthsTiedByCrystalSystem) {
  struct Case {
    const char* group;
    Length typed;
    Texts lengths;  // from 3.91 each, typing 5
  } cases[] = {
      {"225", Length::a, {"5", " 5", " 5"}},     {"225", Length::c, {" 5", " 5", "5"}},
      {"123", Length::a, {"5", " 5", "3.91"}},   {"123", Length::b, {" 5", "5", "3.91"}},
      {"123", Length::c, {"3.91", "3.91", "5"}}, {"194", Length::a, {"5", " 5", "3.91"}},
      {"62", Length::a, {"5", "3.91", "3.91"}},  {"1", Length::b, {"3.91", "5", "3.91"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    CellEditor e;
    e.setSpgrtxt(c.group);
    e.setLength(c.typed, "5");
    Texts got = lattice(e);
    EXPECT_EQ(Texts(got.begin(), got.begin() + 3), c.lengths);
    const WorkingCopy& w = e.edit();
    EXPECT_EQ(
        (std::vector<float>{w.edita, w.editb, w.editc}),
        (std::vector<float>{float(numericValue(c.lengths[0])), float(numericValue(c.lengths[1])),
                            float(numericValue(c.lengths[2]))}));
  }
}

TEST(CellEditor, ChangingGroupDoesNotTieLengthsUntilOneIsTyped) {
  CellEditor e;
  e.setSpgrtxt("2");
  e.setLength(Length::a, "3");
  e.setLength(Length::c, "5");
  e.setSpgrtxt("194");
  EXPECT_EQ(lattice(e), (Texts{"3", "3.91", "5", "90", "90", "120"}));
  e.setLength(Length::b, "3.2");
  EXPECT_EQ(lattice(e), (Texts{" 3.2", "3.2", "5", "90", "90", "120"}));
}

TEST(CellEditor, CopiedLengthSettlesWhenSevenDigitsDoNotRoundTrip) {
  CellEditor e;
  e.setLength(Length::a, "1.23456789");
  const WorkingCopy& w = e.edit();
  EXPECT_EQ(w.edita, w.editb);
  EXPECT_EQ(w.editb, w.editc);
}

}  // namespace
}  // namespace velmor::crystal
