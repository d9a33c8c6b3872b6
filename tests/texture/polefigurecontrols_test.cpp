// The buttons of "PF & IPF": crystal intake with its symmetry file, preferred poles read
// from the fields, refusals shown as messages that leave the grid alone, the strip, and
// the hand-over of profiles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/error.hpp"
#include "platform/scripted/scripted.hpp"
#include "texture/controls/polefigurecontrols.hpp"
#include "texture/stereoprojection.hpp"

namespace velmor::texture {
namespace {

const std::string dataFolder = std::string(VELMOR_SOURCE_DIR) + "/data";

// This test program's folder under the temporary directory, removed when the program ends.
const std::filesystem::path& scratch() {
  static const struct Scratch {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velmor_texture-" + std::to_string(::getpid()));
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

// A data folder of its own holding copies of some of the symmetry files.
std::filesystem::path folderWith(const std::string& name, std::initializer_list<int> groups) {
  const auto folder = scratch() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (int g : groups) {
    std::string file = "g";
    file += std::to_string(g);
    file += ".sym";
    std::filesystem::copy_file(std::filesystem::path(dataFolder) / file, folder / file);
  }
  return folder;
}

struct Fixture {
  experiment::Experiment rec;
  platform::ScriptedDialogs dialogs;
  platform::ScriptedPicker picker;
  platform::ScriptedCanvas pictask{300, 17};
  PoleFigureControls pf{rec, dialogs, picker, pictask};

  explicit Fixture(std::string folder = dataFolder) { rec.symdir = std::move(folder); }
  void cubic(float a = 3.9231f, int group = 225) { pf.datain(a, 0, 0, 0, a, 0, 0, 0, a, group); }
};

TEST(PoleFigureControls, StartsEmptyAtTheInitialResolution) {
  Fixture f;
  EXPECT_EQ(f.pf.model.cellin, 0);
  EXPECT_EQ(f.pf.model.pfdone, 0);
  EXPECT_EQ(f.pf.model.grid.nbin, 140);
  EXPECT_EQ(f.pf.model.grid.ipfgrid.size(), 280u * 140u);
}

TEST(PoleFigureControls, DatainTakesTheSystemAndItsOperators) {
  Fixture f;
  f.cubic(4);
  EXPECT_EQ(f.pf.fields.txtsymtr, "Cubic");
  EXPECT_EQ(f.pf.model.sgnum, 221);
  EXPECT_EQ(f.pf.model.ops.nop(), 48);
  EXPECT_EQ(f.pf.model.cellin, -1);
  EXPECT_FLOAT_EQ(f.pf.model.basis.volume, 64);
  EXPECT_FLOAT_EQ(f.pf.model.basis.astar.x, 0.25f);
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(PoleFigureControls, MissingSymmetryFileKeepsTheOperatorsInUse) {
  Fixture f(folderWith("missing", {221}).string());
  f.cubic(4);
  // A hexagonal crystal whose g191 is missing.
  f.pf.datain(3, 0, 0, -1.5f, 2.598f, 0, 0, 0, 5, 194);
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.picker.shown, std::vector<std::string>{"Space Group location"});
  EXPECT_EQ(f.pf.fields.txtsymtr, "Hexagn");
  EXPECT_EQ(f.pf.model.sgnum, 191);
  EXPECT_EQ(f.pf.model.ops.nop(), 48);
  EXPECT_FLOAT_EQ(f.pf.model.pfc.z, 5);

  Fixture unset("");
  unset.cubic();
  EXPECT_TRUE(unset.dialogs.shown.empty());
  EXPECT_EQ(unset.picker.shown.size(), 1u);
  EXPECT_EQ(unset.pf.model.ops.nop(), 0);
  EXPECT_EQ(unset.pf.model.cellin, -1);
}

TEST(PoleFigureControls, MalformedSymmetryOrUnknownGroupLeavesEverythingAsItWas) {
  const auto folder = folderWith("badsym", {2});
  std::ofstream(folder / "g221.sym", std::ios::binary)
      << "(num)= 221\r\n-\r\n[1,0,0,0,1,0,0]\r\n[0,0,0]\r\n-\r\nEnd.\r\n";
  for (int group : {225, 0, 231}) {
    Fixture f(folder.string());
    f.pf.datain(3, 0, 0, 0, 4, 0, 0, 0, 5, 2);
    f.cubic(4, group);
    ASSERT_EQ(f.dialogs.shown.size(), 1u) << group;
    if (group == 225) {
      EXPECT_NE(f.dialogs.shown[0].text.find("line 3"), std::string::npos);
    }
    EXPECT_EQ(f.pf.fields.txtsymtr, "Triclin") << group;
    EXPECT_EQ(f.pf.model.sgnum, 2) << group;
    EXPECT_EQ(f.pf.model.ops.nop(), 2) << group;
    EXPECT_FLOAT_EQ(f.pf.model.pfb.y, 4) << group;
  }
}

TEST(PoleFigureControls, RefusalsLeaveTheGridUnchanged) {
  struct Case {
    const char* name;
    bool cell;
    const char* h;
    const char* k;
    const char* l;
    const char* message;  // start of the message shown
  };
  const Case cases[] = {
      {"no crystal", false, "1", "1", "1", "No Cell"},
      {"empty field", true, "1", "", "1", "No Cell"},
      {"index not a number", true, "1", "x", "1", "The index \"x\""},
      {"zero indices", true, "0", "0", "0", "The indices give no plane"},
  };
  for (const Case& c : cases) {
    Fixture f;
    if (c.cell) f.cubic();
    f.pf.model.grid.at(3, 4) = 2;
    f.pf.model.pfdone = -1;
    f.pf.fields.txth = c.h;
    f.pf.fields.txtk = c.k;
    f.pf.fields.txtl = c.l;
    const auto before = f.pf.model.grid.ipfgrid;
    EXPECT_FALSE(f.pf.addpole()) << c.name;
    ASSERT_EQ(f.dialogs.shown.size(), 1u) << c.name;
    EXPECT_EQ(f.dialogs.shown[0].text.rfind(c.message, 0), 0u) << f.dialogs.shown[0].text;
    EXPECT_EQ(f.pf.model.grid.ipfgrid, before) << c.name;
    EXPECT_EQ(f.pf.model.pfdone, -1) << c.name;
  }

  Fixture coplanar;
  coplanar.pf.datain(1, 0, 0, 0, 1, 0, 1, 1, 0, 225);
  EXPECT_FALSE(coplanar.pf.addpole());
  Fixture noOperators("");
  noOperators.cubic();
  EXPECT_FALSE(noOperators.pf.addpole());
  EXPECT_EQ(noOperators.dialogs.messages().back(),
            "No symmetry operators have been read for this crystal");

  Fixture profile;
  profile.cubic();
  profile.pf.fields.txthpl = "1.5.";
  EXPECT_FALSE(profile.pf.polprof());
  EXPECT_EQ(profile.pf.model.pfdone, 0);
}

TEST(PoleFigureControls, CubicPoleHasItsEightEquivalents) {
  Fixture f;
  f.cubic();
  ASSERT_TRUE(f.pf.addpole());
  ASSERT_EQ(f.pf.model.eq.size(), 8u);
  // Cell coordinates of the unit normal: ±1 / (√3 a) each, every sign combination once.
  std::set<int> signs;
  for (const FracVec3& e : f.pf.model.eq) {
    for (float c : {e.x, e.y, e.z}) EXPECT_NEAR(std::abs(c), 0.57735 / 3.9231, 1e-6);
    signs.insert((e.x > 0) * 4 + (e.y > 0) * 2 + (e.z > 0));
  }
  EXPECT_EQ(signs.size(), 8u);
  EXPECT_EQ(f.pictask.count("fillbox"), 8);
  // Eight Gaussians of height 1, each on its own: the largest density is 1.
  float top = 0;
  for (float p : f.pf.model.grid.ipfgrid) top = std::max(top, p);
  EXPECT_LE(top, 1.0001f);
  EXPECT_GT(top, 0.9f);
}

TEST(PoleFigureControls, PolesAddUpUntilAProfileThenStartAfresh) {
  Fixture f;
  f.cubic();
  ASSERT_TRUE(f.pf.addpole());
  const auto once = f.pf.model.grid.ipfgrid;
  ASSERT_TRUE(f.pf.addpole());
  for (std::size_t c = 0; c < once.size(); ++c)
    ASSERT_FLOAT_EQ(f.pf.model.grid.ipfgrid[c], 2 * once[c]);

  ASSERT_TRUE(f.pf.polprof());
  EXPECT_EQ(f.pf.model.pfdone, -1);
  f.pf.fields.txtresl = "100";
  ASSERT_TRUE(f.pf.addpole());
  EXPECT_EQ(f.pf.model.pfdone, 0);
  EXPECT_EQ(f.pf.model.grid.nbin, 50);
  Fixture fresh;
  fresh.cubic();
  fresh.pf.fields.txtresl = "100";
  ASSERT_TRUE(fresh.pf.resetpol());
  ASSERT_TRUE(fresh.pf.addpole());
  EXPECT_EQ(f.pf.model.grid.ipfgrid, fresh.pf.model.grid.ipfgrid);
}

// The poles a fresh start after a profile leaves out stay listed, and "Add Back" returns
// them before the new one; "Remove Pole" builds the figure again without one, the left-out
// poles still there; a restart forgets them.
TEST(PoleFigureControls, PolesLeftOutAreListedAndAddedBack) {
  Fixture f;
  f.cubic();
  ASSERT_TRUE(f.pf.addpole());  // 1 1 1, 3°, 1
  EXPECT_EQ(f.pf.poleList(), std::vector<std::string>{"1 1 1, 3\u00b0, 1"});
  ASSERT_TRUE(f.pf.polprof());  // as "All PF and XRD" leaves the figure
  f.pf.fields.txtl = "0", f.pf.fields.txtk = "0", f.pf.fields.txtw = "5";
  ASSERT_TRUE(f.pf.addpole());
  EXPECT_EQ(f.pf.poleList(),
            (std::vector<std::string>{"1 0 0, 5\u00b0, 1", "left out: 1 1 1, 3\u00b0, 1"}));

  ASSERT_TRUE(f.pf.addBack());
  EXPECT_EQ(f.pf.poleList(), (std::vector<std::string>{"1 1 1, 3\u00b0, 1", "1 0 0, 5\u00b0, 1"}));
  // The same figure as both poles added in that order.
  Fixture both;
  both.cubic();
  ASSERT_TRUE(both.pf.addpole());
  both.pf.fields = f.pf.fields;
  ASSERT_TRUE(both.pf.addpole());
  EXPECT_EQ(f.pf.model.grid.ipfgrid, both.pf.model.grid.ipfgrid);

  ASSERT_TRUE(f.pf.removePole(0));
  EXPECT_EQ(f.pf.poleList(), std::vector<std::string>{"1 0 0, 5\u00b0, 1"});
  EXPECT_FALSE(f.pf.removePole(3));
  EXPECT_FALSE(f.pf.addBack());  // nothing left out

  ASSERT_TRUE(f.pf.polprof());
  ASSERT_TRUE(f.pf.addpole());
  EXPECT_EQ(f.pf.leftOut().size(), 1u);
  ASSERT_TRUE(f.pf.resetpol());
  EXPECT_TRUE(f.pf.poleList().empty());
  EXPECT_TRUE(f.dialogs.shown.empty());
}

TEST(PoleFigureControls, ResetDrawsProgressAndRefusesAnAbsurdResolution) {
  Fixture f;
  f.pf.fields.txtresl = "10";
  f.pictask.forget();
  ASSERT_TRUE(f.pf.resetpol());
  EXPECT_EQ(f.pictask.count("fillbox"), 10);
  EXPECT_EQ(f.pictask.calls.back().op, "clear");
  EXPECT_EQ(f.pf.model.grid.nbin, 5);

  f.pf.fields.txtresl = "1E6";
  EXPECT_FALSE(f.pf.resetpol());
  EXPECT_EQ(f.pf.model.grid.nbin, 5);
}

struct Recorder : PoleDensityReceiver {
  struct Call {
    float arnm, inm, dpl;
  };
  std::vector<Call> calls;
  void indatapol(float arnm, float inm, float dpl) override { calls.push_back({arnm, inm, dpl}); }
};

TEST(PoleFigureControls, CalcpolHandsEveryBinOfEveryReflection) {
  Fixture f;
  f.cubic();
  ASSERT_TRUE(f.pf.addpole());
  f.pf.model.numhkl(2);
  f.pf.model.polhkl(1, 1, 1, 1);
  f.pf.model.polhkl(2, 0, -1, 2);
  Recorder r;
  f.pf.calcpol(r);
  ASSERT_EQ(r.calls.size(), 2u * 140u);
  EXPECT_EQ(r.calls[0].arnm, 1);
  EXPECT_EQ(r.calls[0].inm, 1);
  EXPECT_EQ(r.calls[279].arnm, 2);
  EXPECT_EQ(r.calls[279].inm, 140);
  EXPECT_EQ(f.pf.fields.txthpl, " 2");
  EXPECT_EQ(f.pf.fields.txtlpl, "-1");
  // The last hand-over is the profile the window shows.
  for (int k = 0; k < 140; ++k) ASSERT_EQ(r.calls[140 + k].dpl, f.pf.model.grid.pfprof[k]);
  // (1 1 1) is a preferred pole: dense at 0°, thin at 90°.
  EXPECT_GT(r.calls[0].dpl, 5 * r.calls[70].dpl);

  f.pf.model.numhkl(1);
  f.pf.model.polhkl(0, 0, 0, 1);
  EXPECT_THROW(f.pf.calcpol(r), Error);
  EXPECT_THROW(f.pf.model.polhkl(1, 0, 0, 2), Error);
}

// A fitted pole set replaces the poles added so far, at the resolution of the field, as
// "Restart IPF" then "Pref Pole" for each would; a refused one changes nothing.
TEST(PoleFigureControls, SetPolesRebuildsTheFigureFromTheFittedPoles) {
  Fixture f;
  f.cubic();
  f.pf.fields.txtw = "5";
  ASSERT_TRUE(f.pf.addpole());  // (1 1 1), the start
  f.pf.fields.txtresl = "90";
  const std::vector<PreferredPole> fitted = {{1.1f, 0.95f, 1, 2.5f, 1}, {0, 0, 1, 6, 0.4f}};
  ASSERT_TRUE(f.pf.setPoles(fitted, "12.5"));
  EXPECT_TRUE(f.dialogs.shown.empty());
  EXPECT_EQ(f.pf.fields.txtfigrot, "12.5");
  ASSERT_EQ(f.pf.model.poles.size(), 2u);
  EXPECT_EQ(f.pf.model.poles[0].h, 1.1f);
  EXPECT_EQ(f.pf.model.poles[1].width, 6.0f);

  Fixture byHand;
  byHand.cubic();
  byHand.pf.model.resetGrid(90);
  for (const PreferredPole& pole : fitted) byHand.pf.model.addPreferredPole(pole, 90);
  EXPECT_EQ(f.pf.model.grid.nbin, 45);
  EXPECT_EQ(f.pf.model.grid.ipfgrid, byHand.pf.model.grid.ipfgrid);
  EXPECT_EQ(f.pf.model.eq.size(), byHand.pf.model.eq.size());

  // A pole with no plane: message, and grid, poles and rotation as they were.
  const auto grid = f.pf.model.grid.ipfgrid;
  EXPECT_FALSE(f.pf.setPoles({{1, 0, 0, 3, 1}, {0, 0, 0, 3, 1}}, "40"));
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_NE(f.dialogs.shown[0].text.find("no plane"), std::string::npos);
  EXPECT_EQ(f.pf.model.grid.ipfgrid, grid);
  EXPECT_EQ(f.pf.model.poles.size(), 2u);
  EXPECT_EQ(f.pf.fields.txtfigrot, "12.5");

  Fixture none;
  EXPECT_FALSE(none.pf.setPoles(fitted, "0"));
  EXPECT_EQ(none.dialogs.messages(), std::vector<std::string>{"No Cell"});
}

// The directions "Pref Pole" paints are those marked for a fitted pole: (1 1 1) of a cube
// has eight, four of them in the upper half, each marked by a ring where the map puts it.
TEST(PoleFigureControls, FittedPoleMarksSitOnItsUpperDirections) {
  Fixture f;
  f.cubic();
  const PreferredPole pole{1, 1, 1, 3, 1};
  const std::vector<Vec3> directions = f.pf.model.poleDirections(pole);
  ASSERT_EQ(directions.size(), 8u);
  for (const Vec3& v : directions) {
    EXPECT_NEAR(std::abs(v.x), 1 / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(std::abs(v.z), 1 / std::sqrt(3.0), 1e-6);
  }
  platform::ScriptedCanvas picPole(200, 200);
  drawPoleCircle(picPole);
  picPole.forget();
  markDirections(directions, picPole);
  const auto rings = picPole.callsOf("circle");
  ASSERT_EQ(rings.size(), 4u);
  for (const auto& ring : rings) {
    EXPECT_EQ(ring.colour, fittedPoleColour);
    // Polar angle 54.7°: stereographic radius 2 tan(θ / 2).
    EXPECT_NEAR(std::hypot(ring.values[0], ring.values[1]),
                2 * std::tan(std::acos(1 / std::sqrt(3.0)) / 2), 1e-5);
  }
  EXPECT_THROW(PoleFigure().poleDirections(pole), Error);
}

}  // namespace
}  // namespace velmor::texture
