#include "imageview/imagegrid.hpp"

#include <algorithm>
#include <new>

#include "common/numbers.hpp"

namespace velmor::imageview {

namespace {

// Cells of an xsize × ysize grid; a size no memory could hold is an allocation failure,
// which the loads report, rather than a length error.
std::size_t cellCount(int xsize, int ysize) {
  const auto cells = static_cast<std::size_t>(xsize) * static_cast<std::size_t>(ysize);
  if (cells > std::vector<float>().max_size()) throw std::bad_alloc();
  return cells;
}

}  // namespace

ImageGrid::ImageGrid(int xsize, int ysize)
    : xsize_(std::max(xsize, 0)),
      ysize_(std::max(ysize, 0)),
      cells_(cellCount(xsize_, ysize_), 0.0f) {}

int detectorColumns(const experiment::Experiment& rec) {
  return std::max(nearestInt(rec.xexpmax), 0);
}

int detectorRows(const experiment::Experiment& rec) {
  return std::max(nearestInt(rec.yexpmax), 0);
}

void fullregion(experiment::Experiment& rec) {
  rec.xmin = 1;
  rec.ymin = 1;
  rec.xmax = rec.xexpmax;
  rec.ymax = rec.yexpmax;
}

}  // namespace velmor::imageview
