// Message boxes, the input box and the beep on Qt, parented to the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialogs.hpp"
#include "platform/statusline.hpp"

namespace velmor::platform {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  Answer message(std::string_view text, Buttons buttons = Buttons::Ok) override;
  std::optional<std::string> input(std::string_view prompt, std::string_view initial = {}) override;
  void beep() override;

 private:
  QPointer<QWidget> parent_;
};

// A window's title as the status line.
class WindowCaption : public StatusLine {
 public:
  explicit WindowCaption(QWidget* window) : window_(window) {}
  std::string caption() const override;
  void setCaption(const std::string& text) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace velmor::platform
