// Message boxes, the input box and the beep, as the core asks for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::platform {

enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows text with the buttons and returns the one pressed (Ok for an OK-only box).
  virtual Answer message(std::string_view text, Buttons buttons = Buttons::Ok) = 0;
  // Asks for a text; nothing when the user cancels.
  virtual std::optional<std::string> input(std::string_view prompt,
                                           std::string_view initial = {}) = 0;
  virtual void beep() = 0;
};

}  // namespace velmor::platform
