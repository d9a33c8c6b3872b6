// The size an image window's grid patrn takes from the record, and its whole region.
#pragma once

#include "experiment/experiment.hpp"

namespace velmor::imageview {

// Detector size of the record as whole numbers (detectorWidth, detectorHeight rounded half to even,
// at least 0): the size every load gives the grid.
int detectorColumns(const experiment::Instrument& rec);
int detectorRows(const experiment::Instrument& rec);

// Shows the whole image in both windows: xmin = ymin = 1, xmax = X, ymax = Y.
void fullregion(experiment::Experiment& rec);

}  // namespace velmor::imageview
