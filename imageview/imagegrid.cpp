#include "imageview/imagegrid.hpp"

#include <algorithm>

#include "common/numbers.hpp"

namespace velmor::imageview {

int detectorColumns(const experiment::Instrument& rec) {
  return std::max(nearestInt(rec.detectorWidth), 0);
}

int detectorRows(const experiment::Instrument& rec) {
  return std::max(nearestInt(rec.detectorHeight), 0);
}

void fullregion(experiment::Experiment& rec) {
  rec.xmin = 1;
  rec.ymin = 1;
  rec.xmax = rec.detectorWidth;
  rec.ymax = rec.detectorHeight;
}

}  // namespace velmor::imageview
