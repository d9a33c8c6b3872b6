#include "texture/ipfdrawing.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "texture/stereoprojection.hpp"

namespace velmor::texture {
namespace {

using platform::Rgb;

struct Extremes {
  float pmin, pmax;
};

Extremes extremes(const DensityGrid& grid) {
  Extremes e{grid.at(1, 1), grid.at(1, 1)};
  for (float p : grid.ipfgrid) {
    e.pmax = std::max(e.pmax, p);
    e.pmin = std::min(e.pmin, p);
  }
  return e;
}

void drawSurface(const DensityGrid& grid, const std::vector<Rgb>& colour, float d,
                 platform::Canvas& pic3d, platform::Canvas& pictask) {
  const int r = grid.nazim, half = grid.nbin / 2;
  const auto cell = [&](int i, int j) { return colour[std::size_t(i - 1) * grid.nbin + (j - 1)]; };
  const auto point = [&](int i, int j) {
    return sphpnt(i, j, double(grid.at(i, j)) + d, grid.resl);
  };
  for (int j = half; j >= 1; --j) {
    pictask.fillBox(0, 0, j, 1, platform::paletteColour(9));
    pictask.refresh();
    for (int i = 1; i <= r; ++i) {
      const Vec3 p = point(i, j), up = point(i, j + 1);
      pic3d.line(p.x, p.y, up.x, up.y, cell(i, j));
      if (i < r) {
        const Vec3 next = point(i + 1, j);
        pic3d.line(p.x, p.y, next.x, next.y, cell(i, j));
      }
    }
    const Vec3 last = point(r, j), first = point(1, j);
    pic3d.line(last.x, last.y, first.x, first.y, cell(r, j));
  }
  // The spokes take the colour of the last line drawn, that of the first ring's end.
  for (int i = 1; i <= r; ++i) {
    const Vec3 p = point(i, 1);
    pic3d.line(p.x, p.y, 0, 0, cell(r, 1));
  }
}

void drawMap(const DensityGrid& grid, const std::vector<Rgb>& colour, platform::Canvas& picPole,
             platform::Canvas& pictask) {
  const int r = grid.nazim, half = grid.nbin / 2;
  pictask.clear();
  pictask.setScale(0, 0, grid.nbin / 2.0, 1);
  for (int j = 1; j <= half; ++j) {
    pictask.fillBox(0, 0, j, 1, platform::paletteColour(4));
    const std::size_t row = std::size_t(j - 1);
    // The step is added as a 32-bit float, so the strokes fall where the sum lands.
    for (float t = 0; double(t) <= double(grid.resl) + 1; t = float(t + 0.1f)) {
      Vec3 inner = sphpnt(t - 0.5, j - 0.5, 1, grid.resl);
      Vec3 outer = sphpnt(t - 0.5, j + 0.5, 1, grid.resl);
      const PlanePoint a = stereo(inner), b = stereo(outer);
      const int i = std::clamp(int(std::floor(t)), 1, r);
      picPole.line(b.x, b.y, a.x, a.y, colour[std::size_t(i - 1) * grid.nbin + row]);
    }
  }
}

}  // namespace

Rgb ipfColour(float p, float pmin, float c) {
  double w = c != 0 ? std::floor((double(p) - pmin) / c * 255) : 0;
  if (!(w > 0)) w = 0;
  if (w > 255) w = 255;
  const auto v = std::uint8_t(w);
  return {std::uint8_t(255 - v), std::uint8_t(255 - v), v};
}

void drawipf(const DensityGrid& grid, platform::Canvas& pic3d, platform::Canvas& picPole,
             platform::Canvas& pictask) {
  pic3d.clear();
  picPole.clear();
  pictask.clear();
  if (grid.nazim < 1 || grid.nbin < 1) return;

  const Extremes e = extremes(grid);
  const float d = e.pmax != 0 ? 5 * e.pmax : 5;
  const float c = float(double(e.pmax != 0 ? e.pmax : 5) - e.pmin);
  std::vector<Rgb> colour(grid.ipfgrid.size());
  for (std::size_t n = 0; n < colour.size(); ++n) colour[n] = ipfColour(grid.ipfgrid[n], e.pmin, c);

  const double edge = double(d) + 1.01;
  pic3d.setScale(-edge, edge, edge, -edge);
  pictask.setScale(0, 0, grid.nbin / 2, 1);
  drawSurface(grid, colour, d, pic3d, pictask);
  drawMap(grid, colour, picPole, pictask);
  pictask.clear();
}

}  // namespace velmor::texture
