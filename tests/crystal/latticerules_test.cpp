#include "crystal/latticerules.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/numbers.hpp"
#include "crystal/controls/celledit.hpp"

namespace velmor::crystal {
namespace {

using Bits = std::vector<std::uint32_t>;

Bits latticeBits(const WorkingCopy& w) {
  return {static_cast<std::uint32_t>(w.editsg),      std::bit_cast<std::uint32_t>(w.edita),
          std::bit_cast<std::uint32_t>(w.editb),     std::bit_cast<std::uint32_t>(w.editc),
          std::bit_cast<std::uint32_t>(w.editalpha), std::bit_cast<std::uint32_t>(w.editbeta),
          std::bit_cast<std::uint32_t>(w.editgamma)};
}

struct ReadCell {
  const char* name;
  std::int32_t group;
  float a, b, c, alpha, beta, gamma;
};

// Cells whose loading takes each path of the rules: a length whose text is the one already
// shown keeps its unrounded value, tied lengths follow the first one shown, copied values
// that do not survive seven digits, and angles the group overrides.
const ReadCell cells[] = {
    {"cubic", 225, 4.0495f, 4.0495f, 4.0495f, 90, 90, 90},
    {"cubic, a shown as the opened window's text", 221, std::nextafter(3.91f, 5.0f), 2, 7, 80, 80,
     80},
    {"cubic, more than seven digits", 229, 2.86652345f, 1, 1, 90, 90, 90},
    {"hexagonal", 194, 3.2094326f, 4, 5.21f, 80, 80, 100},
    {"trigonal", 166, 4.9607f, 4.9607f, 16.9947f, 90, 90, 120},
    {"tetragonal with tied lengths", 139, 2.8665f, 3.5f, 5.012345678f, 70, 95, 100},
    {"tetragonal, a equal to the shown 3.91", 123, 3.91f, 1.23456789f, 3.91f, 90, 90, 90},
    {"orthorhombic", 62, 5.7184321f, 7.9619f, 5.5498f, 90, 90, 90},
    {"monoclinic", 14, 7.1234567f, 9.87654321f, 11.1f, 90, 104.567891f, 90},
    {"triclinic", 2, 5.123456789f, 6.98765432f, 7.3141593f, 81.23456789f, 72.7182818f,
     101.1111111f},
    {"triclinic, tiny and large values", 1, 1.234567e-5f, 98765.4321f, 0.000123456789f, 90.0000001f,
     89.9999999f, 120.0000004f},
};

// ldcell in a Cell window just opened, as a plain operation, gives bit for bit what the
// window's fields give when the same crystal is loaded into them.
TEST(LatticeRules, LoadingInAnOpenedWindowMatchesTheFields) {
  for (const ReadCell& cell : cells) {
    SCOPED_TRACE(cell.name);
    Crystal read;
    read.cellsg = cell.group;
    read.cella = cell.a;
    read.cellb = cell.b;
    read.cellc = cell.c;
    read.cellalpha = cell.alpha;
    read.cellbeta = cell.beta;
    read.cellgamma = cell.gamma;
    read.addAtom({26, "Fe", 0, 0, 0});
    read.addAtom({0, "", 0, 0, 0});  // an empty row stays a row
    read.addAtom({8, "O", 0.25f, 0.5f, 0.125f});

    CellEditor editor;
    ASSERT_TRUE(loadIntoEditor(editor, read));
    const WorkingCopy loaded = workingCopyAsLoaded(read);
    EXPECT_EQ(latticeBits(loaded), latticeBits(editor.edit()));
    EXPECT_EQ(loaded, editor.edit());
    // The group's text, which names the symmetry file, is the one its field shows.
    EXPECT_EQ(generalText(static_cast<float>(loaded.editsg)), editor.fields().spgrtxt);
  }
}

TEST(LatticeRules, InitialWorkingCopyIsTheOpenedWindows) {
  const CellEditor editor;
  const WorkingCopy initial = initialWorkingCopy();
  EXPECT_EQ(latticeBits(initial), latticeBits(editor.edit()));
  EXPECT_EQ(initial, editor.edit());
  const CellFieldTexts& f = editor.fields();
  EXPECT_EQ(
      (std::vector<std::string>{f.spgrtxt, f.atxt, f.btxt, f.ctxt, f.txtalpha, f.txtbetha,
                                f.txtganma}),
      (std::vector<std::string>{generalText(static_cast<float>(initial.editsg)),
                                generalText(initial.edita), generalText(initial.editb),
                                generalText(initial.editc), generalText(initial.editalpha),
                                generalText(initial.editbeta), generalText(initial.editgamma)}));
}

// Lengths tied by the group follow the first one shown; the group's angles win over the
// read ones; a value re-read from seven digits is the one kept.
TEST(LatticeRules, LoadedLatticeFollowsTheGroup) {
  Crystal read;
  read.cellsg = 139;
  read.cella = 2.86651234f;
  read.cellb = 9;
  read.cellc = 5.012345678f;
  read.cellalpha = 70;
  read.cellbeta = 95;
  read.cellgamma = 100;
  read.addAtom({26, "Fe", 0, 0, 0});
  const WorkingCopy w = workingCopyAsLoaded(read);
  const float shownA = static_cast<float>(numericValue(generalText(read.cella)));
  EXPECT_NE(shownA, read.cella);
  EXPECT_EQ(w.edita, shownA);
  EXPECT_EQ(w.editb, shownA);
  EXPECT_EQ(w.editc, static_cast<float>(numericValue(generalText(read.cellc))));
  EXPECT_EQ(w.editalpha, 90.0f);
  EXPECT_EQ(w.editbeta, 90.0f);
  EXPECT_EQ(w.editgamma, 90.0f);
  EXPECT_EQ(w.atomCount(), 1);
}

}  // namespace
}  // namespace velmor::crystal
