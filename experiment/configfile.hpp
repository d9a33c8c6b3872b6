// The experiment configuration file: seven label lines, each followed by its value line
// (leading-blank number text), every line ended by CR LF.
#pragma once

#include <string>

#include "experiment/applyconfig.hpp"

namespace velmor::experiment {

// cnfgsave: writes the geometry last applied (the record, not the texts). The file is
// replaced only once complete; throws Error naming the file when it cannot be written.
void cnfgsave(const std::string& filnam, const Experiment& rec);

// cnfgload: reads the seven values into the geometry texts and applies them. A wrong
// first line is "wrong format"; a wrong later label, a file that ends early, an unreadable
// file, a value beyond the 32-bit range or values Apply Config refuses throw Error, and then
// neither texts nor record change.
void cnfgload(const std::string& filnam, ConfigTexts& texts, Experiment& rec);

}  // namespace velmor::experiment
