#include "crystal/controls/loadradii.hpp"

#include "common/error.hpp"
#include "crystal/controls/tryfile.hpp"

namespace velmor::crystal {

bool loadradii(RadiiTable& table, const std::string& folder, platform::Screen screen) {
  const std::string path = radiiPath(folder);
  if (missingFile(path) && !tryFile(path, screen.dialogs)) {
    screen.dialogs.message("Need to browse atomic_radi.dat location");
    screen.picker.showPicker("Space Group location");
    return false;
  }
  try {
    table = readRadii(path);
    return true;
  } catch (const Error& e) {
    screen.dialogs.message(e.what());
    return false;
  }
}

}  // namespace velmor::crystal
