// Azimuthal integration: every pixel is added to the ring of its floored distance from
// the beam centre. Rows are visited in storage order and each row's bins are computed in
// one pass before they are summed, which keeps the square roots vectorisable; the sums are
// kept in 64 bits and stored as 32-bit floats at the end.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/numbers.hpp"
#include "imageview/cuts.hpp"
#include "imageview/ringangle.hpp"
#include "platform/progress.hpp"

namespace velmor::imageview {
namespace {

constexpr double largestSum = 6'000'000.0;

// Number of bins: the largest distance from the centre to an image edge along an axis,
// plus one.
int binCount(int columns, int rows, const experiment::Experiment& rec) {
  double g = std::max(double(columns) - rec.xc, 1.0);
  g = std::max({g, double(rec.xc), double(rows) - rec.yc, double(rec.yc)});
  return std::max(nearestInt(std::floor(g + 1.0)), 1);
}

// Ring sums of the whole grid, bins 1..n in cells 1..n; cell n + 1 takes the pixels beyond
// the last bin and is dropped.
std::vector<double> ringSums(const Image& grid, const experiment::Experiment& rec, int n,
                             platform::Screen& screen) {
  const int columns = grid.xsize(), rows = grid.ysize();
  std::vector<double> sums(static_cast<std::size_t>(n) + 2, 0.0);
  std::vector<double> dx2(static_cast<std::size_t>(columns));
  for (int x = 0; x < columns; ++x) {
    const double dx = x + 1 - double(rec.xc);
    dx2[x] = dx * dx;
  }
  std::vector<int> bins(static_cast<std::size_t>(columns));
  const double beyond = n + 1;
  double previous = 0.0;
  for (int y = 1; y <= rows; ++y) {
    float dyf = static_cast<float>(y - double(rec.yc));
    if (dyf == 0.0f) dyf = 1e-8f;
    const double dy2 = double(dyf) * dyf;
    for (int x = 0; x < columns; ++x) {
      // Distances are never negative, so truncation is the floor; a centre that is not a
      // number puts every pixel beyond the last bin.
      const double r = std::min(beyond, std::sqrt(dx2[x] + dy2));
      bins[x] = std::max(static_cast<int>(r), 1);
    }
    const float* row = grid.row(y);
    for (int x = 0; x < columns; ++x) sums[bins[x]] += row[x];
    if (y % 100 == 0) {
      const double done = double(y) / rows;
      screen.status.setCaption(platform::progressCaption("integr ", 100.0 * done));
      platform::showProgress(
          screen.progress, previous, done,
          platform::rgb(nearestInt(255.0 * done), 0, nearestInt(255.0 - 255.0 * done)));
      previous = done;
    }
  }
  return sums;
}

}  // namespace

bool integrate(ImageWindow& window, const experiment::Experiment& rec, bool lin,
               profile::ProfileReceiver& cut1d, platform::Screen& screen) {
  if (!window.ldd) {
    screen.dialogs.message("no data loaded");
    return false;
  }
  window.lin = lin;
  const int n = binCount(window.patrn.xsize(), window.patrn.ysize(), rec);
  window.cut.assign(static_cast<std::size_t>(n), 0.0f);
  cut1d.arnew(static_cast<float>(n));

  platform::startProgress(screen.progress, 0.0, 1.0);
  std::vector<double> sums;
  {
    platform::CaptionGuard caption(screen.status);
    sums = ringSums(window.patrn, rec, n, screen);
  }
  float peak = 1.0f;
  for (int b = 1; b <= n; ++b) {
    window.cut[b - 1] = static_cast<float>(sums[b]);
    peak = std::max(peak, window.cut[b - 1]);
  }
  const double f = peak > largestSum ? largestSum / peak : 1.0;
  for (int pos = 1; pos <= n; ++pos) {
    float& value = window.cut[pos - 1];
    value = static_cast<float>(lin ? value * f : value * f / pos);
    cut1d.asng(static_cast<float>(pos), value, ringTwoTheta(pos, rec));
  }
  window.cutkind = "itr";
  cut1d.asngend("itr");
  screen.progress.clear();
  return true;
}

}  // namespace velmor::imageview
