// Trying a data file before use, for the windows: openFailure's text shown in a message
// box. Only a missing file means the data folder is the wrong one and the picker can help.
#pragma once

#include <string>

#include "crystal/tryfile.hpp"
#include "platform/dialogs.hpp"

namespace velmor::crystal {

// Shows openFailure's text in a message box; returns whether the file could be opened.
bool tryFile(const std::string& path, platform::Dialogs& dialogs);

}  // namespace velmor::crystal
