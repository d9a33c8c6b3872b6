// Trying a data file before use: opened for reading and closed again; on failure the
// platform's description of the error. Only a missing file means the data folder is the
// wrong one and the picker can help; a file that is there but cannot be read (a folder,
// no permission) is reported by its reader instead.
#pragma once

#include <optional>
#include <string>

#include "common/error.hpp"

namespace velmor::crystal {

// The Error naming the file and the platform's reason when it cannot be opened for
// reading; nothing when it can.
std::optional<Error> openFailure(const std::string& path);

// Whether nothing is at path (or a part of it is not a folder).
bool missingFile(const std::string& path);

}  // namespace velmor::crystal
