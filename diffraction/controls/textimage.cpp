#include "diffraction/controls/textimage.hpp"

#include "common/numbers.hpp"
#include "imageview/textimage.hpp"
#include "platform/progress.hpp"

namespace velmor::diffraction {

void writeTextImage(const std::string& path, const Image& image, const std::string& prefix,
                    platform::StatusLine& status, platform::Canvas& strip, int threads) {
  platform::CaptionGuard restore(status);
  const Progress progress([&](const ProgressStep& step) {
    const double y = step.done, rows = step.to;
    platform::showProgress(strip, 0, y / rows, platform::rgb(nearestInt(y * 255 / rows), 0, 0));
    status.setCaption(platform::progressCaption(prefix, y * 100 / rows));
    return true;
  });
  imageview::writeTextImage(path, image, progress, prefix, threads);
}

}  // namespace velmor::diffraction
