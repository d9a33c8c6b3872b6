// The experiment a subcommand computes with: the workbench's start-up values in the data
// folder, then an experiment configuration file (--config), then the options that
// override single settings (--lambda, --upper-half).
#pragma once

#include <cstdint>
#include <string>

#include "batch/arguments.hpp"
#include "experiment/applyconfig.hpp"

namespace velmor::batch {

// The experiment alone, for commands that need no screen. Throws as Session does.
experiment::StartupState settings(const Arguments& args, const std::string& defaultDataFolder);

struct Session {
  // Throws UsageError for a malformed option value and Error for a missing data folder or
  // an unreadable or malformed configuration file.
  Session(const Arguments& args, const std::string& defaultDataFolder);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string dataFolder;
  experiment::StartupState start;  // rec, shared settings, configuration texts

  experiment::Experiment& rec() { return start.rec; }
};

// Refuses a job of `bytes` the machine cannot hold, before it allocates: Error naming the
// detector's size and the configuration file (--config) that set it.
void checkMemory(const Arguments& args, std::uint64_t bytes,
                 const experiment::Instrument& instrument);

// The data folder beside the program: <dir>/../data for <dir>/velmor, else <dir>/data.
std::string bundledDataFolder();

}  // namespace velmor::batch
