#include "imageview/controls/ringconics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/labelspace.hpp"

namespace velmor::imageview {
namespace {

// Further than this from the view a point is as good as off the plane: the open ends of
// a hyperbola run to infinity.
constexpr double farAway = 1e7;
// Halvings of a one-degree step: 1/256° is below a pixel on any detector.
constexpr int deepest = 8;

struct Sample {
  double chi;
  std::optional<geometry::DetectorPoint> point;
};

bool near(const ViewBox& v, const geometry::DetectorPoint& p) {
  return std::abs(p.x - (v.xmin + v.xmax) / 2) < farAway &&
         std::abs(p.y - (v.ymin + v.ymax) / 2) < farAway;
}

// Whether the chord's bounding box meets the view (a pixel's margin).
bool inView(const ViewBox& v, const geometry::DetectorPoint& a, const geometry::DetectorPoint& b) {
  return std::max(a.x, b.x) >= v.xmin - 1 && std::min(a.x, b.x) <= v.xmax + 1 &&
         std::max(a.y, b.y) >= v.ymin - 1 && std::min(a.y, b.y) <= v.ymax + 1;
}

class Tracer {
 public:
  Tracer(const geometry::PixelGeometry& geometry, double twoTheta, const ViewBox& view,
         double tolerance)
      : geometry_(geometry), twoTheta_(twoTheta), view_(view), tolerance_(tolerance) {}

  Sample at(double chi) const {
    std::optional<geometry::DetectorPoint> p = geometry_.pointOf(twoTheta_, chi);
    if (p && !near(view_, *p)) p.reset();
    return {chi, p};
  }

  // The samples after a, up to and including b, with the halvings the chord a-b needs.
  void refine(const Sample& a, const Sample& b, int depth, std::vector<Sample>& out) const {
    if (depth < deepest && needsHalving(a, b)) {
      const Sample middle = at((a.chi + b.chi) / 2);
      refine(a, middle, depth + 1, out);
      refine(middle, b, depth + 1, out);
      return;
    }
    out.push_back(b);
  }

 private:
  bool needsHalving(const Sample& a, const Sample& b) const {
    // Where the conic leaves the plane, halve toward the last point on it.
    if (a.point.has_value() != b.point.has_value()) return true;
    if (!a.point) return false;
    if (!inView(view_, *a.point, *b.point)) return false;
    const Sample middle = at((a.chi + b.chi) / 2);
    if (!middle.point) return true;
    const double dx = middle.point->x - (a.point->x + b.point->x) / 2;
    const double dy = middle.point->y - (a.point->y + b.point->y) / 2;
    return std::hypot(dx, dy) > tolerance_;
  }

  const geometry::PixelGeometry& geometry_;
  double twoTheta_;
  ViewBox view_;
  double tolerance_;
};

// "h k l", its first index not negative: -h -k -l diffracts at the same 2θ, and a merged
// list keeps whichever the scan box met first.
std::string hklText(float h, float k, float l) {
  const long first = std::lround(h) != 0   ? std::lround(h)
                     : std::lround(k) != 0 ? std::lround(k)
                                           : std::lround(l);
  const long sign = first < 0 ? -1 : 1;
  return std::to_string(sign * std::lround(h)) + ' ' + std::to_string(sign * std::lround(k)) + ' ' +
         std::to_string(sign * std::lround(l));
}

}  // namespace

std::vector<Polyline> ringPolylines(const geometry::PixelGeometry& geometry, double twoTheta,
                                    const ViewBox& view, double tolerance) {
  const Tracer tracer(geometry, twoTheta, view, tolerance);
  constexpr int steps = 360;
  std::vector<Sample> samples{tracer.at(-std::numbers::pi)};
  for (int k = 1; k <= steps; ++k) {
    const Sample next = tracer.at(-std::numbers::pi + 2 * std::numbers::pi * k / steps);
    tracer.refine(samples.back(), next, 0, samples);
  }
  std::vector<Polyline> pieces;
  bool open = false;  // the last piece ends at the previous sample
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    if (!a.point || !b.point || !inView(view, *a.point, *b.point)) {
      open = false;
      continue;
    }
    if (!open) pieces.push_back({*a.point});
    pieces.back().push_back(*b.point);
    open = true;
  }
  // A piece running through χ = ±π continues the first one.
  if (pieces.size() > 1 && open && samples.front().point && samples[1].point &&
      inView(view, *samples.front().point, *samples[1].point)) {
    Polyline& last = pieces.back();
    last.insert(last.end(), pieces.front().begin() + 1, pieces.front().end());
    pieces.front() = std::move(last);
    pieces.pop_back();
  }
  return pieces;
}

std::vector<Ring> linesRings(const std::vector<RingLine>& lines,
                             const geometry::DetectorGeometry& geometry, const ViewBox& view,
                             double tolerance) {
  const geometry::PixelGeometry pixels(geometry);
  std::vector<Ring> rings;
  for (const RingLine& line : lines) {
    std::vector<Polyline> pieces =
        ringPolylines(pixels, line.twoThetaDeg * std::numbers::pi / 180, view, tolerance);
    if (pieces.empty()) continue;
    rings.push_back({line.label, line.twoThetaDeg, std::move(pieces)});
  }
  return rings;
}

std::vector<RingLine> reflectionLines(const diffraction::ReflectionList& list) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < list.nscan(); ++i)
    if (list.refoff[i] != -1 && list.refint[i] > 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return list.refint[a] > list.refint[b]; });
  std::vector<RingLine> lines;
  for (std::size_t i : order)
    lines.push_back({hklText(list.refh[i], list.refk[i], list.refl[i]), list.reftth[i]});
  return lines;
}

std::vector<Ring> reflectionRings(const diffraction::ReflectionList& list,
                                  const geometry::DetectorGeometry& geometry, const ViewBox& view,
                                  double tolerance) {
  return linesRings(reflectionLines(list), geometry, view, tolerance);
}

void drawRings(platform::Canvas& canvas, const std::vector<Ring>& rings) {
  for (const Ring& ring : rings)
    for (const Polyline& piece : ring.pieces)
      for (std::size_t i = 1; i < piece.size(); ++i)
        canvas.line(piece[i - 1].x, piece[i - 1].y, piece[i].x, piece[i].y, ringColour);
  platform::LabelSpace space;
  const platform::Rgb fore = canvas.foreColour();
  canvas.setForeColour(ringColour);
  for (const Ring& ring : rings) {
    const auto longest =
        std::max_element(ring.pieces.begin(), ring.pieces.end(),
                         [](const Polyline& a, const Polyline& b) { return a.size() < b.size(); });
    const geometry::DetectorPoint at = (*longest)[longest->size() / 2];
    canvas.moveTo(at.x, at.y);
    if (space.claim(platform::textRect(canvas, ring.hkl))) canvas.text(ring.hkl);
  }
  canvas.setForeColour(fore);
}

}  // namespace velmor::imageview
