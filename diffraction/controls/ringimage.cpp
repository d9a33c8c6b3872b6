#include "diffraction/controls/ringimage.hpp"

#include "common/numbers.hpp"
#include "platform/progress.hpp"
#include "platform/stripprogress.hpp"

namespace velmor::diffraction {

void forEachColumn(int xsize, platform::StatusLine& status, platform::Canvas& strip,
                   const std::function<void(int x)>& column, int threads) {
  platform::CaptionGuard restore(status);
  platform::startProgress(strip, 0, 1);
  const double columns = xsize;
  inSteps(
      xsize, 50, threads,
      [&](int x) {
        platform::showProgress(strip, 0, x / columns,
                               platform::rgb(0, 0, nearestInt(x * 255 / columns)));
        status.setCaption(platform::progressCaption("Calc-Paint ", x * 100 / columns));
      },
      [&](int first, int end) {
        for (int x = first; x < end; ++x) column(x);
      });
}

Image ringImage(const experiment::Experiment& rec, bool upHalf, std::span<const float> tthgrid,
                std::span<const float> powprof, platform::StatusLine& status,
                platform::Canvas& strip, int threads) {
  // Shows what forEachColumn's strip loop shows (the StripProgress tests hold them equal).
  platform::StripProgress reporter(status, strip);
  return ringImage(static_cast<const experiment::Instrument&>(rec), upHalf, tthgrid, powprof,
                   reporter.progress(), threads);
}

}  // namespace velmor::diffraction
