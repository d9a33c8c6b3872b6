#include "shell/geometryfiles.hpp"

#include <filesystem>

#include "common/error.hpp"
#include "common/numbers.hpp"
#include "geometry/conventions.hpp"
#include "geometry/ponifile.hpp"

namespace velmor::shell {
namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// The fields the import set, by their labels in the configuration window.
std::string importSummary(workbench::Workbench& bench, const std::string& path, bool rowsReversed) {
  const experiment::ConfigTexts& t = bench.configTexts();
  std::string said = std::filesystem::path(path).filename().string() + " set:\n";
  const std::pair<const char*, const std::string*> fields[] = {
      {"X_Beam Centre", &t.txtxc},
      {"Y_Beam Centre", &t.txtyc},
      {"Sample-Detector distance (mm)", &t.txtdistdet},
      {"Lambda (A)", &t.txtlambd},
      {"Detector diameter (mm)", &t.txtdetdiam},
      {"Tilt (°)", &t.txttilt},
      {"Tilt plane rotation (°)", &t.txttiltrot},
  };
  for (const auto& [label, text] : fields)
    said += std::string(label) + " = " + trimmed(*text) + "\n";
  said += rowsReversed ? "Rows reversed: the file's geometry was turned to this image's " +
                             significantText(bench.instrument().detectorHeight, 6) +
                             " rows (it was calibrated on the image read bottom row first)."
                       : "Rows as stored (tick \"Rows reversed\" in the picker for a file "
                         "calibrated on the image read bottom row first).";
  return said;
}

}  // namespace

std::string importGeometry(workbench::Workbench& bench, const std::string& path,
                           bool rowsReversed) {
  geometry::DetectorGeometry geometry = geometry::readPoniFile(path);
  if (rowsReversed)
    geometry = geometry::rowsReversed(
        geometry, static_cast<int>(nearestInt(bench.instrument().detectorHeight)));
  try {
    bench.importGeometry(geometry);
  } catch (const Error& e) {
    // Apply Config's refusal speaks of a field; the file it came from is this one.
    if (!e.file().empty()) throw;
    throw Error(e.message(), path);
  }
  return importSummary(bench, path, rowsReversed);
}

void exportGeometry(const workbench::Workbench& bench, const std::string& path) {
  geometry::writePoniFile(path, bench.geometry());
}

}  // namespace velmor::shell
