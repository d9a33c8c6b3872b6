#include "crystal/controls/tryfile.hpp"

namespace velmor::crystal {

bool tryFile(const std::string& path, platform::Dialogs& dialogs) {
  const std::optional<Error> failure = openFailure(path);
  if (failure) dialogs.message(failure->what());
  return !failure;
}

}  // namespace velmor::crystal
