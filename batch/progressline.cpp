#include "batch/progressline.hpp"

#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/progress.hpp"

namespace velmor::batch {

ProgressLine::ProgressLine()
    : live_(::isatty(STDERR_FILENO) == 1), progress_([this](const ProgressStep& step) {
        if (!live_) return true;
        const std::string text =
            platform::progressCaption(std::string(step.caption), step.percent());
        std::fprintf(stderr, "\r%s\033[K", text.c_str());
        std::fflush(stderr);
        shown_ = true;
        return true;
      }) {}

ProgressLine::~ProgressLine() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace velmor::batch
