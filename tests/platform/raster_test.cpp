#include "platform/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/palette.hpp"
#include "platform/progress.hpp"
#include "platform/scripted/scripted.hpp"
#include "platform/stripprogress.hpp"
#include "platform/twips.hpp"

namespace velmor::platform {
namespace {

const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};

// RasterCanvas draws no text; the scripted canvas is the raster plus a record of calls.
using Area = ScriptedCanvas;

TEST(Palette, SixteenStandardColours) {
  const int table[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                            {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                            {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                            {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(paletteColour(i), rgb(table[i][0], table[i][1], table[i][2]));
  }
  EXPECT_EQ(rgb(-5, 300, 7), (Rgb{0, 255, 7}));
}

TEST(Canvas, ScaleWithYUpMapsCornersBothWays) {
  Area area(100, 50);
  area.setScale(0, 1, 10, 0);  // y grows upward
  EXPECT_DOUBLE_EQ(area.toPixelX(10), 100);
  EXPECT_DOUBLE_EQ(area.toPixelY(1), 0);
  EXPECT_DOUBLE_EQ(area.toPixelY(0), 50);
  EXPECT_DOUBLE_EQ(area.toUserX(50), 5);
  EXPECT_DOUBLE_EQ(area.toUserY(25), 0.5);
  // Without a scale the user coordinates are pixels.
  Area plain(30, 20);
  EXPECT_DOUBLE_EQ(plain.toPixelX(12), 12);
  EXPECT_DOUBLE_EQ(plain.toUserY(7), 7);
}

TEST(Canvas, DegenerateScaleDoesNotDivideByZero) {
  Area area(10, 10);
  area.setScale(3, 3, 3, 3);
  EXPECT_TRUE(std::isfinite(area.toPixelX(5)));
  EXPECT_TRUE(std::isfinite(area.toUserY(5)));
}

TEST(Raster, FilledBoxesInAnUpwardScaleCoverTheirPixels) {
  // An image painted as blocks: region x 1..10, y 1..10 over 10 x 10 pixels.
  Area area(10, 10);
  area.setScale(1, 11, 11, 1);
  area.fillBox(1, 1, 2, 2, red);  // bottom-left block
  EXPECT_EQ(area.pixel(0, 9), red);
  EXPECT_EQ(area.pixel(0, 0), windowColour);
  EXPECT_EQ(area.colourAt(1.5, 1.5), red);
  EXPECT_DOUBLE_EQ(area.currentX(), 2);
  EXPECT_DOUBLE_EQ(area.currentY(), 2);
}

// Boxes wholly beside the raster (a detector narrower than the painted grid) change no
// pixel and write nothing past the raster's end.
TEST(Raster, BoxesOffTheRasterPaintNothing) {
  Area area(10, 10);
  area.setScale(1, 11, 11, 1);
  const struct {
    const char* name;
    double x1, y1, x2, y2;
  } boxes[] = {{"right", 12, 1, 14, 3},
               {"left", -5, 1, -2, 3},
               {"above", 1, 12, 3, 15},
               {"below", 1, -6, 3, -2},
               {"far right", 1e6, 1e6, 2e6, 2e6}};
  for (const auto& b : boxes) {
    area.fillBox(b.x1, b.y1, b.x2, b.y2, red);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(area.pixel(x, y), windowColour) << b.name;
  }
}

TEST(Raster, ProgressStripFillsFromTheStart) {
  Area strip(100, 10);
  startProgress(strip, 0, 50);
  showProgress(strip, 0, 25, paletteColour(9));
  EXPECT_EQ(strip.pixel(0, 5), blue);
  EXPECT_EQ(strip.pixel(49, 0), blue);
  EXPECT_EQ(strip.pixel(60, 5), windowColour);
  EXPECT_EQ(strip.count("refresh"), 1);
  EXPECT_EQ(progressCaption("Loading ", 40.0), "Loading  40%");
  EXPECT_EQ(progressCaption("integr ", 99.9), "integr  99%");
}

TEST(Raster, LinesReachBothEndsAndClipFarCoordinates) {
  Area area(20, 20);
  area.line(2, 3, 15, 3, red);
  EXPECT_EQ(area.pixel(2, 3), red);
  EXPECT_EQ(area.pixel(15, 3), red);
  EXPECT_EQ(area.pixel(16, 3), windowColour);
  area.line(0, 0, 19, 19, blue);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(area.pixel(i, i), blue);
  // A line to a far-away point is clipped, not walked pixel by pixel.
  area.line(10, 10, 1e12, 10, red);
  EXPECT_EQ(area.pixel(19, 10), red);
  area.line(std::nan(""), 0, 5, 5, red);  // nothing sensible to draw, but no fault
}

TEST(Raster, BoxOutlineAndPoint) {
  Area area(10, 10);
  area.box(2, 2, 6, 6, red);
  EXPECT_EQ(area.pixel(2, 4), red);
  EXPECT_EQ(area.pixel(6, 6), red);
  EXPECT_EQ(area.pixel(4, 4), windowColour);
  area.point(4, 4, blue);
  EXPECT_EQ(area.pixel(4, 4), blue);
  EXPECT_DOUBLE_EQ(area.currentX(), 4);
}

TEST(Raster, CircleRadiusFollowsTheXScale) {
  Area area(100, 100);
  area.setScale(-2, 2, 2, -2);  // 25 pixels per unit
  area.circle(0, 0, 1, red);
  EXPECT_EQ(area.pixel(75, 50), red);
  EXPECT_EQ(area.pixel(50, 25), red);
  EXPECT_EQ(area.pixel(50, 50), windowColour);
  area.circle(0, 0, 1e30, red);  // absurd radius: skipped
}

TEST(Raster, ClearUsesTheBackColourAndResizeKeepsThePicture) {
  Area area(4, 4);
  area.setBackColour(white);
  area.clear();
  area.fillBox(0, 0, 1, 1, red);
  area.resize(6, 3);
  EXPECT_EQ(area.pixel(1, 1), red);
  EXPECT_EQ(area.pixel(5, 2), white);
  EXPECT_EQ(area.pixelWidth(), 6);
}

TEST(Raster, CopyPlacesTheSourceTopLeftAtUserPosition) {
  Area hidden(3, 2), visible(10, 10);
  hidden.fillBox(0, 0, 3, 2, red);
  visible.setScale(0, 10, 10, 0);  // y up: top-left of the copy at (x, y)
  visible.copyFrom(hidden, 4, 6);
  EXPECT_EQ(visible.pixel(4, 4), red);
  EXPECT_EQ(visible.pixel(6, 5), red);
  EXPECT_EQ(visible.pixel(7, 4), windowColour);
  EXPECT_EQ(visible.pixel(4, 6), windowColour);
  visible.copyFrom(hidden, 9, 1);  // partly outside: clipped
  EXPECT_EQ(visible.pixel(9, 9), red);
  visible.copyFrom(hidden, -50, 500);  // wholly outside
}

TEST(Twips, FifteenMakeOnePixel) {
  EXPECT_EQ(pixels(255), 17);
  EXPECT_EQ(pixels(15120), 1008);
  EXPECT_EQ(twips(17), 255);
}

// A row of pixels in one go, as one-pixel boxes would paint it; what lies off the area is
// left out.
TEST(RasterCanvas, PixelRowWritesItsPixels) {
  Area area(4, 2);
  area.setScale(10, 0, 20, 5);  // the row is in pixels whatever the scale
  const Rgb row[] = {red, blue, white};
  area.pixelRow(1, 2, row);
  EXPECT_EQ(area.pixel(2, 1), red);
  EXPECT_EQ(area.pixel(3, 1), blue);
  EXPECT_EQ(area.pixel(1, 1), area.backColour());
  area.pixelRow(0, -1, row);
  EXPECT_EQ(area.pixel(0, 0), blue);
  area.pixelRow(5, 0, row);  // below the area: nothing
  EXPECT_EQ(area.pixel(0, 0), blue);
}

// Between two captioned stages of one job a stage without a caption keeps the last one, so
// that the main window's title does not flip back to its name; the end restores it.
TEST(StripProgress, CaptionKeptThroughStagesWithoutOne) {
  ScriptedStatus status;
  Area strip(100, 10);
  {
    StripProgress shown(status, strip);
    const Progress progress = shown.progress();
    progress.report("Fit 1 ", 0, 5, 10);
    progress.report("", 0, 0.5, 1);
    progress.report("", 0, 1, 1);
    EXPECT_EQ(status.caption(), "Fit 1  50%");
    progress.report("Fit 2 ", 0, 10, 10);
  }
  EXPECT_EQ(status.history,
            (std::vector<std::string>{"Fit 1  50%", "Velmor 1.0", "Fit 2  100%", "Velmor 1.0"}));
}

}  // namespace
}  // namespace velmor::platform
