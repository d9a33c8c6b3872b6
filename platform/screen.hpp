// What a core operation may use of the screen: the dialogs, the main window's caption as
// status line, its progress strip PictProgre and the file picker. Windows pass their
// platform's; tests pass the scripted stand-in.
#pragma once

#include "platform/canvas.hpp"
#include "platform/dialogs.hpp"
#include "platform/picker.hpp"
#include "platform/statusline.hpp"

namespace velmor::platform {

struct Screen {
  Dialogs& dialogs;
  StatusLine& status;
  Canvas& progress;
  PickerRequest& picker;
};

}  // namespace velmor::platform
