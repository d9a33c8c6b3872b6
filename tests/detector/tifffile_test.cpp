// The TIFF reader on files written through libtiff in every layout it must take, and on a
// real Pilatus image whose values were checked once against fabio.
#include "detector/tifffile.hpp"

#include <gtest/gtest.h>
#include <filesystem>

#include "common/error.hpp"
#include "tests/detector/detectorwriters.hpp"

namespace velmor::detector {
namespace {

using testing::TempFolder;
using testing::TiffLayout;

// Values that tell rows, columns and pages apart and reach each type's extremes.
std::vector<double> pattern(int columns, int rows, int page, double low, double high) {
  std::vector<double> values;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) values.push_back((37 * r + c + 7 * page) % 100);
  values[0] = low;
  values[values.size() - 1] = high;
  return values;
}

void expectImage(const Image& image, int columns, int rows, const std::vector<double>& values) {
  ASSERT_EQ(image.xsize(), columns);
  ASSERT_EQ(image.ysize(), rows);
  for (int y = 1; y <= rows; ++y)
    for (int x = 1; x <= columns; ++x)
      ASSERT_EQ(image.at(x, y), static_cast<float>(values[std::size_t(y - 1) * columns + x - 1]))
          << "x " << x << ", y " << y;
}

struct TiffCase {
  const char* name;
  TiffLayout layout;
  double low, high;
};

class TiffLayouts : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffLayouts, EveryPageReadsAsWritten) {
  const TiffCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.file("image.tif");
  // 37 x 21: tiles and strips that do not divide the image.
  const int columns = 37, rows = 21;
  const std::vector<std::vector<double>> pages{pattern(columns, rows, 0, c.low, c.high),
                                               pattern(columns, rows, 1, c.high, c.low)};
  testing::writeTiff(path, columns, rows, pages, c.layout);

  const FileInfo info = probeTiff(path);
  EXPECT_EQ(info.format, Format::Tiff);
  EXPECT_EQ(info.xsize, columns);
  EXPECT_EQ(info.ysize, rows);
  EXPECT_EQ(info.frames, 2);
  expectImage(readTiffFrame(path, 0), columns, rows, pages[0]);
  expectImage(readTiffFrame(path, 1), columns, rows, pages[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, TiffLayouts,
    ::testing::Values(
        TiffCase{"uint8", testing::tiffLayout(8, SAMPLEFORMAT_UINT), 0, 255},
        TiffCase{"int8", testing::tiffLayout(8, SAMPLEFORMAT_INT), -128, 127},
        TiffCase{"uint16", testing::tiffLayout(16, SAMPLEFORMAT_UINT), 0, 65535},
        TiffCase{"int16", testing::tiffLayout(16, SAMPLEFORMAT_INT), -32768, 32767},
        TiffCase{"uint32", testing::tiffLayout(32, SAMPLEFORMAT_UINT), 0, 4294967040.0},
        TiffCase{"int32", testing::tiffLayout(32, SAMPLEFORMAT_INT), -2, 2147483520.0},
        TiffCase{"float32", testing::tiffLayout(32, SAMPLEFORMAT_IEEEFP), -1.5e-7, 3.25e9},
        TiffCase{"float64", testing::tiffLayout(64, SAMPLEFORMAT_IEEEFP), -0.125, 1e30},
        TiffCase{"int16_big_endian", testing::tiffLayout(16, SAMPLEFORMAT_INT, true), -32768,
                 32767},
        TiffCase{"int32_big_endian", testing::tiffLayout(32, SAMPLEFORMAT_INT, true), -2, 1 << 30},
        TiffCase{"float32_big_endian", testing::tiffLayout(32, SAMPLEFORMAT_IEEEFP, true), -1, 0.1},
        TiffCase{"int32_strips_of_4_rows", testing::tiffLayout(32, SAMPLEFORMAT_INT, false, 0, 4),
                 -1, 99},
        TiffCase{"uint16_strips_of_4_rows", testing::tiffLayout(16, SAMPLEFORMAT_UINT, false, 0, 4),
                 0, 9},
        TiffCase{"int32_tiles", testing::tiffLayout(32, SAMPLEFORMAT_INT, false, 16), -2, 1000000},
        TiffCase{"uint8_tiles_big_endian", testing::tiffLayout(8, SAMPLEFORMAT_UINT, true, 16), 0,
                 255},
        TiffCase{"float32_tiles_big_endian", testing::tiffLayout(32, SAMPLEFORMAT_IEEEFP, true, 32),
                 -3, 3},
        TiffCase{"int32_deflate",
                 testing::tiffLayout(32, SAMPLEFORMAT_INT, false, 0, 8, COMPRESSION_ADOBE_DEFLATE),
                 -1, 7},
        TiffCase{"uint16_lzw_tiles",
                 testing::tiffLayout(16, SAMPLEFORMAT_UINT, false, 16, 0, COMPRESSION_LZW), 0,
                 60000}),
    [](const ::testing::TestParamInfo<TiffCase>& info) { return std::string(info.param.name); });

TEST(TiffFile, PilatusHeaderInTheDescriptionGivesTheMetadata) {
  TempFolder folder;
  const std::string path = folder.file("pilatus.tif");
  TiffLayout layout;
  layout.description =
      "# Pixel_size 172e-6 m x 172e-6 m\r\n# Silicon sensor, thickness 0.000450 m\r\n"
      "# Exposure_time 1 s\r\n# Detector_distance 0.2 m\r\n# Wavelength 1.0 A\r\n"
      "# Beam_xy (487, 512) pixels\r\n";
  testing::writeTiff(path, 3, 2, {{1, 2, 3, 4, 5, 6}}, layout);
  const Metadata m = probeTiff(path).metadata;
  EXPECT_DOUBLE_EQ(m.pixelSizeXMm.value_or(0), 0.172);
  EXPECT_DOUBLE_EQ(m.pixelSizeYMm.value_or(0), 0.172);
  EXPECT_DOUBLE_EQ(m.distanceMm.value_or(0), 200);
  EXPECT_DOUBLE_EQ(m.wavelengthAngstrom.value_or(0), 1.0);
  EXPECT_DOUBLE_EQ(m.exposureSeconds.value_or(0), 1.0);
  EXPECT_DOUBLE_EQ(m.beamColumn.value_or(0), 487);
  EXPECT_DOUBLE_EQ(m.beamRow.value_or(0), 512);
}

TEST(TiffFile, PlainTiffHasNoMetadata) {
  TempFolder folder;
  const std::string path = folder.file("plain.tif");
  testing::writeTiff(path, 2, 2, {{1, 2, 3, 4}}, {});
  const Metadata m = probeTiff(path).metadata;
  EXPECT_FALSE(m.pixelSizeXMm || m.distanceMm || m.wavelengthAngstrom || m.beamColumn);
}

// A damaged file found by fuzzing whose tiles claim 16 GB: refused by their size, before
// any buffer is made.
TEST(TiffFile, TilesLargerThanTheImageAreRefused) {
  const std::string path = VELMOR_SOURCE_DIR "/tests/detector/data/tiff-huge-tile.tif";
  try {
    readTiffFrame(path, 0);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("tiles"), std::string::npos) << e.what();
  }
}

// The Pilatus 1M image of CeO2; the values were read once with fabio 0.14 (array row r,
// column c at image x = c + 1, y = r + 1), the gap counts too.
TEST(TiffFile, RealPilatusImageMatchesFabio) {
  const std::string path = VELMOR_SOURCE_DIR "/../shared/real/CeO2_Pilatus1M.tif";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  const FileInfo info = probeTiff(path);
  EXPECT_EQ(info.xsize, 981);
  EXPECT_EQ(info.ysize, 1043);
  EXPECT_EQ(info.frames, 1);
  EXPECT_DOUBLE_EQ(info.metadata.pixelSizeXMm.value_or(0), 0.172);
  EXPECT_DOUBLE_EQ(info.metadata.distanceMm.value_or(0), 211.43);
  EXPECT_DOUBLE_EQ(info.metadata.exposureSeconds.value_or(0), 3.0);
  EXPECT_DOUBLE_EQ(info.metadata.beamColumn.value_or(0), 498.18);
  EXPECT_DOUBLE_EQ(info.metadata.beamRow.value_or(0), 515.77);
  EXPECT_FALSE(info.metadata.wavelengthAngstrom);

  const Image image = readTiffFrame(path, 0);
  struct Pixel {
    int row, column;
    float value;
  };
  for (const Pixel& p :
       {Pixel{0, 0, 34}, Pixel{100, 200, 53}, Pixel{1042, 980, 39}, Pixel{194, 10, 73},
        Pixel{195, 10, -1}, Pixel{512, 487, -1}, Pixel{463, 742, 621698}, Pixel{1042, 0, 39},
        Pixel{0, 980, 44}, Pixel{500, 300, 85}})
    EXPECT_EQ(image.at(p.column + 1, p.row + 1), p.value) << p.row << ", " << p.column;
  long minusOne = 0, minusTwo = 0;
  double sum = 0;
  for (float v : image.pixels()) {
    minusOne += v == -1;
    minusTwo += v == -2;
    sum += v;
  }
  EXPECT_EQ(minusOne, 73533);
  EXPECT_EQ(minusTwo, 27);
  EXPECT_EQ(sum, 126770499);
}

}  // namespace
}  // namespace velmor::detector
