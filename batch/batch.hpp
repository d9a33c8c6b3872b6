// The batch command: the workbench's computations run from a shell, without windows.
// `velmor <subcommand> ...` runs one of them; exit status 0 on success, 1 on bad input
// (one line on stderr naming the file and line), 2 on a usage error.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::batch {

// Whether argv[1] is for the batch command rather than the workbench: anything but the
// workbench's own --screenshot, so that a mistyped command gets the batch command's help.
bool isBatchCommand(std::string_view arg);

// Runs args (argv[1..]) with dataFolder as the default data folder.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::string& dataFolder);

// run() for main(): the bundled data folder, standard streams, clean-up on signals.
int runMain(int argc, char* argv[]);

}  // namespace velmor::batch
