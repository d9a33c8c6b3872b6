// Rows are visited in storage order and each row's bins are computed in one pass before
// they are summed, which keeps the square roots vectorisable; the sums are kept in 64 bits
// and stored as 32-bit floats at the end.
#include "imageview/integration.hpp"

#include <algorithm>
#include <cmath>

#include "common/numbers.hpp"
#include "imageview/ringangle.hpp"

namespace velmor::imageview {
namespace {

constexpr double largestSum = 6'000'000.0;

// Number of bins: the largest distance from the centre to an image edge along an axis,
// plus one.
int binCount(int columns, int rows, const experiment::Instrument& rec) {
  double g = std::max(double(columns) - rec.xc, 1.0);
  g = std::max({g, double(rec.xc), double(rows) - rec.yc, double(rec.yc)});
  return std::max(nearestInt(std::floor(g + 1.0)), 1);
}

}  // namespace

int integrationBins(const Image& image, const experiment::Instrument& instrument) {
  return binCount(image.xsize(), image.ysize(), instrument);
}

RingIntegrator::RingIntegrator(int xsize, int ysize, const experiment::Instrument& instrument)
    : instrument_(instrument),
      n_(binCount(xsize, ysize, instrument)),
      sums_(static_cast<std::size_t>(n_) + 2, 0.0),
      dx2_(static_cast<std::size_t>(std::max(xsize, 0))),
      bins_(dx2_.size()) {
  for (std::size_t x = 0; x < dx2_.size(); ++x) {
    const double dx = double(x) + 1 - double(instrument.xc);
    dx2_[x] = dx * dx;
  }
}

void RingIntegrator::addRow(int y, const float* row) {
  const std::size_t columns = dx2_.size();
  const double beyond = n_ + 1;
  float dyf = static_cast<float>(y - double(instrument_.yc));
  if (dyf == 0.0f) dyf = 1e-8f;
  const double dy2 = double(dyf) * dyf;
  for (std::size_t x = 0; x < columns; ++x) {
    // Distances are never negative, so truncation is the floor; a centre that is not a
    // number puts every pixel beyond the last bin.
    const double r = std::min(beyond, std::sqrt(dx2_[x] + dy2));
    bins_[x] = std::max(static_cast<int>(r), 1);
  }
  for (std::size_t x = 0; x < columns; ++x) sums_[bins_[x]] += row[x];
}

IntegrationProfile RingIntegrator::profile(const IntegrationOptions& options) const {
  const int n = n_;
  IntegrationProfile profile;
  profile.value.assign(static_cast<std::size_t>(n), 0.0f);
  profile.twoTheta.resize(static_cast<std::size_t>(n));
  float peak = 1.0f;
  for (int b = 1; b <= n; ++b) {
    profile.value[b - 1] = static_cast<float>(sums_[b]);
    peak = std::max(peak, profile.value[b - 1]);
  }
  const double f = peak > largestSum ? largestSum / peak : 1.0;
  for (int pos = 1; pos <= n; ++pos) {
    float& value = profile.value[pos - 1];
    value = static_cast<float>(options.perRadius ? value * f / pos : value * f);
    profile.twoTheta[pos - 1] = ringTwoTheta(pos, instrument_);
  }
  return profile;
}

IntegrationProfile integrateRings(const Image& image, const experiment::Instrument& instrument,
                                  const IntegrationOptions& options, const Progress& progress) {
  RingIntegrator rings(image.xsize(), image.ysize(), instrument);
  const int rows = image.ysize();
  for (int y = 1; y <= rows; ++y) {
    rings.addRow(y, image.row(y));
    if (y % 100 == 0) progress.report("integr ", 0.0, double(y) / rows, 1.0);
  }
  return rings.profile(options);
}

}  // namespace velmor::imageview
