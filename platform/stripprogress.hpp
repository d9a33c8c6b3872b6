// A window's progress strip and caption as the reporter of an operation's Progress, so that
// an operation that reports values shows what the window's own loops always showed.
#pragma once

#include <optional>
#include <string>

#include "common/progress.hpp"
#include "platform/canvas.hpp"
#include "platform/statusline.hpp"

namespace velmor::platform {

// A stage without a caption scales the strip from its `from` to its `to` when it starts and
// fills from `from` to `done` in its palette colour. A captioned stage (a pixel loop) starts
// on its step with done = from: the strip is scaled to 0..1 and cleared. Each further step
// fills to done / to in a colour that deepens with it towards its palette colour (blue for
// 0) and shows the caption with the percentage; the caption is restored when the stage ends, at the
// latest when the reporter goes. The reporter never stops the operation.
class StripProgress {
 public:
  StripProgress(StatusLine& status, Canvas& strip) : status_(status), strip_(strip) {}
  StripProgress(const StripProgress&) = delete;
  StripProgress& operator=(const StripProgress&) = delete;

  // Reports here; valid while the reporter lives.
  Progress progress();
  void show(const ProgressStep& step);

 private:
  struct Stage {
    std::string caption;
    double from, to;
    int colour;
    bool operator==(const Stage&) const = default;
  };

  StatusLine& status_;
  Canvas& strip_;
  std::optional<Stage> stage_;
  std::optional<CaptionGuard> caption_;
};

}  // namespace velmor::platform
