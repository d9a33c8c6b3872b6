// Trying a data file before use: opened for reading and closed again. On failure the
// platform's description of the error is shown in a message box.
#pragma once

#include <string>

#include "platform/dialogs.hpp"

namespace velmor::crystal {

// Returns whether the file could be opened.
bool tryFile(const std::string& path, platform::Dialogs& dialogs);

}  // namespace velmor::crystal
