#include "batch/batchscreen.hpp"

#include <algorithm>

#include <unistd.h>

namespace velmor::batch {

platform::Answer BatchDialogs::message(std::string_view text, platform::Buttons buttons) {
  switch (buttons) {
    case platform::Buttons::YesNo:
      return agree ? platform::Answer::Yes : platform::Answer::No;
    case platform::Buttons::OkCancel:
      return agree ? platform::Answer::Ok : platform::Answer::Cancel;
    case platform::Buttons::Ok:
      break;
  }
  // Core messages may name the file on a second line; stderr gets one line per message.
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  messages.push_back(std::move(line));
  return platform::Answer::Ok;
}

std::optional<std::string> BatchDialogs::input(std::string_view, std::string_view) {
  return typed;
}

std::string BatchDialogs::last(const std::string& fallback) const {
  return messages.empty() ? fallback : messages.back();
}

void BatchStatus::setCaption(const std::string& text) {
  const bool restored = text == "Velmor 1.0" || text.empty();
  caption_ = text;
  if (!live_) return;
  if (restored) {
    std::fputs("\r\033[K", out_);
  } else {
    std::fprintf(out_, "\r%s\033[K", text.c_str());
  }
  std::fflush(out_);
}

void BatchPicker::showPicker(const std::string& caption) {
  dialogs_.messages.push_back("the file picker was asked for (" + caption +
                              "): give the data folder with --data");
}

BatchScreen::BatchScreen() : status(stderr, ::isatty(STDERR_FILENO) == 1) {}

}  // namespace velmor::batch
