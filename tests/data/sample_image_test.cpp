// The generator of the synthetic platinum sample image: rings where platinum diffracts,
// a texture that averages to a random sample, and the text detector-image layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "common/textfile.hpp"
#include "imageview/textimage.hpp"
#include "tools/sampleimage/fibretexture.hpp"
#include "tools/sampleimage/platinum.hpp"
#include "tools/sampleimage/render.hpp"

namespace velmor::sampleimage {
namespace {

constexpr double degree = std::numbers::pi / 180.0;

TEST(SampleImage, PlatinumRingsLieWhereFccPlatinumDiffracts) {
  struct Expected {
    int h, k, l, multiplicity;
    double twoThetaDegrees;  // 2 asin(λ √(h²+k²+l²) / 2a), λ = 0.97354 Å, a = 3.9242 Å
  };
  const Expected expected[] = {{1, 1, 1, 8, 24.8131},
                               {2, 0, 0, 6, 28.7291},
                               {2, 2, 0, 12, 41.0783},
                               {3, 1, 1, 24, 48.5858},
                               {2, 2, 2, 8, 50.8969}};
  const auto rings = platinumRings(0.97354, 55 * degree);
  ASSERT_EQ(rings.size(), std::size(expected));  // mixed indices (100, 110, 210) are absent
  for (std::size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rings[i].h, expected[i].h);
    EXPECT_EQ(rings[i].k, expected[i].k);
    EXPECT_EQ(rings[i].l, expected[i].l);
    EXPECT_EQ(rings[i].multiplicity, expected[i].multiplicity);
    EXPECT_NEAR(rings[i].twoTheta / degree, expected[i].twoThetaDegrees, 1e-3);
  }
  // A powder of platinum: 111 strongest, 200 about half of it, 222 weakest.
  EXPECT_GT(rings[0].intensity, rings[1].intensity);
  EXPECT_NEAR(rings[1].intensity / rings[0].intensity, 0.5, 0.1);
  EXPECT_LT(rings[4].intensity, rings[2].intensity);
  // Forward scattering counts the electrons.
  EXPECT_NEAR(platinumScattering(0), 78, 0.1);
}

TEST(SampleImage, FibreTextureAveragesToARandomSample) {
  const std::vector<Fibre> fibres = {{{1, 1, 1}, 0.55}, {{1, 0, 0}, 0.2}};
  for (const std::array<int, 3> plane : {std::array{1, 1, 1}, {2, 0, 0}, {3, 1, 1}}) {
    SCOPED_TRACE(plane[0] * 100 + plane[1] * 10 + plane[2]);
    const FibreTexture texture(plane, fibres, 6 * degree);
    double mean = 0;
    const int steps = 2000;
    for (int i = 0; i < steps; ++i) {
      const double rho = (i + 0.5) * std::numbers::pi / steps;
      mean += 0.5 * texture.density(rho) * std::sin(rho) * std::numbers::pi / steps;
    }
    EXPECT_NEAR(mean, 1.0, 0.01);
  }
  // A pure <111> fibre puts {111} normals along the axis and at 70.5 degrees from it.
  const FibreTexture fibre111({1, 1, 1}, {{{1, 1, 1}, 1.0}}, 5 * degree);
  EXPECT_GT(fibre111.density(std::acos(1.0 / 3.0)), 10 * fibre111.density(40 * degree));
}

// A small detector keeps the test quick; the geometry rules are those of the full image.
Geometry smallDetector() {
  Geometry g;
  g.width = g.height = 400;
  g.diameter = 60;  // 0.15 mm pixels, as at start-up
  g.distance = 30;
  g.xc = 203.4;
  g.yc = 196.7;
  return g;
}

TEST(SampleImage, RingsCentreOnTheBeamAndCountsAreWholeAndRepeatable) {
  const Geometry g = smallDetector();
  const auto image = renderPlatinum(g, 7);
  EXPECT_EQ(image, renderPlatinum(g, 7));

  // Azimuthal mean per whole pixel radius about the beam centre.
  std::vector<double> sum(400, 0.0), count(400, 0.0);
  for (int y = 1; y <= g.height; ++y) {
    for (int x = 1; x <= g.width; ++x) {
      const float v = image[std::size_t(y - 1) * g.width + (x - 1)];
      ASSERT_GE(v, 0.0f);
      ASSERT_EQ(v, std::round(v));
      if (std::hypot(x - 200.5, y - 200.5) > 200) {
        EXPECT_EQ(v, 0.0f);  // outside the disc
      }
      const int r = static_cast<int>(std::lround(std::hypot(x - g.xc, y - g.yc)));
      sum[r] += v;
      count[r] += 1;
    }
  }
  const double ring111 = std::tan(24.8131 * degree) * g.distance / 0.15;  // pixels
  int brightest = 60;
  for (int r = 60; r < 120; ++r) {
    if (sum[r] / count[r] > sum[brightest] / count[brightest]) brightest = r;
  }
  EXPECT_NEAR(brightest, ring111, 1.0);
  // Between the rings only the weak background remains.
  EXPECT_LT(sum[75] / count[75], 40.0);
}

TEST(SampleImage, WritesTheTextDetectorImageLayout) {
  const std::string path = testing::TempDir() + "/sample_image_layout.asc";
  writeTextImage(path, {0, 5, 1234.5f, 0.5f, 12, 1e7f}, 3, 2);
  EXPECT_EQ(readWholeFile(path),
            "(DAS)^2 2-D text output of image region:\r\n"
            "Number of pixels in X direction =       3\r\n"
            "Number of pixels in Y direction =       2\r\n"
            "X starting pixel of ROI =          1\r\n"
            "Y starting pixel of ROI =          1\r\n"
            "ROI pixel values follow (X-direction changing fastest, bottom left first):\r\n"
            " 0\r\n 5\r\n 1234.5\r\n .5\r\n 12\r\n 1E+07\r\n");
  std::remove(path.c_str());
}

// The file the build leaves in the data folder loads with the Hybrid window's reader at
// the start-up detector size, and its 111 ring stands out around the sample's beam centre.
TEST(SampleImage, TheBundledImageLoadsAtTheStartUpSize) {
  const std::string path = std::string(VELMOR_BINARY_DIR) + "/data/Platinum_2D_XRD.asc";
  ASSERT_TRUE(std::filesystem::exists(path)) << "the build makes it: " << path;
  const Image image = imageview::readTextImage(path, 2300, 2300);
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  std::getline(file, line);
  EXPECT_EQ(line, "Number of pixels in X direction =       2300\r");

  const Geometry g;  // the geometry the build writes the file with
  const double pixelsPerMm = g.width / g.diameter;
  auto meanOnCircle = [&](double twoThetaDegrees) {
    const double r = std::tan(twoThetaDegrees * degree) * g.distance * pixelsPerMm;
    double sum = 0;
    const int steps = 3600;
    for (int i = 0; i < steps; ++i) {
      const double chi = 2 * std::numbers::pi * i / steps;
      sum +=
          image.value(std::lround(g.xc + r * std::cos(chi)), std::lround(g.yc + r * std::sin(chi)));
    }
    return sum / steps;
  };
  EXPECT_GT(meanOnCircle(24.8131), 20 * meanOnCircle(22.0));
}

}  // namespace
}  // namespace velmor::sampleimage
