#include "diffraction/ringimage.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/numbers.hpp"
#include "diffraction/peak.hpp"

namespace velmor::diffraction {
namespace {

constexpr const char* calcPaintCaption = "Calc-Paint ";

}  // namespace

DetectorDisc::DetectorDisc(const experiment::Instrument& rec, bool upHalf)
    : xc_(rec.beamX),
      yc_(rec.beamY),
      picmil_(rec.pixelsPerMm),
      disdet_(rec.detectorDistance),
      upHalf_(upHalf) {
  const double radius = rec.detectorHeight > rec.detectorWidth ? rec.beamY : rec.beamX;
  radius2_ = radius * radius;
}

float DetectorDisc::twoTheta(float d2) const {
  float rho = static_cast<float>(std::sqrt(static_cast<double>(d2)) / picmil_);
  if (rho == 0) rho = 1e-08f;
  return static_cast<float>(std::atan(static_cast<double>(rho) / disdet_) * 180 / pi);
}

RingIndex::RingIndex(const DetectorDisc& disc, std::span<const float> tthgrid)
    : disc_(disc), tthgrid_(tthgrid) {
  // The largest d2 a covered pixel can have.
  float top = static_cast<float>(disc.radius2());
  if (top >= disc.radius2()) top = std::nextafter(top, 0.0f);
  std::uint32_t low = std::bit_cast<std::uint32_t>(1.0f);
  if (!(top >= 1.0f)) return;
  const std::uint32_t high = std::bit_cast<std::uint32_t>(top);
  for (float point : tthgrid) {
    auto reaches = [&](std::uint32_t bits) {
      return disc.twoTheta(std::bit_cast<float>(bits)) >= point;
    };
    if (!reaches(high)) break;  // neither this point nor any later one within the disc
    // Positive floats order as their bit patterns; find the least pattern that reaches.
    std::uint32_t lo = low, hi = high;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (reaches(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    reach_.push_back(std::bit_cast<float>(lo));
    low = lo;
  }
}

std::size_t RingIndex::index(float d2, std::size_t& last) const {
  if (!(d2 >= 1.0f)) {
    // The centre's own neighbourhood, where 0 mm counts as 1E-08 mm: evaluate directly.
    std::size_t scratch = 0;
    return gridIndex(tthgrid_, disc_.twoTheta(d2), scratch);
  }
  // count = number of grid points the pixel's 2θ reaches, searched near the last count.
  const std::size_t n = reach_.size();
  auto fits = [&](std::size_t c) {
    return (c == 0 || reach_[c - 1] <= d2) && (c == n || reach_[c] > d2);
  };
  std::size_t count = std::min(last, n);
  if (!fits(count)) {
    for (int step = 0; step < 15 && count < n && reach_[count] <= d2; ++step) ++count;
    for (int step = 0; step < 15 && count > 0 && reach_[count - 1] > d2; ++step) --count;
    if (!fits(count))
      count = static_cast<std::size_t>(std::upper_bound(reach_.begin(), reach_.end(), d2) -
                                       reach_.begin());
  }
  last = count;
  return count < tthgrid_.size() ? count + 1 : 1;
}

void forEachColumn(int xsize, const Progress& progress, const std::function<void(int x)>& column,
                   int threads) {
  forEachColumnRun(
      xsize, progress,
      [&](int first, int end) {
        for (int x = first; x < end; ++x) column(x);
      },
      threads);
}

void forEachColumnRun(int xsize, const Progress& progress,
                      const std::function<void(int first, int end)>& columns, int threads) {
  const double count = xsize;
  progress.report(calcPaintCaption, 0, 0, count);
  inSteps(
      xsize, 50, threads, [&](int x) { progress.report(calcPaintCaption, 0, x, count); }, columns);
}

namespace {

// The ring image with forColumns(xsize, column) running the columns.
template <class ForColumns>
Image paintRings(const experiment::Instrument& rec, bool upHalf, std::span<const float> tthgrid,
                 std::span<const float> powprof, const ForColumns& forColumns) {
  Image image = Image(nearestInt(rec.detectorWidth), nearestInt(rec.detectorHeight));
  const DetectorDisc disc(rec, upHalf);
  const RingIndex rings(disc, tthgrid);
  forColumns(image.xsize(), [&](int x) {
    std::size_t last = 0;
    for (int y = 1; y <= image.ysize(); ++y) {
      const float d2 = disc.distance2(x, y);
      if (!disc.covers(y, d2)) continue;
      image.at(x, y) = powprof[rings.index(d2, last) - 1];
    }
  });
  return image;
}

}  // namespace

Image ringImage(const experiment::Instrument& rec, bool upHalf, std::span<const float> tthgrid,
                std::span<const float> powprof, const Progress& progress, int threads) {
  return paintRings(rec, upHalf, tthgrid, powprof,
                    [&](int xsize, const std::function<void(int x)>& column) {
                      forEachColumn(xsize, progress, column, threads);
                    });
}

}  // namespace velmor::diffraction
