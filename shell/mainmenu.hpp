// The main window's menus, the exit question and the about box, as texts and decisions
// the window shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.hpp"
#include "shell/picker.hpp"

namespace velmor::shell {

struct MenuItem {
  std::string_view menu;     // top-level caption
  std::string_view caption;  // item caption; empty for a top-level entry without items
  std::string_view name;     // the item's name
  // The picker mode the item sets before showing the picker, if it does.
  std::optional<PickerMode> pickerMode;
};

// Every item in menu order: "File", "Config", "Experiment", "about".
const std::vector<MenuItem>& mainMenu();

// Asks " Exit Now ?" with OK and Cancel; true when the program may end.
bool confirmExit(platform::Dialogs& dialogs);

// The about box's text: developer, then the two contact addresses.
std::string aboutText();

}  // namespace velmor::shell
