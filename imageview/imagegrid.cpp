#include "imageview/imagegrid.hpp"

#include <algorithm>

#include "common/numbers.hpp"

namespace velmor::imageview {

ImageGrid::ImageGrid(int xsize, int ysize)
    : xsize_(std::max(xsize, 0)),
      ysize_(std::max(ysize, 0)),
      cells_(static_cast<std::size_t>(xsize_) * static_cast<std::size_t>(ysize_), 0.0f) {}

int detectorColumns(const shell::Experiment& rec) {
  return std::max(nearestInt(rec.xexpmax), 0);
}

int detectorRows(const shell::Experiment& rec) {
  return std::max(nearestInt(rec.yexpmax), 0);
}

void fullregion(shell::Experiment& rec) {
  rec.xmin = 1;
  rec.ymin = 1;
  rec.xmax = rec.xexpmax;
  rec.ymax = rec.yexpmax;
}

}  // namespace velmor::imageview
