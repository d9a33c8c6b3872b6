// "Import Geometry…" and "Export Geometry…": the model's full detector geometry read from
// and written to PONI files.
#pragma once

#include <string>

#include "workbench/workbench.hpp"

namespace velmor::shell {

// The PONI file's geometry into the configuration texts and applied. With rowsReversed the
// file was calibrated on the image read bottom row first: its geometry is turned to this
// image's rows (geometry::rowsReversed over the configuration's Ymax rows). Returns what it
// set, for the user to read. Throws Error naming the file (and the field) for a bad file or
// a geometry Apply Config refuses; then nothing changes.
std::string importGeometry(workbench::Workbench& bench, const std::string& path,
                           bool rowsReversed = false);

// The model's geometry written as a PONI file, atomically; Error naming the file.
void exportGeometry(const workbench::Workbench& bench, const std::string& path);

}  // namespace velmor::shell
