// "Fit to Experiment" from the windows' state: the inputs it copies (the Hybrid window's
// image and mask, the workbench's geometry, the crystal as "All PF and XRD" takes it, the
// poles added so far and the window's options), the refusals before any work, the rows of
// the results table and the pole set Apply puts in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diffraction/cellhandoff.hpp"
#include "platform/scripted/scripted.hpp"
#include "tests/diffraction/support.hpp"
#include "tests/support/platinum.hpp"
#include "textured/controls/fitcontrols.hpp"

namespace velmor::textured {
namespace {

const std::string symmetryFolder = std::string(VELMOR_SOURCE_DIR) + "/data";

// The workbench with a 40 × 30 measured image, platinum handed to the Reciprocal Lattice
// state and to the pole figure, and one preferred pole (1 1 1).
struct Fixture {
  diffraction::testing::DataFolder data;
  workbench::Workbench bench{data.path()};
  experiment::Experiment symmetry;  // the pole figure reads its operators from data/
  platform::ScriptedDialogs dialogs;
  platform::ScriptedPicker picker;
  platform::ScriptedCanvas pictask{300, 17};
  texture::PoleFigureControls pf{symmetry, dialogs, picker, pictask};
  FitFields fields;

  Fixture() {
    symmetry.symdir = symmetryFolder;
    Image image(40, 30);
    image.at(3, 4) = 7;
    bench.setMeasuredImage(std::move(image));
    handLattice();
    testsupport::handOverPlatinumCell(pf);
    pf.addpole();
    bench.diffraction().hkl.box = {-2, 2, -2, 2, -2, 2};
    bench.diffraction().bri = 0.05f;
    bench.diffraction().crsz = 120;
  }
  void handLattice() {
    diffraction::CellHandoff to(bench.diffraction().cell, bench.record());
    testsupport::handOverPlatinum(to);
  }
  std::optional<FitJob> job() {
    return fitJob(bench, bench.diffraction(), pf, data.path(), fields, dialogs);
  }
};

TEST(FitJob, CopiesTheImageTheCrystalThePolesAndTheOptions) {
  Fixture f;
  f.pf.fields.txtw = "4";
  f.pf.fields.txth = "2";
  f.pf.fields.txtk = "0";
  f.pf.fields.txtl = "0";
  ASSERT_TRUE(f.pf.addpole());
  f.pf.fields.txtfigrot = " 30";
  f.fields = {false, "15", false, false, false, false};
  imageview::Mask mask(40, 30);
  mask.set(5, 6);
  f.bench.setMaskFile("mask.tif", mask);

  const std::optional<FitJob> job = f.job();
  ASSERT_TRUE(job);
  EXPECT_TRUE(f.dialogs.shown.empty());
  EXPECT_EQ(job->image->at(3, 4), 7);
  EXPECT_TRUE(job->mask->masked(5, 6));
  EXPECT_EQ(job->geometry, f.bench.geometry());
  EXPECT_EQ(job->crystal.box.h1, -2);
  EXPECT_EQ(job->crystal.bri, 0.05f);
  EXPECT_EQ(job->crystal.crsz, 120);
  EXPECT_EQ(job->crystal.dataFolder, f.data.path());
  EXPECT_TRUE(job->crystal.cell.cellok);
  EXPECT_EQ(job->crystal.polefigure.poles.size(), 2u);
  const texturefit::FitOptions& o = job->options;
  ASSERT_EQ(o.poles.size(), 2u);
  EXPECT_EQ(o.poles[0].pole.h, 1);
  EXPECT_EQ(o.poles[1].pole.h, 2);
  EXPECT_EQ(o.poles[1].pole.width, 4);
  for (const texturefit::PoleStart& start : o.poles) {
    EXPECT_FALSE(start.freeDirection);
    EXPECT_EQ(start.coneDeg, 15);
  }
  EXPECT_EQ(o.rotationDeg, 30);
  EXPECT_FALSE(o.freeRotation);
  EXPECT_FALSE(o.linearBackground);
  EXPECT_FALSE(o.robust);
  EXPECT_FALSE(o.solidAngle);

  // The defaults free what a first fit needs.
  Fixture d;
  const std::optional<FitJob> defaults = d.job();
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->mask->empty());
  EXPECT_TRUE(defaults->options.poles[0].freeDirection);
  EXPECT_EQ(defaults->options.poles[0].coneDeg, 20);
  EXPECT_TRUE(defaults->options.freeRotation && defaults->options.linearBackground &&
              defaults->options.robust && defaults->options.solidAngle);
}

TEST(FitJob, BadInputIsRefusedWithOneMessageBeforeAnyWork) {
  const struct Case {
    const char* name;
    void (*spoil)(Fixture&);
    const char* message;  // part of the message shown
  } cases[] = {
      {"no image", [](Fixture& f) { f.bench.setMeasuredImage({}); }, "no measured image"},
      {"no crystal in the lattice", [](Fixture& f) { f.bench.diffraction().cell = {}; }, "No Cell"},
      {"no crystal in the figure", [](Fixture& f) { f.pf.model = {}; }, "No Cell"},
      {"no pole", [](Fixture& f) { f.pf.resetpol(); }, "no preferred pole"},
      {"cone of 0", [](Fixture& f) { f.fields.cone = "0"; }, "cone"},
      {"cone beyond 90", [](Fixture& f) { f.fields.cone = "91"; }, "cone"},
      {"cone not a number", [](Fixture& f) { f.fields.cone = "2x"; }, "cone"},
      {"rotation not a number", [](Fixture& f) { f.pf.fields.txtfigrot = "abc"; }, "Rotation"},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.spoil(f);
    f.dialogs.shown.clear();
    EXPECT_FALSE(f.job()) << c.name;
    ASSERT_EQ(f.dialogs.shown.size(), 1u) << c.name;
    EXPECT_NE(f.dialogs.shown[0].text.find(c.message), std::string::npos)
        << c.name << ": " << f.dialogs.shown[0].text;
  }
}

TEST(FitResults, RowsHoldEveryParameterThenTheFitsFigures) {
  texturefit::FitResult r;
  r.names = {"rotation", "pole 1 width"};
  r.values = {12.3456789, 2.5};
  r.deviations = {0.0123456, 0.25};
  r.cost = 1234.5;
  r.startCost = 98765.4;
  r.reducedChiSquare = 1.04;
  r.iterations = 17;
  r.converged = true;
  const std::vector<FitRow> rows = fitRows(r);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].name, "rotation");
  EXPECT_EQ(rows[0].value, "12.3457");
  EXPECT_EQ(rows[0].deviation, "0.0123");
  EXPECT_EQ(rows[1].value, "2.5");
  const std::vector<std::pair<std::string, std::string>> figures = {
      {"cost", "1234.5"},
      {"cost at the start", "98765.4"},
      {"reduced χ²", "1.04"},
      {"iterations", "17"},
      {"converged", "yes"}};
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(rows[2 + i].name, figures[i].first);
    EXPECT_EQ(rows[2 + i].value, figures[i].second);
    EXPECT_TRUE(rows[2 + i].deviation.empty());
  }
  r.converged = false;
  EXPECT_EQ(fitRows(r).back().value, "no");
}

// A window's rows carry its 2θ range; a fit far from the image, or with a pole too wide
// for a texture, ends in a row that says so, and a good one in none.
TEST(FitResults, WindowRangesAndAPoorFitSaid) {
  texturefit::FitResult r;
  r.names = {"window 2 background", "window 12 slope (per °)", "windowless"};
  r.values = {1, 2, 3};
  r.deviations = {0, 0, 0};
  r.windows.resize(2);
  r.windows[1].fromDeg = 31.25, r.windows[1].toDeg = 35;
  r.reducedChiSquare = 1.2;
  texturefit::FittedPole pole;
  pole.width = 8;
  r.poles.push_back(pole);
  std::vector<FitRow> rows = fitRows(r);
  EXPECT_EQ(rows[0].name, "window 2 (31.25\u201335\u00b0) background");
  EXPECT_EQ(rows[1].name, "window 12 slope (per °)");  // no such window: as it was
  EXPECT_EQ(rows[2].name, "windowless");
  EXPECT_EQ(rows.back().name, "converged");
  EXPECT_TRUE(fitWarning(r).empty());

  // A large χ² the fit lowered well is an image not in counts, not a poor fit.
  r.reducedChiSquare = 2000, r.startCost = 1000, r.cost = 100;
  EXPECT_TRUE(fitWarning(r).empty());
  const struct {
    double chiSquare, width;
    const char* says;
  } poor[] = {{2000, 8, "reduced χ² 2000"}, {1.2, 29, "29° wide"}, {2000, 29, "; a pole 29°"}};
  r.cost = 900;
  for (const auto& c : poor) {
    r.reducedChiSquare = c.chiSquare;
    r.poles[0].width = c.width;
    rows = fitRows(r);
    EXPECT_EQ(rows.back().name.rfind("poor fit: ", 0), 0u) << c.says;
    EXPECT_NE(rows.back().name.find(c.says), std::string::npos) << rows.back().name;
  }
}

TEST(FitResults, ApplyTakesTheFittedPolesAndRotation) {
  texturefit::FitResult r;
  r.rotationDeg = -7.25;
  for (float h : {1.05f, 2.0f}) {
    texturefit::FittedPole pole;
    pole.start = {1, 1, 1, 3, 1};
    pole.fitted = {h, 0.9f, 1, 2, 0.5f};
    r.poles.push_back(pole);
  }
  const std::vector<texture::PreferredPole> poles = fittedPoles(r);
  ASSERT_EQ(poles.size(), 2u);
  EXPECT_EQ(poles[0].h, 1.05f);
  EXPECT_EQ(poles[1].h, 2.0f);
  EXPECT_EQ(poles[1].height, 0.5f);
  EXPECT_EQ(rotationText(r), "-7.25");
}

}  // namespace
}  // namespace velmor::textured
