#include "imageview/imagegrid.hpp"

#include <algorithm>

#include "common/numbers.hpp"

namespace velmor::imageview {

int detectorColumns(const experiment::Instrument& rec) {
  return std::max(nearestInt(rec.xexpmax), 0);
}

int detectorRows(const experiment::Instrument& rec) {
  return std::max(nearestInt(rec.yexpmax), 0);
}

void fullregion(experiment::Experiment& rec) {
  rec.xmin = 1;
  rec.ymin = 1;
  rec.xmax = rec.xexpmax;
  rec.ymax = rec.yexpmax;
}

}  // namespace velmor::imageview
