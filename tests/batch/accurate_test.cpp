// velmor integrate's accurate integration and velmor cake on a rendered ring image: the
// ring where it was drawn through a PONI file and through the configuration, each output
// format, the cake's image and axes, and bad input refused with one message naming the
// file, nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "batch/batch.hpp"
#include "common/textfile.hpp"
#include "detector/detectorfile.hpp"
#include "detector/tiffwriter.hpp"
#include "experiment/applyconfig.hpp"
#include "experiment/configfile.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "tests/azimuthal/rings.hpp"
#include "tests/batch/runvelmor.hpp"
#include "tests/detector/detectorwriters.hpp"

namespace velmor::batch {
namespace {

namespace fs = std::filesystem;
using detector::testing::TempFolder;

const fs::path source = VELMOR_SOURCE_DIR;
const std::string dataFolder = (source / "data").string();
// 120 x 120 pixels of 1 mm, 100 mm away, beam centre (60.5, 60.5).
const std::string config = (source / "tests/batch/fixtures/small.cfg").string();

using testing::Result;
using testing::velmor;

// 200 x 160 pixels of 100 µm, 5 cm away, tilted by about 4°.
geometry::DetectorGeometry tilted() {
  geometry::DetectorGeometry g;
  g.distance = 0.05;
  g.poni1 = 0.0083;
  g.poni2 = 0.0101;
  g.rot1 = 0.06;
  g.rot2 = -0.04;
  g.pixel1 = g.pixel2 = 1e-4;
  g.wavelength = 1e-10;
  return g;
}

// A ring image of the geometry as a float TIFF, and its PONI file.
struct RingFiles {
  std::string image, poni;
};
RingFiles ringFiles(const TempFolder& folder, const geometry::DetectorGeometry& g, int width,
                    int height, double ringDeg, double widthDeg) {
  const Image image = azimuthal::testing::ringImage(g, width, height, {ringDeg}, widthDeg, 5);
  RingFiles files{folder.file("rings.tif"), folder.file("rings.poni")};
  detector::writeFloatTiff(files.image, width, height, image.pixels());
  geometry::writePoniFile(files.poni, g);
  return files;
}

// The profile's points from the text after its header lines.
std::vector<std::vector<double>> points(const std::string& path, std::size_t header) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(readWholeFile(path));
  std::string line;
  for (std::size_t i = 0; i < header; ++i) std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream numbers(line);
    std::vector<double> row;
    for (double v; numbers >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

double peakOf(const std::vector<std::vector<double>>& rows, double background) {
  std::vector<double> position, value;
  for (const auto& row : rows) {
    position.push_back(row[0]);
    value.push_back(row[1]);
  }
  return azimuthal::testing::peakTop(position, value, position[position.size() / 2], 1e9,
                                     background);
}

TEST(BatchAccurate, TheRingComesBackThroughThePoniInEachFormat) {
  TempFolder folder;
  const RingFiles files = ringFiles(folder, tilted(), 200, 160, 12, 0.2);
  struct Case {
    std::vector<std::string> options;
    std::string output;
    std::size_t header;  // lines before the points
    std::size_t columns;
    double scale;  // of the position column to degrees
  };
  const Case cases[] = {
      {{}, "p.xy", 2, 2, 1},
      {{"--format", "xye"}, "p.txt", 2, 3, 1},
      {{}, "p.chi", 4, 2, 1},
      {{}, "p.fxye", 2, 3, 0.01},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"integrate", files.image, "--poni", files.poni,
                                     "--bins",    "1500",      "-o",     folder.file(c.output)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = velmor(args);
    ASSERT_EQ(r.status, 0) << c.output << ": " << r.err;
    auto rows = points(folder.file(c.output), c.header);
    ASSERT_EQ(rows.size(), 1500u) << c.output;
    EXPECT_EQ(rows[0].size(), c.columns) << c.output;
    for (auto& row : rows) row[0] *= c.scale;
    // Bins of 0.01° or so: the ring within a few thousandths.
    std::vector<std::vector<double>> near;
    for (const auto& row : rows)
      if (std::abs(row[0] - 12) < 0.6) near.push_back(row);
    EXPECT_NEAR(peakOf(near, 5), 12, 0.003) << c.output;
  }
}

TEST(BatchAccurate, APoniOfTheImageReadBottomRowFirstTakesItsRowsReversed) {
  TempFolder folder;
  // The image as the detector stores it; the PONI as a program reading it bottom row first
  // calibrated it.
  const RingFiles files = ringFiles(folder, tilted(), 200, 160, 12, 0.2);
  geometry::writePoniFile(files.poni, geometry::rowsReversed(tilted(), 160));
  const std::string out = folder.file("r.xy");
  for (bool reversed : {false, true}) {
    std::vector<std::string> args = {"integrate", files.image, "--poni", files.poni,
                                     "--bins",    "1500",      "-o",     out};
    if (reversed) args.push_back("--rows-reversed");
    const Result r = velmor(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<double>> near;
    for (const auto& row : points(out, 2))
      if (std::abs(row[0] - 12) < 0.6) near.push_back(row);
    if (reversed)
      EXPECT_NEAR(peakOf(near, 5), 12, 0.003);
    else
      EXPECT_GT(std::abs(peakOf(near, 5) - 12), 0.05) << "the tilt taken the wrong way";
  }
}

TEST(BatchAccurate, WithoutAPoniTheConfigurationsGeometryIsUsed) {
  TempFolder folder;
  experiment::StartupState s = experiment::startUp(dataFolder);
  experiment::cnfgload(config, s.config, s.rec);
  const RingFiles files = ringFiles(folder, geometry::fromInstrument(s.rec), 120, 120, 20, 1.5);
  const std::string out = folder.file("q.xy");
  const Result r = velmor({"integrate", files.image, "--config", config, "--unit", "q_nm^-1",
                           "--bins", "400", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const double lambda = geometry::fromInstrument(s.rec).wavelength;
  const double q = geometry::qOf(20 * M_PI / 180, lambda);
  std::vector<std::vector<double>> near;
  for (const auto& row : points(out, 2))
    if (std::abs(row[0] - q) < 0.15 * q) near.push_back(row);
  // Pixels of 1 mm need a broad ring, which the solid-angle correction shifts by 0.2%.
  EXPECT_NEAR(peakOf(near, 5), q, 0.005 * q);
}

TEST(BatchAccurate, TheCakeIsAFloatImageWithItsAxesBeside) {
  TempFolder folder;
  const RingFiles files = ringFiles(folder, tilted(), 200, 160, 12, 0.2);
  const std::string out = folder.file("cake.tif");
  const Result r = velmor({"cake", files.image, "--poni", files.poni, "--bins-2th", "90",
                           "--bins-chi", "36", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  const Image cake = detector::readFrame(out, 0);
  EXPECT_EQ(cake.xsize(), 90);
  EXPECT_EQ(cake.ysize(), 36);
  std::istringstream axes(readWholeFile(folder.file("cake.csv")));
  std::string line;
  int lines = 0;
  while (std::getline(axes, line)) ++lines;
  EXPECT_EQ(lines, 91) << "a header and a line per 2θ bin";
}

TEST(BatchAccurate, BadInputIsRefusedNamingTheFileAndNothingIsWritten) {
  TempFolder folder;
  const RingFiles files = ringFiles(folder, tilted(), 200, 160, 12, 0.2);
  const std::string badPoni = folder.file("bad.poni");
  detector::testing::writeFile(badPoni, "poni_version: 2\nDistance: 0.1\nPoni1: 0.01\n");
  const std::string smallMask = folder.file("mask.tif");
  detector::writeFloatTiff(smallMask, 10, 10, std::vector<float>(100, 0));
  const std::string out = folder.file("out.xy");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string named;  // what the message must name
  };
  const Case cases[] = {
      {"a PONI without its fields", {"integrate", files.image, "--poni", badPoni}, 1, badPoni},
      {"a missing PONI",
       {"integrate", files.image, "--poni", folder.file("none.poni")},
       1,
       folder.file("none.poni")},
      {"a mask of another size",
       {"integrate", files.image, "--poni", files.poni, "--mask", smallMask},
       1,
       smallMask},
      {"the cake's mask too",
       {"cake", files.image, "--poni", files.poni, "--mask", smallMask},
       1,
       smallMask},
      {"GSAS's format in q",
       {"integrate", files.image, "--poni", files.poni, "--unit", "q_nm^-1", "--format", "fxye"},
       1,
       out},
      {"an unknown unit", {"integrate", files.image, "--unit", "furlongs"}, 2, "--unit"},
      {"no bins", {"integrate", files.image, "--bins", "0"}, 2, "--bins"},
      {"a fraction of a bin", {"cake", files.image, "--bins-chi", "2.5"}, 2, "--bins-chi"},
      {"polarisation beyond 1",
       {"integrate", files.image, "--polarisation", "1.2"},
       2,
       "--polarisation"},
      {"an unknown format", {"integrate", files.image, "--format", "cif"}, 2, "--format"},
      {"ring sums per radius",
       {"integrate", files.image, "--accurate", "--per-radius"},
       2,
       "--per-radius"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", c.args[0] == "cake" ? folder.file("out.tif") : out});
    const Result r = velmor(args);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.name << ": " << r.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": one line";
    }
    EXPECT_FALSE(fs::exists(out)) << c.name;
    EXPECT_FALSE(fs::exists(folder.file("out.tif"))) << c.name;
  }
}

}  // namespace
}  // namespace velmor::batch
