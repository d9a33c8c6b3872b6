// The screen the cores get when they run from the command line: messages are kept for the
// command to report, questions take the answers given on the command line, the caption
// becomes a progress line on stderr when stderr is a terminal, and drawing areas are
// plain pixel buffers.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster.hpp"
#include "platform/screen.hpp"

namespace velmor::batch {

class BatchDialogs : public platform::Dialogs {
 public:
  // The answer to Yes/No and OK/Cancel questions: Yes (or OK) when true.
  bool agree = false;
  // What the input box returns.
  std::optional<std::string> typed;

  platform::Answer message(std::string_view text, platform::Buttons buttons) override;
  std::optional<std::string> input(std::string_view prompt, std::string_view initial) override;
  void beep() override { ++beeps; }

  // OK-only messages in the order shown, each on one line.
  std::vector<std::string> messages;
  int beeps = 0;
  // The last message, or fallback when there was none.
  std::string last(const std::string& fallback) const;
};

class BatchStatus : public platform::StatusLine {
 public:
  // Progress goes to `out` only when `live` (stderr is a terminal).
  BatchStatus(std::FILE* out, bool live) : out_(out), live_(live) {}
  std::string caption() const override { return caption_; }
  void setCaption(const std::string& text) override;

 private:
  std::FILE* out_;
  bool live_;
  std::string caption_ = "Velmor 1.0";
};

// A drawing area without fonts: text is not drawn and has no extent.
class BatchCanvas : public platform::RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
  void text(std::string_view) override {}
  double textWidth(std::string_view) const override { return 0; }
  double textHeight(std::string_view) const override { return 0; }
};

// Nobody can browse for a folder: the request is kept as a message.
class BatchPicker : public platform::PickerRequest {
 public:
  explicit BatchPicker(BatchDialogs& dialogs) : dialogs_(dialogs) {}
  void showPicker(const std::string& caption) override;

 private:
  BatchDialogs& dialogs_;
};

struct BatchScreen {
  BatchScreen();
  BatchDialogs dialogs;
  BatchStatus status;
  BatchCanvas progress{100, 10};
  BatchPicker picker{dialogs};
  platform::Screen screen() { return {dialogs, status, progress, picker}; }
};

}  // namespace velmor::batch
