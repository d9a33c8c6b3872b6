#include "textured/texturedimage.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "common/numbers.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/ringimage.hpp"

namespace velmor::textured {
namespace {

using diffraction::DetectorDisc;
using diffraction::forEachColumn;
using diffraction::peakValue;
using diffraction::ReflectionList;
using diffraction::RingIndex;

class PixelModel {
 public:
  PixelModel(const experiment::Instrument& rec, bool upHalf, const ReflectionList& ref,
             const PoleTable& table, float phi0, const PeakSource& peaks)
      : disc_(rec, upHalf), rec_(rec), ref_(ref), table_(table), phi0_(phi0), peaks_(peaks) {
    if (peaks.grid) rings_.emplace(disc_, peaks.tthgrid);
    for (float tth : ref.reftth) cosTheta_.push_back(std::cos(double(float(tth / 2.0 * pi / 180))));
  }

  void column(Image& image, int x) const {
    const std::size_t numr = ref_.nscan();
    const std::size_t npts = peaks_.tthgrid.size();
    // The densities of a pixel first, then its sum in reflection order: the densities do
    // not depend on each other, so the processor overlaps them instead of waiting on the
    // sum after each.
    std::vector<float> psi(numr), density(numr);
    std::size_t last = 0;  // grid index of the previous pixel
    for (int y = 1; y <= image.ysize(); ++y) {
      const float d2 = disc_.distance2(x, y);
      if (!disc_.covers(y, d2)) continue;
      const double cosPhi = std::cos(double(azimuth(x, y)));
      arccosProducts(cosTheta_, cosPhi, psi);
      for (std::size_t n = 0; n < numr; ++n) density[n] = table_.densityAt(int(n + 1), psi[n]);
      float sum = 0;
      if (peaks_.grid) {
        const std::size_t g = rings_->index(d2, last) - 1;
        for (std::size_t n = 0; n < numr; ++n)
          sum = float(sum + double(peaks_.refprof[n * npts + g]) * density[n]);
      } else {
        const float t = disc_.twoTheta(d2);
        for (std::size_t n = 0; n < numr; ++n) {
          const float peak = float(peakValue(t, ref_.reftth[n], ref_.refint[n], peaks_.w2[n]));
          sum = float(sum + double(peak) * density[n]);
        }
      }
      image.at(x, y) = sum;
    }
  }

 private:
  // Azimuth of the pixel about the beam centre, from the texture axis, radians.
  float azimuth(int x, int y) const {
    const float dx = float(x - double(rec_.xc)), dy = float(y - double(rec_.yc));
    double phi;
    if (dy != 0) {
      phi = std::atan(double(dx) / dy);
      if (dy < 0) phi += pi;
    } else {
      phi = dx >= 0 ? pi / 2.0 : 3 * double(pi) / 2;
    }
    return float(phi - phi0_);
  }

  DetectorDisc disc_;
  std::optional<RingIndex> rings_;  // grid variant: the grid point of each pixel
  const experiment::Instrument& rec_;
  const ReflectionList& ref_;
  const PoleTable& table_;
  float phi0_;
  const PeakSource& peaks_;
  std::vector<double> cosTheta_;
};

}  // namespace

Image texturedImage(const experiment::Instrument& rec, bool upHalf, const ReflectionList& ref,
                    const PoleTable& table, float phi0, const PeakSource& peaks,
                    const Progress& progress, int threads) {
  Image image = Image(nearestInt(rec.xexpmax), nearestInt(rec.yexpmax));
  const PixelModel model(rec, upHalf, ref, table, phi0, peaks);
  diffraction::forEachColumn(
      image.xsize(), progress, [&](int x) { model.column(image, x); }, threads);
  return image;
}

}  // namespace velmor::textured
