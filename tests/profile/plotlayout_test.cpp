#include "profile/plotlayout.hpp"

#include <gtest/gtest.h>

#include "common/numbers.hpp"
#include "platform/scripted/scripted.hpp"
#include "profile/plottexts.hpp"

namespace velmor::profile {
namespace {

float radians(double degrees) {
  return static_cast<float>(degrees * velmor::pi / 180);
}

// An experimental profile of two points up to (xtop, ytop), ended as `kind`.
ProfileArrays experimental(double xtop, float ytop, const char* kind = "lin") {
  ProfileArrays a;
  a.arnew(2);
  a.asng(1, 0, 0);
  a.asng(2, ytop, radians(xtop));
  a.asngend(kind);
  return a;
}

ProfileArrays powder(float ytop) {
  ProfileArrays a;
  a.arnewmod(3);
  a.asngmod(1, 0, radians(10));
  a.asngmod(2, ytop, radians(20));
  a.asngmod(3, ytop / 2, radians(30));
  a.asngend("pwd");
  return a;
}

std::vector<double> ticksOfDepth(const PlotLayout& layout, double depth) {
  std::vector<double> at;
  for (const Tick& t : layout.angleTicks)
    if (std::abs(t.depth - depth) < 1e-9) at.push_back(t.at);
  return at;
}

TEST(PlotLayout, NothingBeforeTheFirstHandOver) {
  ProfileArrays a;
  a.arnew(2);
  a.asng(1, 5, 1);
  EXPECT_FALSE(layoutPlot(a, true).drawn);
  platform::ScriptedCanvas pic;
  drawPlot(layoutPlot(a, true), a, pic);
  EXPECT_TRUE(pic.calls.empty());
}

TEST(PlotLayout, ModelRescaledToTheExperimentOnceAndForAll) {
  ProfileArrays a = powder(200);
  a.arnew(2);
  a.asng(1, 0.5f, radians(5));
  a.asng(2, 0.25f, radians(40));
  a.asngend("lin");
  for (int repaint = 0; repaint < 2; ++repaint) {
    PlotLayout layout = layoutPlot(a, true);
    EXPECT_EQ(a.mody, (std::vector<float>{0, 0.5f, 0.25f}));
    EXPECT_EQ(a.modmaxy, 0.5f);
    EXPECT_EQ(a.ytop, 0.5f);
    EXPECT_FLOAT_EQ(a.xtop, 40);
    EXPECT_EQ(layout.model.size(), 3u);
  }
}

TEST(PlotLayout, PowderAloneAndArcCut) {
  ProfileArrays a = powder(200);
  PlotLayout layout = layoutPlot(a, true);
  EXPECT_EQ(a.ytop, 200.0f);
  EXPECT_EQ(layout.model.size(), 3u);
  EXPECT_TRUE(layout.experimental.empty());
  EXPECT_TRUE(layoutPlot(a, false).model.empty());

  a.arnew(2);
  a.asng(1, 10, radians(90));
  a.asng(2, 20, velmor::pi);
  a.asngend("arc");
  EXPECT_TRUE(layoutPlot(a, true).model.empty());  // hidden after an arc cut
}

TEST(PlotLayout, ScaleFromTheTops) {
  ProfileArrays a = experimental(90, 3500);
  PlotLayout layout = layoutPlot(a, true);
  EXPECT_NEAR(layout.scale.left, 1 - 0.25 * 90, 1e-4);
  EXPECT_NEAR(layout.scale.top, 1.15 * 3500 + 1, 1e-3);
  EXPECT_NEAR(layout.scale.right, 1.15 * 90 - 1, 1e-4);
  EXPECT_NEAR(layout.scale.bottom, -1 - 0.15 * 3500, 1e-3);
}

TEST(PlotLayout, AngleTicksAndLabels) {
  {
    ProfileArrays a = experimental(90, 1);
    PlotLayout layout = layoutPlot(a, true);
    EXPECT_EQ(ticksOfDepth(layout, 0.1), (std::vector<double>{0, 20, 40, 60, 80}));
    EXPECT_EQ(ticksOfDepth(layout, 0.06).size(), 19u);
    EXPECT_TRUE(ticksOfDepth(layout, 0.03).empty());
    EXPECT_EQ(layout.angleLabels, (std::vector<double>{0, 20, 40, 60, 80}));
  }
  {
    ProfileArrays a = experimental(30, 1);
    PlotLayout layout = layoutPlot(a, true);
    EXPECT_EQ(ticksOfDepth(layout, 0.1).size(), 2u);
    EXPECT_EQ(ticksOfDepth(layout, 0.06).size(), 7u);
    EXPECT_EQ(ticksOfDepth(layout, 0.03).size(), 31u);
    EXPECT_EQ(layout.angleLabels, (std::vector<double>{0, 20, 0, 5, 10, 15, 20, 25, 30}));
  }
  {
    ProfileArrays a = experimental(200, 1);
    PlotLayout layout = layoutPlot(a, true);
    EXPECT_EQ(layout.angleTicks.size(), 11u);  // ten or more at step 20: nothing finer
  }
}

TEST(PlotLayout, IntensityLabelsByDecade) {
  const struct {
    float ytop;
    std::vector<double> labels, halves;
  } cases[] = {
      {3500, {0, 1000, 2000, 3000}, {}},
      {1500, {0, 1000}, {0, 500, 1000, 1500}},
      // Tops the strict decade test would leave bare.
      {1000, {0, 1000}, {0, 500, 1000}},
      {1, {0, 1}, {0, 0.5, 1}},
      {0.25f, {0, 0.1, 0.2}, {}},
      {3e20f, {0, 1e20, 2e20, 3e20}, {}},
      {0, {}, {}},
      {-5, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ytop);
    ProfileArrays a = experimental(90, c.ytop);
    PlotLayout layout = layoutPlot(a, true);
    ASSERT_EQ(layout.intensityLabels.size(), c.labels.size());
    for (std::size_t k = 0; k < c.labels.size(); ++k)
      EXPECT_NEAR(layout.intensityLabels[k], c.labels[k], 1e-6 * c.labels.back());
    ASSERT_EQ(layout.intensityHalfLabels.size(), c.halves.size());
  }
}

TEST(DrawPlot, CurvesAxesAndPrintedNumbers) {
  ProfileArrays a = experimental(30, 1500);
  platform::ScriptedCanvas pic(700, 300);
  const PlotLayout layout = layoutPlot(a, true);
  drawPlot(layout, a, pic);
  ASSERT_EQ(pic.calls.front().op, "clear");
  EXPECT_EQ(pic.calls[1].op, "line");  // the experimental curve
  EXPECT_EQ(pic.calls[1].colour, platform::paletteColour(4));
  std::vector<std::string> texts;
  for (const auto& call : pic.calls)
    if (call.op == "text") texts.push_back(call.text);
  // Room enough for every label of the layout, each printed once, then the titles.
  EXPECT_EQ(texts,
            (std::vector<std::string>{" 0 ", " 5 ", " 10 ", " 15 ", " 20 ", " 25 ", " 30 ", " 0 ",
                                      " 500 ", " 1000 ", " 1500 ", "intensity", "2θ (°)"}));
  EXPECT_EQ(pic.count("line"), 1 + 2 + int(layout.angleTicks.size()) + 2 + 4);
  EXPECT_EQ(pic.count("point"), 9 + 2 + 4);  // the layout's label points, as before
}

// Whether the segment from (x1, y1) to (x2, y2), in pixels, passes through the inside of r.
bool crosses(double x1, double y1, double x2, double y2, const platform::PixelRect& r) {
  for (int k = 0; k <= 400; ++k) {
    const double x = x1 + (x2 - x1) * k / 400, y = y1 + (y2 - y1) * k / 400;
    if (x > r.left + 0.5 && x < r.right - 0.5 && y > r.top + 0.5 && y < r.bottom - 0.5) return true;
  }
  return false;
}

// Every text inside pic, apart from the others and off every line; the titles last.
void expectTextsClear(const platform::ScriptedCanvas& pic, const std::string& kind) {
  const auto texts = pic.callsOf("text");
  ASSERT_GE(texts.size(), 2u + 2u + 2u);  // at least both ends of both axes
  EXPECT_EQ(texts[texts.size() - 2].text, "intensity");
  EXPECT_EQ(texts.back().text, angleTitle(kind));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const platform::PixelRect& r = texts[i].area;
    EXPECT_TRUE(r.left >= 0 && r.right <= pic.pixelWidth() && r.top >= 0 &&
                r.bottom <= pic.pixelHeight())
        << texts[i].text;
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(platform::overlap(r, texts[j].area))
          << texts[i].text << " over " << texts[j].text;
    for (const auto& line : pic.callsOf("line")) {
      const auto& v = line.values;
      EXPECT_FALSE(crosses(pic.toPixelX(v[0]), pic.toPixelY(v[1]), pic.toPixelX(v[2]),
                           pic.toPixelY(v[3]), r))
          << texts[i].text << " over a line";
    }
  }
}

TEST(DrawPlot, TextsKeepClearOfEachOtherAndOfEveryLine) {
  const struct {
    double xtop;
    float ytop;
    const char* kind;
    int width, height;  // pixels of pic
  } cases[] = {
      {30, 1500, "lin", 700, 300},  {90, 1e6f, "lin", 433, 200},    {90, 1e6f, "itr", 367, 133},
      {180, 3500, "arc", 367, 133}, {30, 999999, "lin", 367, 133},  {60, 0.25f, "lin", 433, 200},
      {2, 7, "lin", 433, 200},      {179.9, 1e9f, "lin", 367, 133},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.xtop) + " " + std::to_string(c.ytop) + " " + c.kind + " " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    ProfileArrays a = experimental(c.xtop, c.ytop, c.kind);
    platform::ScriptedCanvas pic(c.width, c.height);
    drawPlot(layoutPlot(a, true), a, pic);
    expectTextsClear(pic, c.kind);
  }
}

// A ring's χ profile, −180° to 180°, as the Cake window hands it over: the angle axis
// starts at its first point, every point lies inside the area, the intensity axis and
// its ticks stand left of the data, and the texts keep clear as on any plot.
TEST(DrawPlot, ChiProfileFromMinusOneEightyLiesWhollyOnThePlot) {
  ProfileArrays a;
  const int n = 360;
  a.arnew(n);
  for (int k = 1; k <= n; ++k)
    a.asng(float(k), 100.0f + float(k % 7), radians(-180.0 + (k - 0.5) * 360.0 / n));
  a.asngend("arc");
  const PlotLayout layout = layoutPlot(a, true);
  EXPECT_NEAR(layout.xbottom, -179.5, 1e-4);
  EXPECT_EQ(layout.angleLabels.front(), -160);
  EXPECT_EQ(layout.angleLabels.back(), 160);
  for (int width : {700, 367}) {
    SCOPED_TRACE(width);
    platform::ScriptedCanvas pic(width, 200);
    drawPlot(layout, a, pic);
    const double leftmost = pic.toPixelX(layout.xbottom);
    for (const PlotPoint& p : layout.experimental) {
      EXPECT_GE(pic.toPixelX(p.x), leftmost - 1e-9);
      EXPECT_LE(pic.toPixelX(p.x), pic.pixelWidth());
    }
    // Ticks and the intensity axis at or left of the first point.
    for (const auto& line : pic.callsOf("line")) {
      if (line.colour == platform::paletteColour(9) && line.values[0] == line.values[2] &&
          line.values[1] >= 0 && line.values[3] > line.values[1]) {
        EXPECT_LE(line.values[0], layout.xbottom + 1e-9);
      }
    }
    expectTextsClear(pic, "arc");
  }
  // A profile that starts at 0 keeps the plot's own scale.
  ProfileArrays from0 = experimental(90, 3500);
  EXPECT_EQ(layoutPlot(from0, true).xbottom, 0.0);
}

TEST(AngleTitle, AzimuthForAnArcCut) {
  EXPECT_EQ(angleTitle("arc"), "azimuth (°)");
  for (const char* kind : {"lin", "itr", "pwd", ""}) EXPECT_EQ(angleTitle(kind), "2θ (°)");
}

}  // namespace
}  // namespace velmor::profile
