#include "imageview/painting.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/numbers.hpp"
#include "imageview/colourstyles.hpp"

namespace velmor::imageview {
namespace {

// The subsample both the range scan and the painting visit: every stp-th column and row
// from the region's lower-left corner, calling visit(x, y) and, after each column, the
// bars with f, the share of the region's width done.
template <typename Visit, typename Column>
void forEachSample(const ImageWindow& window, const experiment::Experiment& rec, Visit visit,
                   Column column) {
  const long x0 = nearestInt(rec.xmin), x1 = nearestInt(rec.xmax);
  const long y0 = nearestInt(rec.ymin), y1 = nearestInt(rec.ymax);
  const long step = std::max(window.stp, 1);
  for (long x = x0; x <= x1; x += step) {
    for (long y = y0; y <= y1; y += step) visit(x, y);
    const double f = (x - static_cast<double>(rec.xmin)) / (rec.xmax - rec.xmin);
    // Just before f reaches each tenth.
    if (10.0 * f < std::trunc(nearest(100.0 * f) / 10.0)) column(f);
  }
}

}  // namespace

int paintStep(double npts, const experiment::Experiment& rec) {
  if (!(npts >= 1.0)) npts = 1.0;
  const double width = std::fabs(rec.xmax - rec.xmin), height = std::fabs(rec.ymax - rec.ymin);
  const double extent = width > height ? width : height;
  const double step = std::floor(extent / npts);
  return step < 1.0 ? 1 : nearestInt(step);
}

void paintSettings(ImageWindow& window, const experiment::Experiment& rec,
                   std::string_view pointsText, std::string_view styleText) {
  window.style = nearestInt16(numericValue(styleText));
  window.stp = paintStep(numericValue(pointsText), rec);
}

void scanrange(ImageWindow& window, const experiment::Experiment& rec, const PaintBars& bars) {
  const Image& grid = window.patrn;
  float lo = grid.value(nearestInt(rec.xmin), nearestInt(rec.ymin));
  float hi = lo;
  forEachSample(
      window, rec,
      [&](long x, long y) {
        const float v = grid.value(x, y);
        if (v < lo) lo = v;
        if (v > hi) hi = v;
      },
      [&](double f) {
        if (bars) bars(f, 0.0);
      });
  window.imin = lo;
  window.imax = hi;
}

void brush(const ImageWindow& window, const experiment::Experiment& rec, platform::Canvas& visible,
           platform::Canvas& hidden, const PaintBars& bars) {
  for (platform::Canvas* area : {&visible, &hidden}) {
    area->setScale(rec.xmin, rec.ymax, rec.xmax, rec.ymin);
    area->clear();
  }
  const double step = std::max(window.stp, 1);
  forEachSample(
      window, rec,
      [&](long x, long y) {
        const float v = window.patrn.value(x, y);
        if (v == 0.0f) return;
        hidden.fillBox(x, y, x + step, y + step,
                       colr(window.imin, window.imax, v, window.style, window.kind));
      },
      [&](double f) {
        if (bars) bars(1.0, f);
      });
  paintpict(rec, visible, hidden);
}

void paintpict(const experiment::Experiment& rec, platform::Canvas& visible,
               const platform::Canvas& hidden) {
  visible.copyFrom(hidden, rec.xmin, rec.ymax);
}

void progbars(platform::Canvas& bar1, platform::Canvas& bar2, double value1, double value2) {
  const platform::Rgb colour = platform::paletteColour(9);
  for (auto [bar, value] : {std::pair{&bar1, value1}, std::pair{&bar2, value2}}) {
    bar->setScale(0.0, 1.0, 1.0, 0.0);
    bar->clear();
    bar->fillBox(0.0, 0.0, 1.0, value, colour);
  }
}

}  // namespace velmor::imageview
