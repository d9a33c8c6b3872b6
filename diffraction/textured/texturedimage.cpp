#include "diffraction/textured/texturedimage.hpp"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "common/numbers.hpp"
#include "diffraction/peak.hpp"
#include "diffraction/ringimage.hpp"

namespace velmor::diffraction {
namespace {

constexpr int progressColumns = 50;

class PixelModel {
 public:
  PixelModel(const shell::Experiment& rec, bool upHalf, const ReflectionList& ref,
             const PoleTable& table, float phi0, const PeakSource& peaks)
      : disc_(rec, upHalf), rec_(rec), ref_(ref), table_(table), phi0_(phi0), peaks_(peaks) {
    for (float tth : ref.reftth) cosTheta_.push_back(std::cos(double(float(tth / 2.0 * pi / 180))));
  }

  // last: this thread's grid index of its previous pixel.
  void column(DetectorImage& image, int x, std::size_t& last) const {
    const std::size_t numr = ref_.nscan();
    const std::size_t npts = peaks_.tthgrid.size();
    for (int y = 1; y <= image.ysize; ++y) {
      const float d2 = disc_.distance2(x, y);
      if (!disc_.covers(y, d2)) continue;
      const float t = disc_.twoTheta(d2);
      const double cosPhi = std::cos(double(azimuth(x, y)));
      float sum = 0;
      if (peaks_.grid) {
        const std::size_t g = gridIndex(peaks_.tthgrid, t, last) - 1;
        for (std::size_t n = 0; n < numr; ++n)
          sum = float(sum + double(peaks_.refprof[n * npts + g]) * density(n, cosPhi));
      } else {
        for (std::size_t n = 0; n < numr; ++n) {
          const float peak = float(peakValue(t, ref_.reftth[n], ref_.refint[n], peaks_.w2[n]));
          sum = float(sum + double(peak) * density(n, cosPhi));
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

  double density(std::size_t n, double cosPhi) const {
    return table_.poldens(int(n + 1), cosTheta_[n], cosPhi);
  }

  DetectorDisc disc_;
  const shell::Experiment& rec_;
  const ReflectionList& ref_;
  const PoleTable& table_;
  float phi0_;
  const PeakSource& peaks_;
  std::vector<double> cosTheta_;
};

}  // namespace

DetectorImage texturedImage(const shell::Experiment& rec, bool upHalf, const ReflectionList& ref,
                            const PoleTable& table, float phi0, const PeakSource& peaks,
                            platform::StatusLine& status, platform::Canvas& strip, int threads) {
  DetectorImage image = DetectorImage::zeros(nearestInt(rec.xexpmax), nearestInt(rec.yexpmax));
  const PixelModel model(rec, upHalf, ref, table, phi0, peaks);
  const int workers = threads > 0 ? threads : std::max(1, int(std::thread::hardware_concurrency()));
  std::vector<std::size_t> last(std::size_t(workers), 0);

  // The progress strip belongs to the screen, so the columns between two of its steps
  // are computed together, in parallel, when the first of them comes up.
  forEachColumn(image.xsize, status, strip, [&](int x) {
    if (x != 1 && x % progressColumns != 0) return;
    const int end = std::min(image.xsize, (x / progressColumns + 1) * progressColumns - 1);
    const auto work = [&](int w) {
      for (int c = x + w; c <= end; c += workers) model.column(image, c, last[std::size_t(w)]);
    };
    std::vector<std::thread> helpers;
    for (int w = 1; w < workers; ++w) helpers.emplace_back(work, w);
    work(0);
    for (std::thread& h : helpers) h.join();
  });
  return image;
}

}  // namespace velmor::diffraction
