// A lookup of points in the cube [−1, 1]³ by cells of half the search radius: the
// candidates near a point are those of the 125 cells around its own, so a search within
// the radius misses nothing. Unit
// vectors and the vector parts of unit quaternions both lie in that cube.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "odf/rotation.hpp"

namespace velmor::odf {

class CellGrid {
 public:
  CellGrid() = default;
  // Files the points for searches within radius; entry(i) then gives the position in the
  // input of the i-th point in cell order.
  CellGrid(const std::vector<Vector3>& points, double radius);

  // Calls visit(i) for each entry i of the cells within two cells of p; entries in cell
  // order, each once.
  template <typename Visit>
  void near(const Vector3& p, Visit&& visit) const {
    const int cx = cellOf(p.x()), cy = cellOf(p.y()), cz = cellOf(p.z());
    for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, cells_ - 1); ++x)
      for (int y = std::max(cy - 2, 0); y <= std::min(cy + 2, cells_ - 1); ++y) {
        const std::size_t row =
            (std::size_t(x) * std::size_t(cells_) + std::size_t(y)) * std::size_t(cells_);
        const std::size_t from = start_[row + std::size_t(std::max(cz - 2, 0))];
        const std::size_t to = start_[row + std::size_t(std::min(cz + 2, cells_ - 1)) + 1];
        for (std::size_t i = from; i < to; ++i) visit(i);
      }
  }

  std::size_t size() const { return order_.size(); }
  // Index in the input of entry i.
  std::uint32_t entry(std::size_t i) const { return order_[i]; }

 private:
  int cellOf(double v) const;

  int cells_ = 1;
  double scale_ = 1;
  std::vector<std::size_t> start_;    // first entry of each cell, and the end
  std::vector<std::uint32_t> order_;  // input positions in cell order
};

}  // namespace velmor::odf
