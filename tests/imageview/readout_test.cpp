#include "imageview/readout.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/scripted/scripted.hpp"

namespace velmor::imageview {
namespace {

experiment::Experiment geometry() {
  experiment::Experiment rec;
  rec.beamX = 500, rec.beamY = 500;
  rec.pixelsPerMm = 10, rec.detectorDistance = 100, rec.wavelength = 1.5406f;
  rec.xmin = 1, rec.ymin = 1, rec.xmax = 1000, rec.ymax = 1000;
  return rec;
}

TEST(Readout, AzimuthFromStraightUpClockwise) {
  const ImageWindow window(WindowKind::Hybrid);
  const experiment::Experiment rec = geometry();
  const struct {
    float x, y, azimuth;
  } cases[] = {{500, 600, 0}, {600, 500, 90}, {500, 400, 180}, {400, 500, 270}, {600, 600, 45}};
  for (const auto& c : cases)
    EXPECT_NEAR(readout(window, rec, c.x, c.y).azimuth, c.azimuth, 1e-4) << c.x << "," << c.y;

  const Readout centre = readout(window, rec, 500, 500);
  EXPECT_EQ(centre.azimuth, 0.0f);
  EXPECT_LT(centre.twoTheta, 1e-6f);
  EXPECT_GT(centre.d, 1e6f);
}

TEST(Readout, TwoThetaSpacingAndIntensity) {
  Image image(1000, 1000);
  image.at(500, 600) = 42;
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  const experiment::Experiment rec = geometry();
  Readout r = readout(window, rec, 500.5f, 600.7f);
  // 100 pixels = 10 mm at 100 mm: 2θ = atan(0.1), d = λ / (2 sin θ).
  EXPECT_NEAR(r.twoTheta, std::atan(0.1007) * 180 / M_PI, 1e-3);
  EXPECT_NEAR(r.d, 1.5406 / (2 * std::sin(std::atan(0.1007) / 2)), 1e-3);
  EXPECT_EQ(r.intensity, 0.0f);  // nothing loaded yet
  window.hasImage = true;
  EXPECT_EQ(readout(window, rec, 500.5f, 600.7f).intensity, 42.0f);
  EXPECT_EQ(readout(window, rec, 1000, 600).intensity, 0.0f);  // on the region's edge
}

TEST(Readout, StripTexts) {
  Readout r{90, 5.5f, 0.25f, -3};
  const StyleLabels labels = stylelabels(3, WindowKind::Hybrid);
  EXPECT_EQ(readoutLines(r, labels),
            (std::vector<std::string>{"Azimuth= 90", "2 * theta= 5.5", "d= 0.25",
                                      "Color Code = Heat", "Scale= fourth  root", "Intensity=-3"}));
  EXPECT_EQ(readoutLine(r, labels),
            "Azimuth= 90    2 * theta= 5.5    d= 0.25    [Color Syle] = fourth  root, Heat"
            "   Intensity=-3");

  platform::ScriptedCanvas tall(100, 300), wide(600, 40), tiny(6, 300);
  drawReadout(tall, r, labels);
  drawReadout(wide, r, labels);
  EXPECT_EQ(tall.count("text"), 6);
  EXPECT_EQ(tall.calls.back().values, (std::vector<double>{0, 5}));
  EXPECT_EQ(wide.count("text"), 1);
  EXPECT_TRUE(readoutFits(wide));
  EXPECT_FALSE(readoutFits(tiny));
}

}  // namespace
}  // namespace velmor::imageview
