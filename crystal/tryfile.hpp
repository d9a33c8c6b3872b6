// Trying a data file before use: opened for reading and closed again. On failure the
// platform's description of the error is shown in a message box. Only a missing file
// means the data folder is the wrong one and the picker can help; a file that is there
// but cannot be read (a folder, no permission) is reported by its reader instead.
#pragma once

#include <optional>
#include <string>

#include "common/error.hpp"
#include "platform/dialogs.hpp"

namespace velmor::crystal {

// The Error naming the file and the platform's reason when it cannot be opened for
// reading; nothing when it can.
std::optional<Error> openFailure(const std::string& path);

// Shows openFailure's text in a message box; returns whether the file could be opened.
// Kept for the pole-figure model until it reports through errors.
bool tryFile(const std::string& path, platform::Dialogs& dialogs);

// Whether nothing is at path (or a part of it is not a folder).
bool missingFile(const std::string& path);

}  // namespace velmor::crystal
