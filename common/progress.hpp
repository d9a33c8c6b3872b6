// How a long operation reports how far it has come, and how its caller stops it. An
// operation reports at its natural steps (every 50 columns, every 100 rows, each
// reflection); the caller's callback shows the step and answers whether to go on. When it
// answers no, report() throws Cancelled. Operations build their results aside and hand
// them over only at the end, so a stopped operation leaves every state as it was.
#pragma once

#include <exception>
#include <functional>
#include <string_view>

namespace velmor {

// One step of a long operation: `done` of the stage's range [from, to], and the caption
// label of the stage ("Paint 3D "), empty for stages without a caption. colour is the
// palette index the progress strip fills with (0: the strip's own choice).
struct ProgressStep {
  std::string_view caption;
  double from = 0, done = 0, to = 1;
  int colour = 0;

  // Percent of the stage done, 0 for an empty range.
  double percent() const { return to > from ? 100 * (done - from) / (to - from) : 0; }
};

// Thrown by Progress::report when the caller asked to stop; not a failure.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class Progress {
 public:
  // Shows the step; returns false to stop the operation. Called on the operation's
  // thread, never from two threads at once.
  using Callback = std::function<bool(const ProgressStep&)>;

  Progress() = default;  // reports nowhere and never stops
  explicit Progress(Callback callback) : callback_(std::move(callback)) {}

  // Throws Cancelled when the callback answers that the operation should stop.
  void report(const ProgressStep& step) const {
    if (callback_ && !callback_(step)) throw Cancelled();
  }
  void report(std::string_view caption, double from, double done, double to, int colour = 0) const {
    report(ProgressStep{caption, from, done, to, colour});
  }

 private:
  Callback callback_;
};

}  // namespace velmor
