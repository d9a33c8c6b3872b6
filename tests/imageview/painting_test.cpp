#include "imageview/painting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imageview/colourstyles.hpp"
#include "imageview/contrast.hpp"
#include "platform/scripted/scripted.hpp"

namespace velmor::imageview {
namespace {

experiment::Experiment region(float xmax, float ymax) {
  experiment::Experiment rec;
  rec.xmin = 1, rec.ymin = 1, rec.xmax = xmax, rec.ymax = ymax;
  return rec;
}

TEST(PaintStep, FromPointsAlongTheLongerSide) {
  const struct {
    double npts;
    int stp;
  } cases[] = {{200, 10}, {5000, 1},  {2047, 1},
               {0, 2047}, {-5, 2047}, {std::numeric_limits<double>::quiet_NaN(), 2047}};
  const experiment::Experiment rec = region(2048, 1000);
  for (const auto& c : cases) EXPECT_EQ(paintStep(c.npts, rec), c.stp) << c.npts;
  EXPECT_EQ(paintStep(200, region(1000, 2048)), 10);  // the taller side counts too

  ImageWindow window(WindowKind::Hybrid);
  paintSettings(window, rec, "abc", " 2.5 ");
  EXPECT_EQ(window.stp, 2047);
  EXPECT_EQ(window.colours.style, 2);  // halves to even
}

// A 20 x 20 grid of x + 100·y with one cell off the subsample far above everything.
Image sampleImage() {
  Image image(20, 20);
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 20; ++x) image.at(x, y) = float(x + 100 * y);
  image.at(2, 2) = 1e6f;
  return image;
}

TEST(ScanRange, ReadsTheSameSubsampleAsThePainting) {
  const Image image = sampleImage();
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.stp = 5;
  const experiment::Experiment rec = region(20, 20);
  scanrange(window, rec);
  EXPECT_EQ(window.imin, 101.0f);   // (1, 1)
  EXPECT_EQ(window.imax, 1616.0f);  // (16, 16): x and y run 1, 6, 11, 16
}

TEST(ScanRange, AutomaticContrastTakesPercentilesOfThePaintedValues) {
  Image image(10, 10);
  std::vector<float> painted;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      image.at(x, y) = x == 1 ? 0.0f : float(x + 10 * y);  // a column of unpainted zeros
      if (x != 1) painted.push_back(image.at(x, y));
    }
  image.at(10, 10) = 1e6f;  // one hot pixel
  painted.back() = 1e6f;
  const auto expected = percentileRange(painted);
  ASSERT_TRUE(expected);
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.stp = 1;
  window.colours = {1, ColourMap::Inferno, true};
  scanrange(window, region(10, 10));
  EXPECT_EQ(window.imin, expected->lo);
  EXPECT_EQ(window.imax, expected->hi);
  EXPECT_GT(window.imin, 12.0f);
  EXPECT_LT(window.imax, 1e6f);
  // A linear map and the styles alone keep the lowest and highest value, whatever the
  // check box says without a map.
  for (const ColourChoice choice : {ColourChoice{1, ColourMap::Viridis, false},
                                    ColourChoice{18, std::nullopt, true}, ColourChoice{4}}) {
    const PaintRange linear = styleRange(image, region(10, 10), 1, choice);
    EXPECT_EQ(linear.imin, 0.0f);
    EXPECT_EQ(linear.imax, 1e6f);
  }
  // Nothing painted: an empty range.
  EXPECT_EQ(styleRange(Image(4, 4), region(4, 4), 1, {1, ColourMap::Viridis, true}).imax, 0.0f);
}

TEST(ScanRange, MaskedPixelsStayOutOfTheRange) {
  Image image = sampleImage();
  Mask mask(20, 20);
  image.at(1, 1) = -2;  // a gap at the first sample, which seeds the range
  mask.set(1, 1);
  image.at(16, 11) = 1e7f;  // a hot pixel on the subsample
  mask.set(16, 11);
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.mask = &mask;
  window.stp = 5;
  scanrange(window, region(20, 20));
  EXPECT_EQ(window.imin, 106.0f);   // (6, 1)
  EXPECT_EQ(window.imax, 1616.0f);  // (16, 16)
  // Automatic contrast takes its percentiles without them too.
  window.colours = {1, ColourMap::Inferno, true};
  scanrange(window, region(20, 20));
  EXPECT_GE(window.imin, 106.0f);
  EXPECT_LE(window.imax, 1616.0f);
  // Everything masked: an empty range.
  Mask all(20, 20);
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 20; ++x) all.set(x, y);
  const PaintRange none = sampleRange(image, region(20, 20), 5, {}, &all);
  EXPECT_EQ(none.imin, 0.0f);
  EXPECT_EQ(none.imax, 0.0f);
}

TEST(ScanRange, BarsJustBeforeEachTenth) {
  const Image image(1001, 1);
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  std::vector<double> shares;
  scanrange(window, region(1001, 1), [&](double first, double second) {
    EXPECT_EQ(second, 0.0);
    shares.push_back(first);
  });
  ASSERT_FALSE(shares.empty());
  for (double f : shares) EXPECT_GE(std::fmod(10 * f + 1e-9, 1.0), 0.95) << f;
  EXPECT_NEAR(shares.back(), 0.999, 1e-9);
}

TEST(Brush, PaintsBlocksAndLeavesZerosUnpainted) {
  Image image(4, 4);
  image.at(1, 1) = 10;
  image.at(3, 3) = 20;
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.stp = 2;
  window.colours.style = 1;
  const experiment::Experiment rec = region(4, 4);
  scanrange(window, rec);
  EXPECT_EQ(window.imin, 0.0f);
  EXPECT_EQ(window.imax, 20.0f);

  platform::ScriptedCanvas visible(40, 40), hidden(40, 40);
  brush(window, rec, visible, hidden);
  ASSERT_EQ(hidden.count("fillbox"), 2);  // (1,3), (3,1) are 0 and stay background
  const auto& first = hidden.calls[1];
  EXPECT_EQ(first.values, (std::vector<double>{1, 1, 3, 3}));
  EXPECT_EQ(first.colour, colr(0, 20, 10, 1, WindowKind::Hybrid));
  EXPECT_EQ(hidden.calls[2].colour, (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(visible.count("copy"), 1);
  EXPECT_EQ(visible.colourAt(1.5, 1.5), (platform::Rgb{255, 127, 0}));
  EXPECT_EQ(visible.colourAt(1.5, 3.5), platform::windowColour);
}

TEST(Brush, MaskedPixelsTakeTheirOwnColour) {
  Image image(4, 4);
  image.at(1, 1) = 10;
  image.at(3, 3) = 20;
  Mask mask(4, 4);
  mask.set(1, 3);  // a zero, which would keep the background
  mask.set(3, 3);
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.mask = &mask;
  window.stp = 2;
  window.colours.style = 1;
  const experiment::Experiment rec = region(4, 4);
  scanrange(window, rec);
  EXPECT_EQ(window.imax, 10.0f);
  platform::ScriptedCanvas visible(40, 40), hidden(40, 40);
  brush(window, rec, visible, hidden);
  ASSERT_EQ(hidden.count("fillbox"), 3);
  EXPECT_EQ(visible.colourAt(1.5, 3.5), maskColour);
  EXPECT_EQ(visible.colourAt(3.5, 3.5), maskColour);
  EXPECT_EQ(visible.colourAt(3.5, 1.5), platform::windowColour);
}

TEST(Brush, AChosenMapPaintsInPlaceOfTheStyle) {
  Image image(4, 4);
  image.at(1, 1) = 10;
  image.at(3, 3) = 20;
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.stp = 2;
  window.colours = {1, ColourMap::Inferno, false};
  const experiment::Experiment rec = region(4, 4);
  scanrange(window, rec);
  platform::ScriptedCanvas visible(40, 40), hidden(40, 40);
  brush(window, rec, visible, hidden);
  const auto& inferno = mapTable(ColourMap::Inferno);
  EXPECT_EQ(visible.colourAt(1.5, 1.5), inferno[128]);  // 10 of 0..20
  EXPECT_EQ(visible.colourAt(3.5, 3.5), inferno.back());
  EXPECT_EQ(visible.colourAt(1.5, 3.5), platform::windowColour);  // 0 stays unpainted
}

// At the area's resolution: a 4 x 4 image on 2 x 2 pixels averages 2 x 2 blocks (the
// region's edge pixels included); zoomed in, each image pixel fills the screen pixels
// nearest it; masked pixels stay out of the means, and a block masked whole is masked.
TEST(ScreenMeans, MeansOfTheCoveredPixelsAndNearestWhenZoomedIn) {
  Image image(4, 4);
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 4; ++x) image.at(x, y) = float(x + 10 * y);
  const ScreenMeans whole = screenMeans(image, region(4, 4), 2, 2);
  ASSERT_EQ(whole.value.size(), 4u);
  // Top-left: x 1..2 (centres below 2.5), y 3..4; bottom-right: x 3..4, y 1..2.
  EXPECT_FLOAT_EQ(whole.value[0], 1.5f + 35.0f);
  EXPECT_FLOAT_EQ(whole.value[3], 3.5f + 15.0f);
  for (auto s : whole.state) EXPECT_EQ(s, ScreenMeans::Mean);

  experiment::Experiment zoomed = region(2, 2);
  const ScreenMeans near = screenMeans(image, zoomed, 4, 4);
  EXPECT_EQ(near.value[0], 21.0f);      // top-left: pixel (1, 2)
  EXPECT_EQ(near.value[3 * 4], 11.0f);  // bottom-left
  EXPECT_EQ(near.value[3 * 4 + 3], 12.0f);

  Mask mask(4, 4);
  mask.set(1, 4), mask.set(2, 4), mask.set(1, 3), mask.set(2, 3);  // the top-left block
  mask.set(3, 1);
  const ScreenMeans masked = screenMeans(image, region(4, 4), 2, 2, &mask);
  EXPECT_EQ(masked.state[0], ScreenMeans::Masked);
  EXPECT_FLOAT_EQ(masked.value[3], (14 + 23 + 24) / 3.0f);

  // Beyond the image: the background.
  experiment::Experiment beyond = region(8, 4);
  const ScreenMeans wide = screenMeans(image, beyond, 4, 2);
  EXPECT_EQ(wide.state[3], ScreenMeans::Outside);
  EXPECT_EQ(wide.state[0], ScreenMeans::Mean);
}

// The range is the means' own; zeros keep the background on a linear scale and take the
// lowest colour on a logarithmic one, so that a sparse frame shows its detector.
TEST(ScreenMeans, ZerosTakeTheLowestColourOnALogarithmicScale) {
  Image image(2, 1);
  image.at(2, 1) = 100;
  ImageWindow window(WindowKind::Hybrid);
  window.patrn = &image;
  window.screenResolution = true;
  window.screenWidth = 2, window.screenHeight = 1;
  experiment::Experiment rec = region(2, 1);
  rec.xmin = 0.5f, rec.xmax = 2.5f, rec.ymin = 0.5f, rec.ymax = 1.5f;
  for (std::int16_t style : {1, 4}) {
    SCOPED_TRACE(style);
    window.colours.style = style;
    scanrange(window, rec);
    EXPECT_EQ(window.imin, 0.0f);
    EXPECT_EQ(window.imax, 100.0f);
    platform::ScriptedCanvas visible(2, 1), hidden(2, 1);
    brush(window, rec, visible, hidden);
    const platform::Rgb zero = hidden.pixel(0, 0);
    EXPECT_EQ(hidden.pixel(1, 0), colour(0, 100, 100, window.colours, window.kind));
    const platform::Rgb expected =
        style == 4 ? colour(0, 100, 0, window.colours, window.kind) : hidden.backColour();
    EXPECT_EQ(zero, expected);
  }
}

}  // namespace
}  // namespace velmor::imageview
