// velmor calibrate: a synthetic tilted image (EDF) refined from a poor start with a bundled
// calibrant and with a cell file and a CIF as calibrant, the real CeO2 image from its PONI file,
// and the failures that end with a message and no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/batch.hpp"
#include "calibration/calibrant.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"
#include "tests/batch/runvelmor.hpp"
#include "tests/calibration/ringimage.hpp"
#include "tests/detector/detectorwriters.hpp"

namespace velmor::batch {
namespace {

namespace fs = std::filesystem;
namespace dt = detector::testing;

// Fixture paths are built from the source tree, so the bundled calibrants and the platinum cell
// and CIF files are found wherever the tests run.
const fs::path source = VELMOR_SOURCE_DIR;
const std::string dataFolder = (source / "data").string();

using testing::Result;
using testing::velmor;

// Platinum's rings, σ 0.12° (a pixel and more), on a 500 x 500 detector of 172 µm pixels
// tilted by 8°, as float EDF.
const geometry::DetectorGeometry truth =
    geometry::fromFit2D({100, 251.3, 240.6, 8, 40, 172, 172, 0.5});

// Renders the platinum rings for the true geometry and writes them as a little-endian float EDF in
// the temporary folder, returning its path.
std::string platinumImage(const dt::TempFolder& folder) {
  const calibration::Calibrant pt =
      calibration::readCalibrantFile(calibration::calibrantPath(dataFolder, "Pt"));
  // The last argument is the ring width σ in degrees; the two 500s must match Dim_1 and Dim_2 in
  // the header below.
  const Image image = calibration::testing::ringImage(truth, pt.dSpacings, 500, 500, 0.12);
  const std::vector<double> values(image.pixels().begin(), image.pixels().end());
  const std::string path = folder.file("pt.edf");
  // Size is the data size in bytes: 500 × 500 samples × 4 bytes per float = 1000000.
  dt::writeFile(path, dt::edfBlock("DataType = FloatValue ;\nByteOrder = LowByteFirst ;\n"
                                   "Dim_1 = 500 ;\nDim_2 = 500 ;\nSize = 1000000 ;\n",
                                   dt::samples<float>(values)));
  return path;
}

// A start 6 pixels and 3 mm off, untilted.
std::string startPoni(const dt::TempFolder& folder, double offPixels = 6, double offMm = 3) {
  // The start is derived from the truth, so only the centre X, the distance and the tilt differ
  // from it.
  geometry::Fit2DGeometry f = geometry::toFit2D(truth);
  // The comma operator applies all three changes in order; setting the tilt to zero means the
  // refinement has to find the full 8° by itself.
  f.centreX += offPixels, f.directDistanceMm += offMm, f.tiltDeg = 0;
  const std::string path = folder.file("start.poni");
  geometry::writePoniFile(path, geometry::fromFit2D(f));
  return path;
}

TEST(BatchCalibrate, RefinesFromAPoorStartWithAStandardOrACell) {
  const dt::TempFolder folder;
  const std::string image = platinumImage(folder), start = startPoni(folder);
  // The standard name, the cell file and the CIF (with the block to read) should all give the same
  // d-spacings and so the same fit.
  const std::vector<std::vector<std::string>> calibrants = {
      {"--calibrant", "Pt"},
      {"--calibrant", (source / "tests/batch/fixtures/platinum.cel").string()},
      {"--calibrant", (source / "tests/batch/fixtures/platinum.cif").string(), "--block",
       "platinum"}};
  for (const std::vector<std::string>& calibrant : calibrants) {
    SCOPED_TRACE(calibrant[1]);
    // Every calibrant writes to the same output path; it is read back within the iteration before
    // the next run uses it.
    const std::string out = folder.file("out.poni");
    std::vector<std::string> args = {"calibrate", image, "--poni", start, "-o", out};
    args.insert(args.end(), calibrant.begin(), calibrant.end());
    const Result r = velmor(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const geometry::Fit2DGeometry found = geometry::toFit2D(geometry::readPoniFile(out));
    const geometry::Fit2DGeometry want = geometry::toFit2D(truth);
    // The centre must come within 0.03 pixel and the distance and tilt within 0.005, starting from
    // 6 pixels, 3 mm and 8° away.
    EXPECT_NEAR(found.centreX, want.centreX, 0.03);
    EXPECT_NEAR(found.centreY, want.centreY, 0.03);
    EXPECT_NEAR(found.directDistanceMm, want.directDistanceMm, 0.005);
    EXPECT_NEAR(found.tiltDeg, want.tiltDeg, 0.005);
    EXPECT_NE(r.out.find("Distance    "), std::string::npos) << r.out;
    // The wavelength is not refined: the report must show the truth's 0.5 Å marked as fixed.
    EXPECT_NE(r.out.find("Wavelength  0.5 (fixed) Å"), std::string::npos) << r.out;
  }
}

TEST(BatchCalibrate, TheRealCeO2ImageFromItsPoniFile) {
  const std::string image = "/work/shared/real/CeO2_Pilatus1M.tif";
  const std::string poni = "/work/shared/real/CeO2_Pilatus1M.poni";
  // The real Pilatus image lives outside the source tree, so the test is skipped rather than
  // failed where it is absent.
  if (!fs::exists(image) || !fs::exists(poni)) GTEST_SKIP() << "the real CeO2 image is absent";
  const dt::TempFolder folder;
  const std::string out = folder.file("ceo2.poni");
  const Result r = velmor({"calibrate", image, "--calibrant", "CeO2", "--poni", poni, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // The PONI file fits the image read bottom row first (see the calibration's tests).
  const geometry::Fit2DGeometry want =
      geometry::toFit2D(geometry::rowsReversed(geometry::readPoniFile(poni), 1043));
  const geometry::Fit2DGeometry found = geometry::toFit2D(geometry::readPoniFile(out));
  // The tolerances are ten times looser than for the synthetic image, since the real rings carry
  // noise and detector gaps.
  EXPECT_NEAR(found.centreX, want.centreX, 0.3);
  EXPECT_NEAR(found.centreY, want.centreY, 0.3);
  EXPECT_NEAR(found.directDistanceMm, want.directDistanceMm, 0.05);
  EXPECT_NEAR(found.tiltDeg, want.tiltDeg, 0.05);
}

TEST(BatchCalibrate, FailuresEndWithAMessageAndNoFile) {
  const dt::TempFolder folder;
  const std::string image = platinumImage(folder), out = folder.file("out.poni");
  // A frame without rings: nothing to calibrate on, wherever the start.
  const std::string flat = folder.file("flat.edf");
  // A uniform frame of 10.0 with the same header as the platinum image, so only the missing rings
  // make it fail.
  dt::writeFile(flat, dt::edfBlock("DataType = FloatValue ;\nByteOrder = LowByteFirst ;\n"
                                   "Dim_1 = 500 ;\nDim_2 = 500 ;\nSize = 1000000 ;\n",
                                   dt::samples<float>(std::vector<double>(250000, 10.0))));
  // Status 2 marks bad arguments (an unknown --fix value, no --calibrant) and status 1 a
  // calibration that cannot go on.
  const struct {
    std::string image;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {flat, {"--calibrant", "Pt", "--poni", startPoni(folder)}, 1, "too far off"},
      {image, {"--calibrant", "Unobtainium", "--poni", startPoni(folder)}, 1, "No such calibrant"},
      {image, {"--calibrant", "Pt", "--fix", "wavelength"}, 2, "--fix takes distance, centre"},
      {image, {"--poni", startPoni(folder)}, 2, "--calibrant"},
      {image,
       {"--calibrant", "Pt", "--fix", "distance,centre,tilt", "--poni", startPoni(folder)},
       1,
       "every parameter is fixed"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"calibrate", c.image, "-o", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = velmor(args);
    // Scoping the trace to stderr shows the actual message whenever a status or message check
    // fails.
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
    // All cases share one output path, so a file left by any failing run would also make every
    // later case fail here.
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
}  // namespace velmor::batch
