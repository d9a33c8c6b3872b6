// The intensity grid patrn of an image window: 32-bit floats over the detector's pixel
// columns x = 1..X and rows y = 1..Y, row 1 at the bottom. Stored row by row, x fastest,
// the order in which both image files hold their pixels.
#pragma once

#include <cstddef>
#include <vector>

#include "experiment/experiment.hpp"

namespace velmor::imageview {

class ImageGrid {
 public:
  ImageGrid() = default;
  // A zero-filled grid; negative sizes count as 0.
  ImageGrid(int xsize, int ysize);

  int xsize() const { return xsize_; }
  int ysize() const { return ysize_; }
  bool inside(long x, long y) const { return x >= 1 && x <= xsize_ && y >= 1 && y <= ysize_; }

  // Pixel (x, y), both within the grid.
  float& at(long x, long y) { return cells_[index(x, y)]; }
  float at(long x, long y) const { return cells_[index(x, y)]; }
  // Pixel (x, y), or 0 outside the grid: regions and cuts may reach beyond a smaller grid.
  float value(long x, long y) const { return inside(x, y) ? at(x, y) : 0.0f; }

  // Row y (x = 1..X) as contiguous cells.
  float* row(long y) { return cells_.data() + index(1, y); }
  const float* row(long y) const { return cells_.data() + index(1, y); }

 private:
  std::size_t index(long x, long y) const {
    return static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xsize_) +
           static_cast<std::size_t>(x - 1);
  }

  int xsize_ = 0;
  int ysize_ = 0;
  std::vector<float> cells_;
};

// Detector size of the record as whole numbers (xexpmax, yexpmax rounded half to even,
// at least 0): the size every load gives the grid.
int detectorColumns(const experiment::Experiment& rec);
int detectorRows(const experiment::Experiment& rec);

// Shows the whole image in both windows: xmin = ymin = 1, xmax = X, ymax = Y.
void fullregion(experiment::Experiment& rec);

}  // namespace velmor::imageview
