#include "crystal/ciffile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/error.hpp"
#include "common/textfile.hpp"
#include "crystal/symmetry.hpp"

namespace velmor::crystal {
namespace {

constexpr double pi = 3.14159265358979323846;

std::string fixture(const std::string& name) {
  return std::string(VELMOR_SOURCE_DIR) + "/tests/crystal/fixtures/cif/" + name;
}

// The expansion with the data folder's symmetry file of the crystal's group.
FullCell expanded(const Crystal& c) {
  const std::string folder = std::string(VELMOR_SOURCE_DIR) + "/data";
  return expandCell(c, readGenerators(sympath(folder, std::to_string(c.cellsg)), c.cellsg));
}

class Scratch {
 public:
  explicit Scratch(const std::string& text) {
    static int serial = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("velmor-cif-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".cif"))
                .string();
    writeFileAtomically(path_, text);
  }
  ~Scratch() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every CIF of the tests: its group in the data folder's setting, the atoms of the full
// cell (the orbits' sizes summed) and whether the setting had to be transformed.
TEST(ReadCif, ExpandedCellHasTheOrbitsOfTheGroup) {
  struct Case {
    std::string path;
    std::int32_t group, atoms;
    bool transformed;
  } cases[] = {
      {fixture("spinel_origin1.cif"), 227, 8 + 16 + 32, true},
      {fixture("p21b_unique_c.cif"), 14, 2 + 4 + 4, true},
      {fixture("r3m_rhombohedral.cif"), 166, 6 + 3 + 6, true},
      {std::string(VELMOR_SOURCE_DIR) + "/../shared/real/cif/fluorite_amcsd.cif", 225, 4 + 8,
       false},
      {std::string(VELMOR_SOURCE_DIR) + "/../shared/real/cif/theta-Fe2O3_shelx.cif", 41, 8 + 8 + 4,
       false},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;  // the real files are not everywhere
    const CifCrystal read = readCifFile(c.path);
    EXPECT_EQ(read.crystal.cellsg, c.group) << c.path;
    EXPECT_EQ(expanded(read.crystal).nall(), c.atoms) << c.path;
    EXPECT_EQ(!read.note.empty(), c.transformed) << c.path << ": " << read.note;
  }
}

TEST(ReadCif, CellUncertaintiesOccupancyAndDisplacements) {
  const CifCrystal spinel = readCifFile(fixture("spinel_origin1.cif"));
  EXPECT_EQ(spinel.block, "spinel");
  EXPECT_FLOAT_EQ(spinel.crystal.cella, 8.0832f);
  EXPECT_FLOAT_EQ(spinel.crystal.cellgamma, 90);
  ASSERT_EQ(spinel.crystal.nasu(), 3);
  // Origin choice 1 → 2 moves every atom by −⅛: Mg 0 → ⅞, O 0.3874 → 0.2624.
  EXPECT_NEAR(spinel.crystal.asux[0], 0.875, 1e-6);
  EXPECT_NEAR(spinel.crystal.asuz[2], 0.2624, 1e-6);
  EXPECT_FLOAT_EQ(spinel.crystal.asuocc[1], 0.9f);
  EXPECT_FLOAT_EQ(spinel.crystal.asubiso[2], 0.55f);

  // Uiso: B = 8π²U.
  const CifCrystal uniquec = readCifFile(fixture("p21b_unique_c.cif"));
  EXPECT_NEAR(uniquec.crystal.asubiso[1], 8 * pi * pi * 0.015, 1e-5);
}

TEST(ReadCif, SettingsAreTransformedWithTheirCell) {
  // Unique axis c → b: the monoclinic angle becomes β, the cell lengths are kept.
  const Crystal m = readCifFile(fixture("p21b_unique_c.cif")).crystal;
  EXPECT_NEAR(m.cellbeta, 104.5, 1e-4);
  EXPECT_NEAR(m.cellalpha, 90, 1e-4);
  EXPECT_NEAR(m.cellgamma, 90, 1e-4);
  EXPECT_NEAR(m.cella * m.cellb * m.cellc, 5.12 * 6.34 * 7.45, 1e-3);

  // Rhombohedral → hexagonal axes: a = 2 a_R sin(α/2), c = a_R √(3 (1 + 2 cos α)).
  const Crystal r = readCifFile(fixture("r3m_rhombohedral.cif")).crystal;
  const double aR = 10.473, alpha = 24.17 * pi / 180;
  EXPECT_NEAR(r.cella, 2 * aR * std::sin(alpha / 2), 1e-4);
  EXPECT_NEAR(r.cellb, r.cella, 1e-4);
  EXPECT_NEAR(r.cellc, aR * std::sqrt(3 * (1 + 2 * std::cos(alpha))), 1e-3);
  EXPECT_NEAR(r.cellgamma, 120, 1e-4);
  EXPECT_NEAR(r.cellalpha, 90, 1e-4);

  // Anisotropic U as Ueq; for Uii = u, Uij = v on rhombohedral axes
  // Ueq = s² a² (u + 2 v cos α) with s² = sin²α / (a² (1 − 3cos²α + 2cos³α)).
  const double ca = std::cos(alpha);
  const double s2a2 = (1 - ca * ca) / (1 - 3 * ca * ca + 2 * ca * ca * ca);
  EXPECT_NEAR(r.asubiso[0], 8 * pi * pi * s2a2 * (0.010 + 2 * 0.002 * ca), 1e-4);
  EXPECT_NEAR(r.asubiso[1], 8 * pi * pi * s2a2 * (0.012 + 2 * 0.003 * ca), 1e-4);
}

TEST(ReadCif, IonsAreKeptWhenTheTableHoldsThem) {
  const auto table = [](const std::string& s) { return s == "O2-" || s == "Mg2+"; };
  const Crystal withTable = readCifFile(fixture("spinel_origin1.cif"), "", table).crystal;
  EXPECT_EQ(withTable.asusym, (std::vector<std::string>{"Mg2+", "Al", "O2-"}));
  EXPECT_EQ(withTable.asuzn, (std::vector<std::int16_t>{12, 13, 8}));
  const Crystal without = readCifFile(fixture("spinel_origin1.cif")).crystal;
  EXPECT_EQ(without.asusym, (std::vector<std::string>{"Mg", "Al", "O"}));
}

// Other spellings of a charge, and a label standing in for the type symbol.
TEST(ReadCif, ChargeSpellings) {
  const auto all = [](const std::string&) { return true; };
  struct Case {
    const char* type;
    const char* symbol;
  } cases[] = {{"O2-", "O2-"}, {"O-2", "O2-"}, {"Cl-", "Cl1-"}, {"Fe3+", "Fe3+"},
               {"Fe", "Fe"},   {"Fe1", "Fe"},  {"fe", "Fe"}};
  for (const Case& c : cases) {
    Scratch file(std::string("data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                             "_space_group_IT_number 1\nloop_\n_atom_site_label\n"
                             "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                             "_atom_site_fract_z\nA1 ") +
                 c.type + " 0.1 0.2 0.3\n");
    EXPECT_EQ(readCifFile(file.path(), "", all).crystal.asusym[0], c.symbol) << c.type;
  }
  Scratch labelOnly(
      "data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_IT_number 1\nloop_\n"
      "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Cl1 0 0 0\n");
  EXPECT_EQ(readCifFile(labelOnly.path(), "", all).crystal.asusym[0], "Cl");
}

// The group from each source: listed operations, Hall, H-M with or without blanks under
// either tag, or the number alone.
TEST(ReadCif, GroupFromEverySource) {
  const std::string head =
      "data_g\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 100\n_cell_angle_gamma 90\n";
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "Si1 0.1 0.2 0.3\n";
  const char* groups[] = {
      "_space_group_name_H-M_alt 'P 1 21/c 1'\n",
      "_symmetry_space_group_name_H-M 'P21/c'\n",
      "_space_group_name_Hall '-P 2ybc'\n",
      "_symmetry_space_group_name_Hall '-P 2ybc'\n",
      "_space_group_IT_number 14\n",
      "_symmetry_Int_Tables_number 14\n",
      "loop_\n_space_group_symop_operation_xyz\n'x,y,z'\n'-x,y+1/2,-z+1/2'\n'-x,-y,-z'\n"
      "'x,-y+1/2,z+1/2'\n",
  };
  for (const char* g : groups) {
    Scratch file(head + g + atoms);
    const CifCrystal read = readCifFile(file.path());
    EXPECT_EQ(read.crystal.cellsg, 14) << g;
    EXPECT_TRUE(read.note.empty()) << g;
    EXPECT_EQ(expanded(read.crystal).nall(), 4) << g;
  }
  // An H-M symbol of a group with two origins: choice 2 unless the symbol says ":1".
  const std::string cubic =
      "data_g\n_cell_length_a 8\n_cell_length_b 8\n_cell_length_c 8\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_atom_site_label\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nSi1 0.125 0.125 0.125\n";
  for (const char* symbol : {"'F d -3 m'", "'Fd-3m'", "'F d -3 m:2'", "'F d -3 m:1'"}) {
    Scratch file(cubic + "_symmetry_space_group_name_H-M " + symbol + "\n");
    const CifCrystal diamond = readCifFile(file.path());
    const bool choice1 = std::string(symbol).find(":1") != std::string::npos;
    EXPECT_EQ(diamond.crystal.asux[0], choice1 ? 0.0f : 0.125f) << symbol;
    EXPECT_EQ(expanded(diamond.crystal).nall(), choice1 ? 16 : 8) << symbol;
    EXPECT_EQ(diamond.note.find("names no origin choice") != std::string::npos,
              std::string(symbol).find(':') == std::string::npos)
        << symbol << diamond.note;
  }
  // P 1 21/n 1 is cell choice 2: transformed, the atom count kept.
  Scratch n(head + "_symmetry_space_group_name_H-M 'P 1 21/n 1'\n" + atoms);
  const CifCrystal read = readCifFile(n.path());
  EXPECT_FALSE(read.note.empty());
  EXPECT_EQ(expanded(read.crystal).nall(), 4);
}

TEST(ReadCif, BadInputNamesFileBlockAndItem) {
  const std::string cell =
      "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::string loop =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
  const std::string group = "_space_group_IT_number 1\n";
  struct Case {
    std::string text, block, item;
  } cases[] = {
      {"data_b\n" + group + loop + "Fe1 Fe 0 0 0 1\n", "b", "_cell_length_a"},
      {"data_b\n" + cell + group + loop + "Q1 Xx 0 0 0 1\n", "b", "atom \"Q1\""},
      {"data_b\n" + cell + "_symmetry_space_group_name_H-M 'P 7 7'\n" + loop + "Fe1 Fe 0 0 0 1\n",
       "b", "Hermann-Mauguin"},
      {"data_b\n" + cell + loop + "Fe1 Fe 0 0 0 1\n", "b", "the space group"},
      {"data_b\n" + cell + group + loop + "Fe1 Fe 0 0 0 1.5\n", "b", "_atom_site_occupancy"},
      {"data_b\n" + cell + group + loop + "Fe1 Fe 0 0 0 -0.1\n", "b", "_atom_site_occupancy"},
      {"data_b\n" + cell + group + loop + "Fe1 Fe 0 ? 0 1\n", "b", "_atom_site_fract_y"},
      // An inversion centre off the origin is no setting in the table.
      {"data_b\n" + cell + "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x+1/4,-y,-z\n" + loop +
           "Fe1 Fe 0 0 0 1\n",
       "b", "_space_group_symop_operation_xyz"},
      // Screws on a diagonal axis, named and implicit: the Hall parser would write outside
      // the translation (found by fuzzing).
      {"data_b\n" + cell + "_space_group_name_Hall 'F 2d\'2 3 -1d\''\n" + loop + "Fe1 Fe 0 0 0 1\n",
       "b", "the Hall symbol"},
      {"data_b\n" + cell + "_space_group_name_Hall 'P 3 21'\n" + loop + "Fe1 Fe 0 0 0 1\n", "b",
       "the Hall symbol"},
      // Origin choice 1 of Fd-3m named as such but with the operations of another group.
      {"data_b\n" + cell + "_space_group_name_Hall '-P 2ybc'\n" + "_space_group_IT_number 227\n" +
           loop + "Fe1 Fe 0 0 0 1\n",
       "b", ""},
  };
  for (const Case& c : cases) {
    Scratch file(c.text);
    try {
      readCifFile(file.path());
      if (!c.item.empty()) ADD_FAILURE() << "no error for " << c.item;
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), file.path());
      EXPECT_NE(e.message().find("\"" + c.block + "\""), std::string::npos) << e.message();
      EXPECT_NE(e.message().find(c.item), std::string::npos) << e.message();
    }
  }
  // A file without atoms, and blocks that cannot be chosen.
  Scratch none("data_a\n" + cell + group);
  EXPECT_THROW(readCifFile(none.path()), Error);
  Scratch two("data_one\n" + cell + group + loop + "Fe1 Fe 0 0 0 1\ndata_two\n" + cell + group +
              loop + "Ni1 Ni 0 0 0 1\n");
  EXPECT_EQ(cifBlocks(two.path()), (std::vector<std::string>{"one", "two"}));
  EXPECT_THROW(readCifFile(two.path()), Error);
  EXPECT_EQ(readCifFile(two.path(), "two").crystal.asusym[0], "Ni");
  EXPECT_THROW(readCifFile(two.path(), "three"), Error);
  Scratch garbage("data_x\nloop_\n_a\n_b\n1\n");
  EXPECT_THROW(readCifFile(garbage.path()), Error);
}

TEST(WriteCif, ReadsBackExactly) {
  Crystal c;
  c.cellsg = 166;
  c.cella = 4.3835f, c.cellb = 4.3835f, c.cellc = 30.487f;
  c.cellalpha = 90, c.cellbeta = 90, c.cellgamma = 120;
  c.addAtom({83, "Bi", 0, 0, 0.40013f, 1, 0.71f});
  c.addAtom({52, "Te2-", 0, 0, 0, 0.85f, 0});
  c.addAtom({52, "Te", 0, 0, 0.7907f, 1, 0});
  Scratch file("");
  writeCifFile(c, file.path());
  const auto all = [](const std::string&) { return true; };
  const CifCrystal back = readCifFile(file.path(), "", all);
  EXPECT_TRUE(back.note.empty());
  EXPECT_EQ(back.crystal.cellsg, c.cellsg);
  EXPECT_EQ(back.crystal.cellc, c.cellc);
  EXPECT_EQ(back.crystal.cellgamma, c.cellgamma);
  EXPECT_EQ(back.crystal.asusym, c.asusym);
  EXPECT_EQ(back.crystal.asuz, c.asuz);
  EXPECT_EQ(back.crystal.asuocc, c.asuocc);
  EXPECT_EQ(back.crystal.asubiso, c.asubiso);
}

TEST(IsCifPath, Extension) {
  EXPECT_TRUE(isCifPath("/a/b.cif"));
  EXPECT_TRUE(isCifPath("B.CIF"));
  EXPECT_FALSE(isCifPath("cell.cel"));
  EXPECT_FALSE(isCifPath("cif"));
}

}  // namespace
}  // namespace velmor::crystal
