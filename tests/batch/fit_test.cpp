// velmor fit: the help, the command-line mistakes, a fit of a small synthetic textured
// image (platinum, one pole 1 1 1, a tilted detector) from a start 4° off with twice the
// width and the rotation 3° off, and failures that end with a message and no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <sstream>

#include "batch/batch.hpp"
#include "batch/session.hpp"
#include "batch/workbench.hpp"
#include "detector/tifffile.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "tests/batch/runvelmor.hpp"
#include "tests/detector/detectorwriters.hpp"
#include "tests/support/pythonjson.hpp"
#include "texturefit/texturefit.hpp"

namespace velmor::batch {
namespace {

namespace fs = std::filesystem;
namespace dt = detector::testing;

const fs::path source = VELMOR_SOURCE_DIR;
const std::string dataFolder = (source / "data").string();
const std::string cell = (source / "tests/batch/fixtures/platinum.cel").string();

using testing::Result;
using testing::velmor;

// 400 x 400 pixels of 172 µm, 100 mm away, tilted by 5°, at 0.5 Å: platinum's 111, 200 and
// 220 rings on the detector.
constexpr int side = 400;
const geometry::DetectorGeometry truth =
    geometry::fromFit2D({100, 195.3, 204.6, 5, 30, 172, 172, 0.5});

// The truth: the pole 1 1 1, width 5°, about 2000 counts at the strongest pixel on a
// background of 20; (1 1 1) turned 4° towards (1 1 -2) is (1 1 0.85865), the start.
const texture::PreferredPole truePole{1, 1, 1, 5, 1};
const std::string startPole = "1,1,0.85865:10";
constexpr double background = 20;

// The model image of the truth at scale 1 as the command's crystal sees it, with
// crystallites of 20 Å (--size 20): peaks several pixels wide, as a cake of about one bin
// per pixel resolves them.
Image syntheticImage(const geometry::DetectorGeometry& geometry = truth, int size = side) {
  const Arguments crystallites({"--size", "20"}, {{"--size"}});
  Session session(crystallites, dataFolder);
  Workbench bench(session, crystallites);
  bench.loadCell(cell);
  const texturefit::FitCrystal crystal{bench.w.cell, bench.polefigr, bench.w.hkl.box,
                                       bench.w.bri,  bench.w.crsz,   session.dataFolder};
  return texturefit::modelImage(crystal, {truePole}, 0, 1, 1, geometry, size, size, true);
}

float top(std::span<const float> pixels) {
  return *std::max_element(pixels.begin(), pixels.end());
}

double trueScale(const Image& image) {
  return 2000 / double(top(image.pixels()));
}

// The image scaled on its background as float EDF, and a PONI file of its geometry.
struct Files {
  std::string image, poni;
};

Files syntheticFiles(const dt::TempFolder& folder,
                     const geometry::DetectorGeometry& geometry = truth, int size = side) {
  const Image image = syntheticImage(geometry, size);
  std::vector<double> values(image.pixels().begin(), image.pixels().end());
  const double scale = trueScale(image);
  for (double& v : values) v = v * scale + background;
  Files files{folder.file("pt.edf"), folder.file("pt.poni")};
  const std::string n = std::to_string(size);
  dt::writeFile(files.image, dt::edfBlock("DataType = FloatValue ;\nByteOrder = LowByteFirst ;\n"
                                          "Dim_1 = " +
                                              n + " ;\nDim_2 = " + n + " ;\nSize = " +
                                              std::to_string(4 * size * size) + " ;\n",
                                          dt::samples<float>(values)));
  geometry::writePoniFile(files.poni, geometry);
  return files;
}

TEST(BatchFit, HelpNamesTheCommandAndItsOptions) {
  const Result all = velmor({"--help"});
  EXPECT_NE(all.out.find("\n  fit "), std::string::npos) << all.out;
  const Result r = velmor({"fit", "--help"});
  ASSERT_EQ(r.status, 0);
  for (const char* text :
       {"usage: velmor fit IMAGE CELL (--poni FILE | --config FILE) --pole", "--fixed-direction",
        "--cone DEG", "--fix-rotation", "--constant-background", "--free-peak-width", "--no-robust",
        "--no-solid-angle", "--chi-bins N", "--tth-bins N", "--max-iterations N", "--model FILE",
        "--rows-reversed", "--mask FILE", "CELL is a cell file"})
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(BatchFit, CommandLineMistakes) {
  const dt::TempFolder folder;
  const std::string out = folder.file("fit.json");
  const std::string poni = folder.file("any.poni");
  geometry::writePoniFile(poni, truth);
  const std::string config = (source / "tests/batch/fixtures/small.cfg").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"img.edf", cell, "--poni", poni}, "at least one --pole"},
      {{"img.edf", cell, "--pole", "1,1,1"}, "either --poni FILE or --config FILE"},
      {{"img.edf", cell, "--pole", "1,1,1", "--poni", poni, "--config", config},
       "either --poni FILE or --config FILE"},
      {{"img.edf", cell, "--poni", poni, "--pole", "1,1"}, "--pole takes H,K,L"},
      {{"img.edf", cell, "--poni", poni, "--pole", "1,1,1:x"}, "--pole needs a number"},
      {{"img.edf", cell, "--poni", poni, "--pole", "1,1,1:3:1:2"}, "--pole takes H,K,L"},
      {{"img.edf", cell, "--poni", poni, "--pole", "1,1,1", "--cone", "0"}, "--cone"},
      {{"img.edf", cell, "--poni", poni, "--pole", "1,1,1", "--chi-bins", "2.5"}, "--chi-bins"},
      {{"img.edf", "--poni", poni, "--pole", "1,1,1"}, "missing CELL"},
      {{"img.edf", cell, "extra", "--poni", poni, "--pole", "1,1,1"}, "unexpected operand"},
      {{"img.edf", cell, "--config", config, "--pole", "1,1,1", "--rows-reversed"},
       "--rows-reversed needs --poni"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"fit", "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = velmor(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

// The fitted direction, up to the cubic symmetry: its indices' magnitudes, sorted and
// scaled to unit length.
std::vector<double> sortedUnit(std::vector<double> hkl) {
  double n = 0;
  for (double& v : hkl) v = std::abs(v), n += v * v;
  for (double& v : hkl) v /= std::sqrt(n);
  std::sort(hkl.begin(), hkl.end());
  return hkl;
}

std::vector<double> numbersOf(const std::string& json) {
  std::vector<double> values;
  std::string item;
  for (char c : json) {
    if (c == '[' || c == ' ') continue;
    if (c == ',' || c == ']') {
      if (!item.empty()) values.push_back(std::stod(item));
      item.clear();
    } else {
      item += c;
    }
  }
  return values;
}

TEST(BatchFit, FitsTheSyntheticImageFromAStartOff) {
  const dt::TempFolder folder;
  const Files files = syntheticFiles(folder);
  const std::string out = folder.file("fit.json"), model = folder.file("fitted.tif");
  const Result r = velmor({"fit", files.image, cell, "--poni", files.poni, "--pole", startPole,
                           "--rotation", "3", "--size", "20", "-o", out, "--model", model});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Cost "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Pole 1 1 0.8586"), std::string::npos) << r.out;

  // The fitted image is the synthetic one where the peaks are.
  const Image fitted = detector::readTiffFrame(model, 0);
  ASSERT_EQ(fitted.xsize(), side);
  ASSERT_EQ(fitted.ysize(), side);
  const Image image = syntheticImage();
  EXPECT_NEAR(top(fitted.pixels()), 2000 + background, 60);

  const auto read = [&](const std::string& expression) {
    return testsupport::pythonJson(out, expression);
  };
  if (!read("0")) GTEST_SKIP() << "no system Python to read the JSON";
  EXPECT_EQ(*read("[d['converged'], len(d['poles']), d['poles'][0]['h']]"), "[true, 1, 1]");
  const std::vector<double> fit = numbersOf(
      *read("[d['poles'][0]['width'], d['poles'][0]['offset_deg'], d['scale'], d['rotation']] + "
            "d['poles'][0]['fitted_hkl']"));
  ASSERT_EQ(fit.size(), 7u);
  EXPECT_NEAR(fit[0], truePole.width, 0.05 * truePole.width);
  EXPECT_NEAR(fit[1], 4, 0.3);
  EXPECT_NEAR(fit[2], trueScale(image), 0.03 * trueScale(image));
  EXPECT_NEAR(fit[3], 0, 0.5);
  // Along 1 1 1, up to the cubic symmetry.
  for (const double v : sortedUnit({fit[4], fit[5], fit[6]}))
    EXPECT_NEAR(v, 1 / std::sqrt(3), 0.005);
}

// The configuration's geometry, untilted, and its wavelength (0.97354 Å, where the PONI
// file above has 0.5 Å): on a 120 x 120 detector of 1 mm pixels.
TEST(BatchFit, TheConfigurationGivesGeometryAndWavelength) {
  const std::string config = (source / "tests/batch/fixtures/small.cfg").string();
  const Arguments given({"--config", config}, {{"--config"}});
  Session session(given, dataFolder);
  const dt::TempFolder folder;
  const Files files = syntheticFiles(folder, geometry::fromInstrument(session.rec()), 120);
  const std::string out = folder.file("fit.json");
  const Result r = velmor({"fit", files.image, cell, "--config", config, "--pole", startPole,
                           "--fix-rotation", "--size", "20", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<std::string> read =
      testsupport::pythonJson(out, "[d['poles'][0]['width'], d['poles'][0]['offset_deg']]");
  if (!read) GTEST_SKIP() << "no system Python to read the JSON";
  const std::vector<double> fit = numbersOf(*read);
  ASSERT_EQ(fit.size(), 2u);
  EXPECT_NEAR(fit[0], truePole.width, 0.05 * truePole.width);
  EXPECT_NEAR(fit[1], 4, 0.3);
}

TEST(BatchFit, AnUnwritableOutputTakesTheOtherWithIt) {
  const dt::TempFolder folder;
  const Files files = syntheticFiles(folder);
  const std::string out = folder.file("no/such/folder/fit.json"), model = folder.file("m.dat");
  const Result r = velmor({"fit", files.image, cell, "--poni", files.poni, "--pole", startPole,
                           "-o", out, "--model", model});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("fit.json"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(model));
  EXPECT_TRUE(r.out.empty()) << r.out;
}

TEST(BatchFit, FailuresLeaveNoFiles) {
  const dt::TempFolder folder;
  const std::string poni = folder.file("pt.poni");
  geometry::writePoniFile(poni, truth);
  const std::string out = folder.file("fit.json"), model = folder.file("fitted.dat");
  const std::string image = folder.file("flat.edf");
  dt::writeFile(image, dt::edfBlock("DataType = FloatValue ;\nByteOrder = LowByteFirst ;\n"
                                    "Dim_1 = 400 ;\nDim_2 = 400 ;\nSize = 640000 ;\n",
                                    dt::samples<float>(std::vector<double>(side * side, 1.0))));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{folder.file("missing.edf"), cell, "-o", out}, "missing.edf"},
      // Rings beyond any angle: nothing to fit on, and the message names the image.
      {{image, cell, "-o", out, "--lambda", "20"}, "flat.edf"},
      {{image, folder.file("missing.cel"), "-o", out}, "missing.cel"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"fit", "--poni", poni, "--pole", "1,1,1", "--model", model};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = velmor(args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(model));
  }
}

}  // namespace
}  // namespace velmor::batch
