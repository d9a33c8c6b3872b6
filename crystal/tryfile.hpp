// Trying a data file before use: opened for reading and closed again. On failure the
// platform's description of the error is shown in a message box. Only a missing file
// means the data folder is the wrong one and the picker can help; a file that is there
// but cannot be read (a folder, no permission) is reported by its reader instead.
#pragma once

#include <string>

#include "platform/dialogs.hpp"

namespace velmor::crystal {

// Returns whether the file could be opened.
bool tryFile(const std::string& path, platform::Dialogs& dialogs);

// Whether nothing is at path (or a part of it is not a folder).
bool missingFile(const std::string& path);

}  // namespace velmor::crystal
