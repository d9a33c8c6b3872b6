// The image commands on detector files: each format through `integrate` against the ring
// sums of the same pixels with the gaps at 0, frames and datasets chosen, a mask file
// leaving pixels out, the file's own size in `render`, and one-line messages naming the
// file and the frame or dataset for bad choices.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "batch/batch.hpp"
#include "common/numbers.hpp"
#include "common/textfile.hpp"
#include "experiment/configfile.hpp"
#include "imageview/integration.hpp"
#include "tests/batch/runvelmor.hpp"
#include "tests/detector/detectorwriters.hpp"
#include "tests/detector/hdf5writer.hpp"

namespace velmor::batch {
namespace {

namespace fs = std::filesystem;
namespace dt = detector::testing;

const fs::path source = VELMOR_SOURCE_DIR;
const std::string dataFolder = (source / "data").string();
// 120 x 120 pixels, beam centre (60.5, 60.5): the files below are 24 x 18.
const std::string config = (source / "tests/batch/fixtures/small.cfg").string();
constexpr int columns = 24, rows = 18;

using testing::Result;
using testing::velmor;

// Frame `frame`'s pixels, first stored row first; a gap of -1 along row 5 and a dead pixel.
std::vector<double> frameValues(int frame = 0) {
  std::vector<double> values;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      values.push_back(r == 5 || (r == 11 && c == 3) ? -1.0 : (c * 7 + r * 3 + frame * 11) % 40);
  return values;
}

// The .xy lines the integration of those pixels gives, at the file's size and the
// configuration's beam centre, the pixels `zeroed` gives (the masked ones) at 0.
// `geometry` may change the instrument's geometry beforehand.
std::vector<std::string> expectedLines(const std::vector<double>& values,
                                       bool (*zeroed)(double value, int x, int y),
                                       void (*geometry)(experiment::Instrument&) = nullptr) {
  experiment::StartupState s = experiment::startUp(dataFolder);
  experiment::cnfgload(config, s.config, s.rec);
  s.rec.detectorWidth = columns, s.rec.detectorHeight = rows;
  if (geometry != nullptr) geometry(s.rec);
  Image image(columns, rows);
  for (int y = 1; y <= rows; ++y)
    for (int x = 1; x <= columns; ++x) {
      const double v = values[std::size_t(y - 1) * columns + std::size_t(x - 1)];
      image.at(x, y) = zeroed(v, x, y) ? 0.0f : float(v);
    }
  const imageview::IntegrationProfile profile = imageview::integrateRings(image, s.rec);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < profile.value.size(); ++i)
    lines.push_back(generalText(float(double(profile.twoTheta[i]) * 180 / M_PI)) + " " +
                    generalText(profile.value[i]));
  return lines;
}

bool negative(double value, int, int) {
  return value < 0;
}

std::vector<std::string> pointLines(const std::string& path) {
  std::vector<std::string> points;
  TextReader in(readWholeFile(path), "xy");
  while (auto line = in.readLine())
    if (!line->empty() && line->front() != '#') points.push_back(*line);
  return points;
}

std::vector<std::int64_t> whole(const std::vector<double>& values) {
  return {values.begin(), values.end()};
}

std::string edfFrames(const std::vector<std::vector<double>>& frames) {
  std::string text;
  for (const std::vector<double>& values : frames)
    text += dt::edfBlock("DataType = SignedInteger ;\nByteOrder = LowByteFirst ;\nDim_1 = " +
                             std::to_string(columns) + " ;\nDim_2 = " + std::to_string(rows) +
                             " ;\nSize = " + std::to_string(values.size() * 4) + " ;\n",
                         dt::samples<std::int32_t>(values));
  return text;
}

void writeHdf5(const std::string& path, const std::vector<std::vector<double>>& frames) {
  std::vector<float> stack;
  for (const std::vector<double>& values : frames)
    stack.insert(stack.end(), values.begin(), values.end());
  dt::Hdf5Writer file(path);
  file.floats("/entry/data/data", {hsize_t(frames.size()), rows, columns}, stack);
  // A second image, chosen only by --dataset: frame 2 alone.
  const std::vector<double>& last = frames.back();
  file.floats("/entry/other/image", {rows, columns}, std::vector<float>(last.begin(), last.end()));
}

TEST(BatchDetectorImages, EachFormatIntegratesWithItsGapsLeftOut) {
  dt::TempFolder folder;
  const std::vector<double> values = frameValues();
  const std::string tiff = folder.file("image.tif"), cbf = folder.file("image.cbf"),
                    edf = folder.file("image.edf"), h5 = folder.file("image.h5");
  dt::writeTiff(tiff, columns, rows, {values}, dt::tiffLayout(32, SAMPLEFORMAT_INT));
  dt::writeFile(cbf, dt::cbfText(columns, rows, whole(values)));
  dt::writeFile(edf, edfFrames({values}));
  writeHdf5(h5, {values});
  const std::vector<std::string> expected = expectedLines(values, negative);
  for (const std::string& path : {tiff, cbf, edf, h5}) {
    SCOPED_TRACE(path);
    const std::string out = folder.file("out.xy");
    const Result r = velmor({"integrate", path, "--config", config, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(pointLines(out), expected);
    EXPECT_NE(readWholeFile(out).find("# image: " + path + ", frame 0"), std::string::npos);
  }
}

TEST(BatchDetectorImages, FramesDatasetsAndMaskFiles) {
  dt::TempFolder folder;
  const std::vector<std::vector<double>> frames = {frameValues(0), frameValues(1), frameValues(2)};
  const std::string tiff = folder.file("pages.tif"), edf = folder.file("frames.edf"),
                    h5 = folder.file("stack.h5");
  dt::writeTiff(tiff, columns, rows, frames, dt::tiffLayout(32, SAMPLEFORMAT_INT));
  dt::writeFile(edf, edfFrames(frames));
  writeHdf5(h5, frames);
  // Mask: every pixel of column 2 and pixel (10, 10).
  std::vector<double> maskValues(std::size_t(columns) * rows, 0.0);
  for (int r = 0; r < rows; ++r) maskValues[std::size_t(r) * columns + 1] = 1;
  maskValues[9 * columns + 9] = 255;
  const std::string mask = folder.file("mask.tif");
  dt::writeTiff(mask, columns, rows, {maskValues}, dt::tiffLayout(8, SAMPLEFORMAT_UINT));

  const auto masked = [](double value, int x, int y) {
    return value < 0 || x == 2 || (x == 10 && y == 10);
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"TIFF page 1", {tiff, "--frame", "1"}, expectedLines(frames[1], negative)},
      {"EDF frame 2", {edf, "--frame=2"}, expectedLines(frames[2], negative)},
      {"HDF5 frame 2", {h5, "--frame", "2"}, expectedLines(frames[2], negative)},
      {"HDF5 dataset", {h5, "--dataset", "/entry/other/image"}, expectedLines(frames[2], negative)},
      {"mask file", {tiff, "--mask", mask}, expectedLines(frames[0], masked)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"integrate", "--config", config, "-o", folder.file("o.xy")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = velmor(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(pointLines(folder.file("o.xy")), c.expected);
  }
  EXPECT_NE(readWholeFile(folder.file("o.xy")).find("# image: " + tiff + ", frame 0"),
            std::string::npos);
}

TEST(BatchDetectorImages, RenderTakesTheFilesSizeAndPaintsMaskedPixels) {
  dt::TempFolder folder;
  const std::string tiff = folder.file("image.tif"), png = folder.file("image.png");
  dt::writeTiff(tiff, columns, rows, {frameValues()}, dt::tiffLayout(32, SAMPLEFORMAT_INT));
  const Result r = velmor({"render", tiff, "--config", config, "--points", "1000", "-o", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bytes = readWholeFile(png);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  image.format = PNG_FORMAT_RGB;
  EXPECT_EQ(image.width, png_uint_32(columns));
  EXPECT_EQ(image.height, png_uint_32(rows));
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Picture rows run from the top: file row 6 (y = 6, the gap) is picture row rows - 6.
  const auto pixel = [&](int x, int y) {
    const std::size_t at = (std::size_t(rows - y) * columns + std::size_t(x - 1)) * 3;
    return std::vector<int>{rgb[at], rgb[at + 1], rgb[at + 2]};
  };
  EXPECT_EQ(pixel(5, 6), (std::vector<int>{255, 0, 255}));
  EXPECT_NE(pixel(5, 7), (std::vector<int>{255, 0, 255}));
}

// --header-geometry: a Pilatus CBF header's beam position (from the first pixel's corner,
// half a pixel short of the workbench's centre), distance, wavelength and pixel size replace
// the configuration's; without the flag the configuration's stay.
TEST(BatchDetectorImages, HeaderGeometryReplacesTheConfigurationsOnRequest) {
  dt::TempFolder folder;
  const std::vector<double> values = frameValues();
  const std::string cbf = folder.file("header.cbf"), bare = folder.file("bare.cbf"),
                    text = folder.file("image.dat"), out = folder.file("out.xy");
  dt::writeFile(cbf, dt::cbfText(columns, rows, whole(values),
                                 "# Pixel_size 172e-6 m x 172e-6 m\n"
                                 "# Wavelength 0.4066 A\n# Detector_distance 0.2087 m\n"
                                 "# Beam_xy (11.25, 8.5) pixels\n"));
  dt::writeFile(bare, dt::cbfText(columns, rows, whole(values)));
  dt::writeFile(text, " 1\r\n");

  Result r = velmor({"integrate", cbf, "--config", config, "--header-geometry", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(readWholeFile(out).find("# geometry: lambda 0.4066 A, distance 208.7 mm, detector 24 "
                                    "x 18 pixels of diameter 4.128 mm, 5.813954 pixels per mm, "
                                    "beam centre 11.75, 9"),
            std::string::npos)
      << readWholeFile(out);
  EXPECT_EQ(pointLines(out), expectedLines(values, negative, [](experiment::Instrument& rec) {
              rec.beamX = 11.75f, rec.beamY = 9.0f;
              rec.detectorDistance = 208.7f, rec.wavelength = 0.4066f;
              rec.detectorRadius = 2.064f, rec.pixelsPerMm = 24 / 4.128f;
            }));

  r = velmor({"integrate", cbf, "--config", config, "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pointLines(out), expectedLines(values, negative));

  // A file without a header says so and integrates with the configuration's geometry.
  r = velmor({"integrate", bare, "--config", config, "--header-geometry", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "velmor: warning: " + bare +
                       " gives no beam position, distance, pixel size or wavelength; the "
                       "configuration's geometry is used\n");
  EXPECT_EQ(pointLines(out), expectedLines(values, negative));

  // The accurate integration takes its geometry from --poni or the configuration.
  r = velmor({"integrate", cbf, "--config", config, "--header-geometry", "--accurate", "-o", out});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--header-geometry"), std::string::npos) << r.err;

  // A text image has no header.
  fs::remove(out);
  r = velmor({"integrate", text, "--config", config, "--header-geometry", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--header-geometry"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(out));
}

TEST(BatchDetectorImages, BadChoicesNameTheFileAndFrameOrDataset) {
  dt::TempFolder folder;
  const std::string edf = folder.file("frames.edf"), h5 = folder.file("stack.h5"),
                    text = folder.file("image.dat"), mask = folder.file("small.edf");
  dt::writeFile(edf, edfFrames({frameValues(0), frameValues(1)}));
  writeHdf5(h5, {frameValues(0), frameValues(1), frameValues(2)});
  dt::writeFile(text, " 1\r\n");
  dt::writeTiff(mask, 5, 4, {std::vector<double>(20, 0.0)}, dt::tiffLayout(8, SAMPLEFORMAT_UINT));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;  // in the one line on stderr
  };
  const Case cases[] = {
      {"frame beyond the file", {edf, "--frame", "2"}, 1, {edf, "frame 2", "2 frames"}},
      {"frame beyond the stack", {h5, "--frame", "7"}, 1, {h5, "frame 7", "/entry/data/data"}},
      {"missing dataset", {h5, "--dataset", "/entry/none"}, 1, {h5, "/entry/none"}},
      {"mask of another size", {edf, "--mask", mask}, 1, {mask, "5 x 4", "24 x 18"}},
      {"frame of a text image", {text, "--frame", "0"}, 1, {text, "--frame"}},
      {"frame not a number", {edf, "--frame", "one"}, 2, {"--frame"}},
      {"negative frame", {edf, "--frame", "-1"}, 2, {"--frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* command : {"integrate", "render"}) {
      std::vector<std::string> args = {command, "--config", config, "-o", folder.file("out")};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Result r = velmor(args);
      EXPECT_EQ(r.status, c.status) << command;
      if (c.status == 1) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      }
      for (const std::string& part : c.said)
        EXPECT_NE(r.err.find(part), std::string::npos) << command << ": " << r.err;
      EXPECT_FALSE(fs::exists(folder.file("out"))) << command;
    }
  }
}

}  // namespace
}  // namespace velmor::batch
