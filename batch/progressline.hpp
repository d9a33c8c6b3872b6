// A long operation's progress as one line on stderr ("Loading  40%") when stderr is a
// terminal, erased at the end; nothing otherwise.
#pragma once

#include "common/progress.hpp"

namespace velmor::batch {

class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  const Progress& progress() const { return progress_; }

 private:
  bool live_;
  bool shown_ = false;
  Progress progress_;
};

}  // namespace velmor::batch
