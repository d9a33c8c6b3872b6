#include "platform/stripprogress.hpp"

#include "common/numbers.hpp"
#include "platform/palette.hpp"
#include "platform/progress.hpp"

namespace velmor::platform {

Progress StripProgress::progress() {
  return Progress([this](const ProgressStep& step) {
    show(step);
    return true;
  });
}

void StripProgress::show(const ProgressStep& step) {
  const Stage stage{std::string(step.caption), step.from, step.to, step.colour};
  const bool captioned = !stage.caption.empty();
  if (stage_ != stage) {
    stage_ = stage;
    if (captioned) {
      startProgress(strip_, 0, 1);
      caption_.reset();  // the caption before the work comes back, then is kept again
      caption_.emplace(status_);
    } else {
      // A stage without a caption of its own keeps the last one: the caption does not
      // flip back to the window's name between the stages of one job.
      startProgress(strip_, step.from, step.to);
    }
  }
  if (!captioned) {
    showProgress(strip_, step.from, step.done, paletteColour(step.colour));
    return;
  }
  if (step.done == step.from) return;  // the start step
  // Each channel of the full colour scaled by done / to, as the strip loops computed it.
  const Rgb full = paletteColour(step.colour != 0 ? step.colour : 9);
  const auto deepen = [&](int channel) { return nearestInt(step.done * channel / step.to); };
  showProgress(strip_, 0, step.done / step.to, rgb(deepen(full.r), deepen(full.g), deepen(full.b)));
  status_.setCaption(progressCaption(stage.caption, step.done * 100 / step.to));
}

}  // namespace velmor::platform
