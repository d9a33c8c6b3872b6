#include "cake/controls/cakeview.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "imageview/colourmaps.hpp"
#include "platform/scripted/scripted.hpp"
#include "profile/profilearrays.hpp"

namespace velmor::cake {
namespace {

// A cake of 10 2θ bins from 10° by 0.5° and 36 χ bins of 10° from −180°; bin (t, c) holds
// 100 c + t, except the bins of χ bin 5, which no pixel reaches.
azimuthal::Cake smallCake() {
  azimuthal::Cake cake;
  for (int t = 0; t < 10; ++t) cake.twoThetaDeg.push_back(10.25 + 0.5 * t);
  for (int c = 0; c < 36; ++c) cake.chiDeg.push_back(-175 + 10.0 * c);
  for (int c = 0; c < 36; ++c)
    for (int t = 0; t < 10; ++t) {
      cake.intensity.push_back(c == 5 ? 0.0f : float(100 * c + t));
      cake.count.push_back(c == 5 ? 0.0f : 1.0f);
    }
  return cake;
}

TEST(CakeMapping, BinsAndAngles) {
  const azimuthal::Cake cake = smallCake();
  EXPECT_EQ(wholeCake(cake), (Region{0, 0, 10, 36}));
  const struct {
    double x, twoTheta;
  } columns[] = {{0.5, 10.25}, {0, 10.0}, {10, 15.0}, {3.5, 11.75}};
  for (const auto& c : columns) {
    EXPECT_NEAR(twoThetaAt(cake, c.x), c.twoTheta, 1e-12) << c.x;
    EXPECT_NEAR(xOfTwoTheta(cake, c.twoTheta), c.x, 1e-12) << c.x;
  }
  EXPECT_NEAR(chiAt(cake, 0), -180, 1e-12);
  EXPECT_NEAR(chiAt(cake, 36), 180, 1e-12);
  const struct {
    double v;
    std::optional<int> bin;
  } bins[] = {
      {0, 0}, {0.99, 0}, {9.99, 9}, {10, std::nullopt}, {-0.01, std::nullopt}, {NAN, std::nullopt}};
  for (const auto& b : bins) EXPECT_EQ(binAt(b.v, 10), b.bin) << b.v;
}

TEST(CakeAxes, TicksAtTheirAnglesWithinTheRegion) {
  const azimuthal::Cake cake = smallCake();
  platform::ScriptedCanvas below(400, 20);
  drawTwoThetaAxis(below, cake, wholeCake(cake));
  const auto texts = below.callsOf("text");
  const auto lines = below.callsOf("line");
  ASSERT_GE(texts.size(), 3u);
  ASSERT_EQ(texts.size(), lines.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const double value = std::stod(texts[k].text);
    EXPECT_GE(value, 10);
    EXPECT_LE(value, 15);
    EXPECT_NEAR(lines[k].values[0], xOfTwoTheta(cake, value), 1e-9) << texts[k].text;
    if (k > 0) {
      EXPECT_LT(texts[k - 1].area.right, texts[k].area.left);  // apart
    }
  }
  // Zoomed to two bins (0.5°) the labels take decimals.
  below.forget();
  drawTwoThetaAxis(below, cake, Region{2, 0, 4, 36});
  ASSERT_FALSE(below.callsOf("text").empty());
  EXPECT_NE(below.callsOf("text")[0].text.find('.'), std::string::npos);

  platform::ScriptedCanvas left(40, 360);
  drawChiAxis(left, cake, wholeCake(cake));
  const auto chiTexts = left.callsOf("text");
  const auto chiLines = left.callsOf("line");
  ASSERT_GE(chiTexts.size(), 3u);
  for (std::size_t k = 0; k < chiTexts.size(); ++k) {
    const double value = std::stod(chiTexts[k].text);
    EXPECT_GE(value, -180);
    EXPECT_LE(value, 180);
    EXPECT_NEAR(chiLines[k].values[1], yOfChi(cake, value), 1e-9) << chiTexts[k].text;
  }
}

TEST(CakeZoom, BandWheelPreviousAndUnzoom) {
  const azimuthal::Cake cake = smallCake();
  CakeView view;
  unzoom(view, cake);
  // A band drawn from bottom right to top left, reaching beyond the cake, is clipped.
  zoomTo(view, cake, 12, 30, 2, -4);
  EXPECT_EQ(view.shown, (Region{2, 0, 10, 30}));
  ASSERT_TRUE(view.previous);
  EXPECT_EQ(*view.previous, wholeCake(cake));
  // Too thin a band widens about its middle to the smallest span.
  zoomTo(view, cake, 5, 10, 5.5, 20);
  EXPECT_FLOAT_EQ(view.shown.xmax - view.shown.xmin, smallestSpan);
  EXPECT_FLOAT_EQ((view.shown.xmin + view.shown.xmax) / 2, 5.25f);
  EXPECT_TRUE(zoomPrev(view));
  EXPECT_EQ(view.shown, (Region{2, 0, 10, 30}));
  // The wheel keeps the point under the pointer where it was in the region.
  unzoom(view, cake);
  EXPECT_FALSE(view.previous);
  EXPECT_FALSE(zoomPrev(view));
  wheelZoom(view, cake, 2.5f, 9, 1);
  EXPECT_NEAR((2.5 - view.shown.xmin) / (view.shown.xmax - view.shown.xmin), 0.25, 1e-5);
  EXPECT_NEAR((9 - view.shown.ymin) / (view.shown.ymax - view.shown.ymin), 0.25, 1e-5);
  EXPECT_LT(view.shown.xmax - view.shown.xmin, 10);
  // Out at the whole cake a further notch out changes nothing.
  unzoom(view, cake);
  wheelZoom(view, cake, 5, 5, -1);
  EXPECT_EQ(view.shown, wholeCake(cake));
  EXPECT_FALSE(view.previous);
}

TEST(CakePainting, ColoursOverTheShownBinsOnly) {
  const azimuthal::Cake cake = smallCake();
  imageview::ColourChoice choice;
  choice.map = imageview::ColourMap::Grey;
  platform::ScriptedCanvas canvas(100, 360);  // 10 × 10 pixels per bin
  PaintRange range = paintCake(canvas, cake, wholeCake(cake), choice);
  EXPECT_EQ(range.lo, 0.0f);
  EXPECT_EQ(range.hi, 3509.0f);
  const auto at = [&](int t, int c) {  // the centre of bin (t, c); χ grows upward
    return canvas.pixel(10 * t + 5, 360 - (10 * c + 5));
  };
  const auto grey = [](double h) { return imageview::mapColour(imageview::ColourMap::Grey, h); };
  EXPECT_EQ(at(0, 0), grey(0));
  EXPECT_EQ(at(9, 35), grey(1));
  EXPECT_EQ(at(3, 5), emptyBinColour);  // no pixel reached it
  // Zoomed, the range is that of the bins shown.
  range = paintCake(canvas, cake, Region{2, 10, 4, 12}, choice);
  EXPECT_EQ(range.lo, 1002.0f);
  EXPECT_EQ(range.hi, 1103.0f);
  EXPECT_EQ(canvas.pixel(0, 359), grey(0));  // bin (2, 10) at the bottom left
  EXPECT_EQ(canvas.pixel(99, 0), grey(1));   // bin (3, 11) at the top right
  // Logarithmic with automatic contrast: a hot bin does not set the top.
  azimuthal::Cake hot = smallCake();
  hot.intensity[0] = 1e9f;
  choice.logAuto = true;
  range = paintCake(canvas, hot, wholeCake(hot), choice);
  EXPECT_LT(range.hi, 1e9f);
}

// A residual: 0 white whatever the map, negative blue and positive red, symmetric about 0
// over the larger size, so that equal sizes of either sign look equally strong.
TEST(CakePainting, SignedValuesOnADivergingScale) {
  const struct {
    float value, limit;
    platform::Rgb colour;
  } colours[] = {
      {0, 5, {255, 255, 255}}, {5, 5, {178, 24, 43}},       {-5, 5, {33, 102, 172}},
      {50, 5, {178, 24, 43}},  {-2.5f, 5, {144, 179, 214}}, {2.5f, 5, {217, 140, 149}},
      {3, 0, {255, 255, 255}}, {NAN, 5, {255, 255, 255}},
  };
  for (const auto& c : colours)
    EXPECT_EQ(divergingColour(c.value, c.limit), c.colour) << c.value << " of " << c.limit;

  azimuthal::Cake cake = smallCake();
  for (std::size_t k = 0; k < cake.intensity.size(); ++k) cake.intensity[k] = 0;
  cake.intensity[0] = -4;  // bin (0, 0)
  cake.intensity[9] = 2;   // bin (9, 0)
  platform::ScriptedCanvas canvas(100, 360);
  imageview::ColourChoice choice;
  choice.map = imageview::ColourMap::Viridis;
  choice.logAuto = true;
  const PaintRange range = paintCake(canvas, cake, wholeCake(cake), choice, true);
  EXPECT_EQ(range.hi, -range.lo);
  EXPECT_GT(range.hi, 0.0f);
  const auto at = [&](int t, int c) { return canvas.pixel(10 * t + 5, 360 - (10 * c + 5)); };
  EXPECT_EQ(at(0, 0), divergingColour(-4, range.hi));
  EXPECT_EQ(at(9, 0), divergingColour(2, range.hi));
  EXPECT_EQ(at(4, 20), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(at(3, 5), emptyBinColour);
}

TEST(ChiProfile, ColumnUnderThePointer) {
  const azimuthal::Cake cake = smallCake();
  const std::optional<ChiProfile> profile = chiProfileAt(cake, 3.7);
  ASSERT_TRUE(profile);
  EXPECT_DOUBLE_EQ(profile->twoThetaDeg, 11.75);
  ASSERT_EQ(profile->chiDeg.size(), 35u);  // χ bin 5 left out
  EXPECT_DOUBLE_EQ(profile->chiDeg[0], -175);
  EXPECT_DOUBLE_EQ(profile->chiDeg[5], -115);
  EXPECT_DOUBLE_EQ(profile->intensity[5], 603);
  EXPECT_FALSE(chiProfileAt(cake, -0.5));
  EXPECT_FALSE(chiProfileAt(cake, 10));
  azimuthal::Cake unreached = smallCake();
  for (float& c : unreached.count) c = 0;
  EXPECT_FALSE(chiProfileAt(unreached, 3));

  // Into Show Cut as an azimuthal profile, in degrees there.
  profile::ProfileArrays cut1d;
  handChiProfile(*profile, cut1d);
  EXPECT_EQ(cut1d.imgpnt(), "arc");
  ASSERT_EQ(cut1d.nexp, 35.0f);
  EXPECT_NEAR(cut1d.expx[5], -115, 1e-4);
  EXPECT_EQ(cut1d.expy[5], 603.0f);

  // Beside the cake: a gap of unreached bins is not bridged.
  platform::ScriptedCanvas beside(50, 360);
  drawChiProfile(beside, profile, cake, wholeCake(cake));
  EXPECT_EQ(beside.count("line"), 34 - 1 + 1);  // 33 joins, the zero line
  beside.forget();
  drawChiProfile(beside, std::nullopt, cake, wholeCake(cake));
  EXPECT_EQ(beside.count("line"), 0);
}

TEST(ReflectionLines, RetainedReflectionsInTheRegion) {
  const azimuthal::Cake cake = smallCake();
  diffraction::ReflectionList list;
  const struct {
    float h, k, l;
    std::int16_t off;
    float tth, intensity;
  } rows[] = {
      {-1, -1, -1, 1, 11.0f, 50},  // shown, labelled by the one merged into it
      {1, 1, 1, -1, 11.0f, 0},     // merged away
      {2, 0, 0, 1, 12.5f, 20},     // shown
      {0, 0, 2, 1, 12.5f, 20},     // same angle: one line, the first's label
      {2, 2, 0, -1, 13.0f, 0},     // merged away
      {1, -1, 10, 1, 14.0f, 5},    // shown, spaced label
      {3, 1, 1, 1, 20.0f, 8},      // beyond the cake
  };
  for (const auto& r : rows) {
    list.refh.push_back(r.h), list.refk.push_back(r.k), list.refl.push_back(r.l);
    list.refoff.push_back(r.off), list.reftth.push_back(r.tth), list.refint.push_back(r.intensity);
  }
  std::vector<ReflectionLine> lines = reflectionLines(list, cake, wholeCake(cake));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].hkl, "111");
  EXPECT_NEAR(lines[0].x, 2.0, 1e-9);
  EXPECT_EQ(lines[1].hkl, "200");
  EXPECT_EQ(lines[2].hkl, "1 -1 10");
  EXPECT_NEAR(lines[2].twoThetaDeg, 14.0, 1e-6);
  // Zoomed to bins 3..6 (11.5°..13°), only 200 stays.
  lines = reflectionLines(list, cake, Region{3, 0, 6, 36});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].hkl, "200");

  // Drawn: one line each across the region, labels that would overlap left out.
  platform::ScriptedCanvas canvas(100, 360);
  // 200 would cover 111's label; 311's would touch it, reading as one.
  std::vector<ReflectionLine> close = {
      {2.0, 11.0, "111"}, {2.1, 11.05, "200"}, {4.45, 12.225, "311"}, {6.0, 13.0, "220"}};
  drawReflectionLines(canvas, close, wholeCake(cake));
  EXPECT_EQ(canvas.count("line"), 4);
  std::vector<std::string> labels;
  for (const auto& call : canvas.callsOf("text")) labels.push_back(call.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"111", "220"}));
}

}  // namespace
}  // namespace velmor::cake
