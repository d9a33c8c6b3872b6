#include "profile/plotlayout.hpp"

#include <cmath>

#include "profile/plottexts.hpp"

namespace velmor::profile {
namespace {

std::vector<PlotPoint> curve(const std::vector<float>& x, const std::vector<float>& y, float n) {
  const std::size_t count =
      std::min(x.size(), static_cast<std::size_t>(std::max(std::floor(double(n)), 0.0)));
  std::vector<PlotPoint> points;
  points.reserve(count);
  for (std::size_t k = 0; k < count; ++k) points.push_back({x[k], y[k]});
  return points;
}

void rescaleModel(ProfileArrays& a) {
  if (a.modmaxy > 0.0f && a.expmaxy > 0.0f) {
    const double ratio = double(a.expmaxy) / a.modmaxy;
    for (float& v : a.mody) v = static_cast<float>(v * ratio);
    a.modmaxy = static_cast<float>(a.modmaxy * ratio);
    a.ytop = a.expmaxy;
  } else {
    a.ytop = a.modmaxy > 0.0f ? a.modmaxy : a.expmaxy;
  }
}

// t = 0, step, 2·step, ... while t <= top; from the first multiple of step at or above
// bottom when that is below 0.
std::vector<double> steps(double step, double top, double bottom = 0) {
  std::vector<double> at;
  if (!std::isfinite(top) || !std::isfinite(bottom)) return at;
  for (long k = bottom < 0 ? static_cast<long>(std::ceil(bottom / step)) : 0; k * step <= top; ++k)
    at.push_back(k * step);
  return at;
}

void angleAxis(PlotLayout& layout, double xtop, double ytop) {
  const double bottom = layout.xbottom;
  const std::vector<double> twenties = steps(20, xtop, bottom);
  for (double t : twenties) layout.angleTicks.push_back({t, 0.1 * ytop});
  layout.angleLabels = twenties;
  if (twenties.size() >= 10) return;
  const std::vector<double> fives = steps(5, xtop, bottom);
  for (double t : fives) layout.angleTicks.push_back({t, 0.06 * ytop});
  if (fives.size() >= 10) return;
  layout.angleLabels.insert(layout.angleLabels.end(), fives.begin(), fives.end());
  for (double t : steps(1, xtop, bottom)) layout.angleTicks.push_back({t, 0.03 * ytop});
}

// The smallest angle of the points drawn when it is below 0, else 0.
double lowestAngle(const PlotLayout& layout) {
  double lowest = 0;
  for (const auto* points : {&layout.experimental, &layout.model})
    for (const PlotPoint& p : *points)
      if (p.x < lowest) lowest = p.x;
  return lowest;
}

// The decade below the top: u = 10^k with u <= top < 10u. A top that is exactly a power
// of ten labels 0 and the top, then halves; a top that is not positive gets no labels.
double decade(double top) {
  double u = std::pow(10.0, std::floor(std::log10(top)));
  if (u * 10.0 <= top) u *= 10.0;
  if (u > top) u /= 10.0;
  return u;
}

void intensityAxis(PlotLayout& layout, double ytop) {
  if (!(ytop > 0.0) || !std::isfinite(ytop)) return;
  const double u = decade(ytop);
  layout.intensityLabels = steps(u, ytop);
  if (layout.intensityLabels.size() <= 2) layout.intensityHalfLabels = steps(u / 2.0, ytop);
}

}  // namespace

PlotLayout layoutPlot(ProfileArrays& a, bool showModel) {
  PlotLayout layout;
  if (!a.ready) return layout;
  layout.drawn = true;
  rescaleModel(a);
  a.xtop = a.expmaxx > a.modmaxx ? a.expmaxx : a.modmaxx;
  const double xtop = a.xtop, ytop = a.ytop;
  layout.experimental = curve(a.expx, a.expy, a.nexp);
  if (a.imgpnt() != "arc" && showModel) layout.model = curve(a.modx, a.mody, a.nmod);
  // With xbottom 0 these are the plot's own margins: 1 − 0.25·xtop to 1.15·xtop − 1.
  layout.xbottom = lowestAngle(layout);
  const double span = layout.span(xtop), left = layout.xbottom;
  layout.scale = {left + 1.0 - 0.25 * span, 1.15 * ytop + 1.0, xtop + 0.15 * span - 1.0,
                  -1.0 - 0.15 * ytop};
  angleAxis(layout, xtop, ytop);
  intensityAxis(layout, ytop);
  return layout;
}

void drawPlot(const PlotLayout& layout, const ProfileArrays& a, platform::Canvas& pic) {
  if (!layout.drawn) return;
  const platform::UserScale s = framedPlotScale(layout, a, pic);
  pic.setScale(s.left, s.top, s.right, s.bottom);
  pic.clear();
  auto polyline = [&](const std::vector<PlotPoint>& points, int colour) {
    for (std::size_t k = 1; k < points.size(); ++k)
      pic.line(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y,
               platform::paletteColour(colour));
  };
  polyline(layout.experimental, 4);
  polyline(layout.model, 9);

  const double ytop = a.ytop, left = layout.xbottom, span = layout.span(a.xtop);
  const platform::Rgb axis = platform::paletteColour(9);
  pic.line(left, 0, left, 1.1 * ytop, axis);
  pic.line(left, 0, left + 1.1 * span, 0, axis);
  for (const Tick& t : layout.angleTicks) pic.line(t.at, 0, t.at, -t.depth, axis);
  // The label points; their numbers are set beside the ticks by drawPlotTexts.
  for (double t : layout.angleLabels) pic.point(t, -0.05 * ytop, axis);
  for (const auto* pass : {&layout.intensityLabels, &layout.intensityHalfLabels}) {
    for (double w : *pass) {
      pic.line(left, w, left - 0.08 * span, w, axis);
      pic.point(left - 0.15 * span, w, platform::paletteColour(15));
    }
  }
  drawPlotTexts(layout, a, pic);
}

}  // namespace velmor::profile
