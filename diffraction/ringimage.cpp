#include "diffraction/ringimage.hpp"

#include <cmath>

#include "common/numbers.hpp"
#include "diffraction/peak.hpp"
#include "platform/progress.hpp"

namespace velmor::diffraction {

DetectorDisc::DetectorDisc(const shell::Experiment& rec, bool upHalf)
    : xc_(rec.xc), yc_(rec.yc), picmil_(rec.picmil), disdet_(rec.disdet), upHalf_(upHalf) {
  const double radius = rec.yexpmax > rec.xexpmax ? rec.yc : rec.xc;
  radius2_ = radius * radius;
}

float DetectorDisc::twoTheta(float d2) const {
  float rho = static_cast<float>(std::sqrt(static_cast<double>(d2)) / picmil_);
  if (rho == 0) rho = 1e-08f;
  return static_cast<float>(std::atan(static_cast<double>(rho) / disdet_) * 180 / pi);
}

void forEachColumn(int xsize, platform::StatusLine& status, platform::Canvas& strip,
                   const std::function<void(int x)>& column) {
  platform::CaptionGuard restore(status);
  platform::startProgress(strip, 0, 1);
  const double columns = xsize;
  for (int x = 1; x <= xsize; ++x) {
    if (x % 50 == 0) {
      platform::showProgress(strip, 0, x / columns,
                             platform::rgb(0, 0, nearestInt(x * 255 / columns)));
      status.setCaption(platform::progressCaption("Calc-Paint ", x * 100 / columns));
    }
    column(x);
  }
}

DetectorImage ringImage(const shell::Experiment& rec, bool upHalf, std::span<const float> tthgrid,
                        std::span<const float> powprof, platform::StatusLine& status,
                        platform::Canvas& strip) {
  DetectorImage image = DetectorImage::zeros(nearestInt(rec.xexpmax), nearestInt(rec.yexpmax));
  const DetectorDisc disc(rec, upHalf);
  std::size_t last = 0;
  forEachColumn(image.xsize, status, strip, [&](int x) {
    for (int y = 1; y <= image.ysize; ++y) {
      const float d2 = disc.distance2(x, y);
      if (!disc.covers(y, d2)) continue;
      image.at(x, y) = powprof[gridIndex(tthgrid, disc.twoTheta(d2), last) - 1];
    }
  });
  return image;
}

}  // namespace velmor::diffraction
