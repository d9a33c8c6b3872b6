// The batch command run in-process on the bundled data folder, its exit status and what it
// printed, for the tests of its subcommands.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.hpp"

namespace velmor::batch::testing {

inline const std::string& bundledData() {
  static const std::string folder = (std::filesystem::path(VELMOR_SOURCE_DIR) / "data").string();
  return folder;
}

struct Result {
  int status;
  std::string out, err;
};

inline Result velmor(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run(args, out, err, bundledData());
  return {status, out.str(), err.str()};
}

}  // namespace velmor::batch::testing
