#include "odf/cellgrid.hpp"

#include <algorithm>
#include <cmath>

namespace velmor::odf {

CellGrid::CellGrid(const std::vector<Vector3>& points, double radius) {
  // Cells at least half the radius wide; points may stand a rounding outside the cube.
  cells_ = std::clamp(int(std::floor(4.0 / std::max(radius, 1e-3))), 1, 200);
  scale_ = cells_ / 2.0;
  const std::size_t count = std::size_t(cells_) * std::size_t(cells_) * std::size_t(cells_);
  std::vector<std::size_t> cellOfPoint(points.size());
  start_.assign(count + 1, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vector3& p = points[i];
    cellOfPoint[i] =
        (std::size_t(cellOf(p.x())) * std::size_t(cells_) + std::size_t(cellOf(p.y()))) *
            std::size_t(cells_) +
        std::size_t(cellOf(p.z()));
    ++start_[cellOfPoint[i] + 1];
  }
  for (std::size_t c = 0; c < count; ++c) start_[c + 1] += start_[c];
  std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
  order_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) order_[fill[cellOfPoint[i]]++] = std::uint32_t(i);
}

int CellGrid::cellOf(double v) const {
  return std::clamp(int(std::floor((v + 1) * scale_)), 0, cells_ - 1);
}

}  // namespace velmor::odf
