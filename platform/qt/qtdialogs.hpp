// Message boxes, the input box and the beep on Qt, parented to the main window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/statusline.hpp"

namespace velmor::platform {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent) : parent_(parent) {}
  Answer message(std::string_view text, Buttons buttons = Buttons::Ok) override;
  std::optional<std::string> input(std::string_view prompt, std::string_view initial = {}) override;
  void beep() override;

  // Widgets disabled while a box is shown: a click that reaches a button without passing
  // the box's modality (the accessibility bus, an automation tool) then does nothing, so
  // that no second action starts behind a box and asks its own question over it.
  void blockWhileShown(std::vector<QPointer<QWidget>> widgets) { blocked_ = std::move(widgets); }

 private:
  class Blocking;
  QPointer<QWidget> parent_;
  std::vector<QPointer<QWidget>> blocked_;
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
