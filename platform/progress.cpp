#include "platform/progress.hpp"

#include <cmath>

#include "common/numbers.hpp"

namespace velmor::platform {

void startProgress(Canvas& strip, double from, double to) {
  strip.setScale(from, 1.0, to, 0.0);
  strip.clear();
}

void showProgress(Canvas& strip, double from, double upto, Rgb colour) {
  strip.fillBox(from, 0.0, upto, 1.0, colour);
  strip.refresh();
}

std::string progressCaption(const std::string& label, double percent) {
  return label + leadingBlankText(static_cast<float>(std::floor(percent))) + "%";
}

}  // namespace velmor::platform
