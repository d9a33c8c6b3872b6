// The main window's caption, which doubles as the status line of long operations.
#pragma once

#include <string>

namespace velmor::platform {

class StatusLine {
 public:
  virtual ~StatusLine() = default;
  virtual std::string caption() const = 0;
  virtual void setCaption(const std::string& text) = 0;
};

// Restores the caption a long operation found when it ends, also when it fails.
class CaptionGuard {
 public:
  explicit CaptionGuard(StatusLine& status) : status_(status), saved_(status.caption()) {}
  ~CaptionGuard() { status_.setCaption(saved_); }
  CaptionGuard(const CaptionGuard&) = delete;
  CaptionGuard& operator=(const CaptionGuard&) = delete;

 private:
  StatusLine& status_;
  std::string saved_;
};

}  // namespace velmor::platform
